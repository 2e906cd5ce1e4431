// The 2-D family's choice of a device type's algorithm: by its key ("pa" or
// its first letter) and never by a shorter one, "None" for what does not begin
// with a lower-case letter, nothing for a key nobody registered; and a
// registration that would take another algorithm's key is refused.

#include "engine/inspection/legacy/algorithms/ComponentAlgorithms.h"

#include <gtest/gtest.h>

namespace
{

AlgEntry Returning(int value)
{
    return [value](const AlgEntryCall&, AlgResults&) { return value; };
}

TEST(ComponentAlgorithms, TheKeyChoosesAndAnUnregisteredKeyHasNone)
{
    const struct
    {
        const char* type;
        const char* algorithm; // "" for none
    } cases[] = {
        {"pa_1", ""}, // not the presence check of 'p'
        {"p0603", "Presence"}, {"d1", "Statistics"}, {"g1", "None"}, {"o", "None"},
        {"A1", "None"},        {"1x", "None"},       {"", "None"},   {"q1", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(component_algorithm_name_for_type(c.type), c.algorithm) << c.type;
        EXPECT_EQ(has_component_algorithm(c.type), *c.algorithm != '\0') << c.type;
    }

    ASSERT_TRUE(register_component_algorithm("Test paste", "pa", Returning(5)));
    EXPECT_EQ(component_algorithm_name_for_type("pa_1"), "Test paste");
    EXPECT_EQ(component_algorithm_name_for_type("p0603"), "Presence");
    AlgResults results{};
    EXPECT_EQ(component_algorithm_for_type("pa_1")(AlgEntryCall{}, results), 5);
    remove_component_algorithm("Test paste");
    EXPECT_FALSE(has_component_algorithm("pa_1"));
}

TEST(ComponentAlgorithms, AKeyIsHeldByOneAlgorithm)
{
    // A built-in key stays with its algorithm.
    EXPECT_FALSE(register_component_algorithm("Other statistics", "d", Returning(1)));
    EXPECT_FALSE(register_component_algorithm("Other none", "g", Returning(1)));
    EXPECT_EQ(component_algorithm_name_for_type("d1"), "Statistics");
    EXPECT_FALSE(register_component_algorithm("Empty", "q", AlgEntry{}));
    EXPECT_FALSE(register_component_algorithm("No key", "", Returning(1)));

    // The same name registered again replaces its entry; another name may
    // not take the key.
    ASSERT_TRUE(register_component_algorithm("Test body", "q", Returning(1)));
    ASSERT_TRUE(register_component_algorithm("Test body", "q", Returning(2)));
    EXPECT_FALSE(register_component_algorithm("Second body", "q", Returning(3)));
    AlgResults results{};
    EXPECT_EQ(component_algorithm_for_type("q1")(AlgEntryCall{}, results), 2);
    remove_component_algorithm("Test body");
    EXPECT_EQ(component_algorithm_name_for_type("q1"), "");
}

} // namespace
