// The algorithm registry: registration and its refusals, and the choice of a
// device type's algorithm by the longest type prefix, else the default.

#include "engine/algorithms/AlgorithmRegistry.h"

#include <gtest/gtest.h>

namespace
{

using kyv::algorithms::AlgorithmDescription;
using Registry = kyv::algorithms::AlgorithmRegistry<int>;

// The other fields of the description keep their defaults.
AlgorithmDescription Named(const char* name)
{
    AlgorithmDescription d;
    d.name = name;
    return d;
}

// The name of the algorithm that takes the type; "-" for none.
std::string Taking(const Registry& registry, std::string_view type)
{
    // ForDeviceType answers null when no prefix fits and no default is registered; mapping that to
    // "-" lets the tests compare plain strings.
    const Registry::Registered* r = registry.ForDeviceType(type);
    return r != nullptr ? r->description.name : "-";
}

TEST(AlgorithmRegistry, TheLongestPrefixTakesTheTypeElseTheDefault)
{
    Registry registry;
    // The short prefix is registered first, so a registry that took the first match instead of the
    // longest would give "pa_1" to "one".
    ASSERT_TRUE(registry.Register(Named("one"), {"p"}, 1));
    ASSERT_TRUE(registry.Register(Named("two"), {"pa_", "q"}, 2));
    ASSERT_TRUE(registry.Register(Named("three"), {"pa_9"}, 3));
    EXPECT_EQ(Taking(registry, "pa_1"), "two") << "no default yet";
    EXPECT_EQ(Taking(registry, "x"), "-");
    ASSERT_TRUE(registry.Register(Named("default"), {}, 0));
    // "pa" falls to "one" because it is shorter than "pa_". "pa_99x" begins with "p", "pa_" and
    // "pa_9", and the longest wins. "P" and " p" go to the default: case counts and blanks are not
    // trimmed.
    const struct
    {
        const char* type;
        const char* algorithm;
    } cases[] = {
        {"p", "one"},      {"pa", "one"},       {"pa_", "two"},  {"pa_12", "two"},
        {"pa_9", "three"}, {"pa_99x", "three"}, {"q", "two"},    {"qq", "two"},
        {"P", "default"},  {"Pa_1", "default"}, {"", "default"}, {"x", "default"},
        {" p", "default"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Taking(registry, c.type), c.algorithm) << '"' << c.type << '"';
    EXPECT_EQ(registry.ForDeviceType("pa_9")->entry, 3);
}

TEST(AlgorithmRegistry, RefusesWhatWouldMakeTheChoiceAmbiguous)
{
    Registry registry;
    ASSERT_TRUE(registry.Register(Named("a"), {"p"}, 1));
    ASSERT_TRUE(registry.Register(Named("default"), {}, 0));
    // Each call below breaks one rule and is otherwise acceptable, so a refusal can be put down to
    // that rule.
    EXPECT_FALSE(registry.Register(Named(""), {"z"}, 9)) << "no name";
    EXPECT_FALSE(registry.Register(Named("a"), {"z"}, 9)) << "name taken";
    EXPECT_FALSE(registry.Register(Named("b"), {"z", "p"}, 9)) << "prefix taken";
    EXPECT_FALSE(registry.Register(Named("c"), {}, 9)) << "a second default";
    EXPECT_FALSE(registry.Register(Named("d"), {""}, 9)) << "an empty prefix";
    // An ASSERT, since the next line indexes the list. "b" offered the free prefix "z" before the
    // taken "p"; the last check shows that "z" was not kept from the refused entry.
    ASSERT_EQ(registry.All().size(), 2u);
    EXPECT_EQ(registry.All()[0].description.name, "a");
    EXPECT_EQ(registry.Find("a")->typePrefixes, std::vector<std::string>{"p"});
    EXPECT_EQ(registry.Find("A"), nullptr) << "names compare as written";
    EXPECT_EQ(Taking(registry, "z"), "default") << "a refused entry takes nothing";
}

TEST(AlgorithmRegistry, ExactPrefixAndRemovalFreeNameAndPrefix)
{
    Registry registry;
    ASSERT_TRUE(registry.Register(Named("presence"), {"p"}, 1));
    ASSERT_TRUE(registry.Register(Named("paste"), {"pa", "q"}, 2));
    // The exact owner of a prefix, not the longest one a type begins with.
    ASSERT_NE(registry.WithPrefix("q"), nullptr);
    EXPECT_EQ(registry.WithPrefix("q")->description.name, "paste");
    // "pa_1" begins with both "p" and "pa" but equals neither, so the exact lookup finds nothing
    // where ForDeviceType would choose "paste".
    EXPECT_EQ(registry.WithPrefix("pa_1"), nullptr);
    EXPECT_EQ(registry.WithPrefix(""), nullptr);

    EXPECT_FALSE(registry.Remove("absent"));
    EXPECT_TRUE(registry.Remove("paste"));
    EXPECT_FALSE(registry.Remove("paste"));
    EXPECT_EQ(registry.Find("paste"), nullptr);
    EXPECT_EQ(registry.WithPrefix("pa"), nullptr);
    // With "pa" gone, the shorter "p" is the longest match left.
    EXPECT_EQ(Taking(registry, "pa_1"), "presence");
    // Name and prefixes are free again.
    EXPECT_TRUE(registry.Register(Named("paste"), {"pa"}, 3));
    ASSERT_EQ(registry.All().size(), 2u);
    // The entry registered again stands at the end of the list, with its new value 3.
    EXPECT_EQ(registry.All().back().entry, 3);
}

} // namespace
