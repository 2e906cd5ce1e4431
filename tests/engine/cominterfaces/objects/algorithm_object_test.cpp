// The algorithm object through the engine object: the algorithm table, the
// paste parameter descriptions over a type of the library, key letters and
// the edit of values; the description filter on a table of its own.

#include "support/ComArrays.h"
#include "support/engine/InProcessEngine.h"

#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/cominterfaces/algorithm/AlgorithmTable.h"
#include "engine/cominterfaces/algorithm/TwoTerminalTypes.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/inspection/legacy/algorithms/ComponentAlgorithms.h"
#include "engine/program/components/AlgorithmCatalogueForEngine.h"
#include "platform/com/Conversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{

using kyv::com::Bstr;
using kyv::com::SafeArray;
using kyv::com::Variant;
using kyv::testing::Ints;

// Drives the algorithm calls of the COM engine object against a small library of planted records,
// and reads the results back from those records. The fixture starts an in-process engine, sets the
// state in which edits are accepted and plants four types. The tests then ask for descriptions,
// values and indices, send values back with their indices, and compare the record before and
// after. Each index ties a value to its place in the description table, so descriptions, values
// and indices must keep one order. The last test runs without the engine and installs the
// catalogue link itself before it asks for the built-in table.
constexpr const char* kPasteType = "pa_300x200f1";

// Puts named records in the library, in order, with a few known values.
void PlantTypes(const std::vector<std::string>& names)
{
    // Held to the end of the function, so that the records, the count and the note about changed
    // names all fall under one lock.
    std::lock_guard lock(legacy_type_library_mutex());
    // In a plain function ASSERT leaves this function and not the test that called it. The tables
    // must exist before they are cleared and filled.
    ASSERT_TRUE(allocate_library_tables());
    clear_library_tables();
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        // The position in the list becomes the index in the library, which is the order
        // GetAlgorithms is later expected to return.
        DeviceTypeRecord& record = dev_types[i];
        std::strncpy(record.name, names[i].c_str(), sizeof record.name - 1);
        // Each parameter holds 1000 plus its own index, so a value read through the engine tells
        // which parameter it came from: 1089 can only be params[89].
        for (int p = 0; p < kDevTypeParams; ++p)
            record.params[p] = 1000 + p;
        record.params[131] = 1; // "Report Peak Height" on
        std::strcpy(record.comment, "planted");
    }
    // The count is set once the records are filled, and the note about the names comes last, when
    // both names and count are in place.
    n_dev_types = static_cast<int>(names.size());
    note_type_names_changed();
}

// Returns a reference into the library table, so a later edit shows through it; a test that needs
// the earlier state must copy the record. Call it with a planted name, because the index found is
// used without a check.
const DeviceTypeRecord& Planted(const char* name)
{
    return dev_types[find_type_index_exact(name)];
}

// Gives an empty list for anything but an array of variants, so a caller that expects no
// descriptions can test for empty whether or not an array came back.
std::vector<SAlgorithmProperty> Properties(const Variant& list)
{
    std::vector<SAlgorithmProperty> records;
    if (list.Type() != (kyv::com::VT_ARRAY | kyv::com::VT_VARIANT))
        return records;
    for (std::size_t i = 0; i < list.GetArray().Count(); ++i)
    {
        SAlgorithmProperty record;
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // A record that fails to convert is still added, which keeps the positions in step with
        // the array.
        EXPECT_TRUE(FromRecord(list.GetArray().At(i).GetRecord(), record));
        records.push_back(record);
    }
    return records;
}

// The result of the conversion is not looked at here, so callers compare the list itself or its
// size.
std::vector<std::int32_t> IntList(const Variant& list)
{
    std::vector<std::int32_t> values;
    IntVectorFromVariant(list, values);
    return values;
}

std::vector<std::string> TextList(const Variant& list)
{
    std::vector<std::string> values;
    StringVectorFromVariant(list, values);
    return values;
}

// The engine is a member and is built before the constructor body runs, so the control exists when
// the state is set and the types are planted. The object is a reference into that engine and is
// declared after it.
class AlgorithmObject : public ::testing::Test
{
protected:
    AlgorithmObject()
    {
        TheControl()->SystemState().SetState(kStateWaitingForBoard, 0);
        // Two paste types show order and filtering, "r0805" has no algorithm name, and "e_round"
        // belongs to the ellipse, which has a name but no descriptions.
        PlantTypes({kPasteType, "pa_100x100f1", "r0805", "e_round"});
    }

    // The values of a type (values and indices).
    std::pair<Variant, Variant> Values(const char* type)
    {
        Variant values, indices;
        // Values and indices are parallel arrays: the value at position i belongs to the
        // description whose index stands at position i. Both are returned, so that a test can hand
        // the indices straight back to Set.
        EXPECT_EQ(object_.GetAlgorithmValues(Bstr(type), &values, &indices), S_OK);
        return {values, indices};
    }

    void Set(const char* type, const SafeArray& values, const Variant& indices)
    {
        // Checks just that the call succeeds. Skipped values give S_OK as well, so a test has to
        // read the record to learn what was written.
        ASSERT_EQ(object_.SetAlgorithmValues(Bstr(type), Variant(values), indices), S_OK);
    }

    kyv::testing::InProcessEngine engine_;
    CComKT4& object_ = engine_.Object();
};

TEST_F(AlgorithmObject, PrimaryAlgorithmsArePasteAndEllipse)
{
    Variant list;
    ASSERT_EQ(object_.GetPrimaryAlgorithms(&list), S_OK);
    // The count is asserted before At(0) and At(1), so a shorter list ends the test instead of
    // being read past its end.
    ASSERT_EQ(list.GetArray().Count(), 2u);
    sAlgorithm paste, ellipse;
    ASSERT_TRUE(FromRecord(list.GetArray().At(0).GetRecord(), paste));
    ASSERT_TRUE(FromRecord(list.GetArray().At(1).GetRecord(), ellipse));
    EXPECT_EQ(paste.name.str(), "Paste");
    EXPECT_EQ(paste.keyLetters.str(), "pa");
    EXPECT_EQ(paste.helpResourceId, 10900);
    EXPECT_EQ(ellipse.name.str(), "Ellipse");
    EXPECT_EQ(ellipse.keyLetters.str(), "e");
    EXPECT_EQ(ellipse.helpResourceId, 11200);

    // Starts as "x", so the empty text below proves that the call wrote its result.
    Bstr likely("x");
    ASSERT_EQ(object_.GetMostLikelyPrimaryAlgorithm(Bstr("r12"), &likely), S_OK);
    EXPECT_EQ(likely.str(), "");
}

TEST_F(AlgorithmObject, PasteDescriptionsAndValuesLineUp)
{
    Variant properties;
    ASSERT_EQ(object_.GetAlgorithmProperties(Bstr(kPasteType), &properties), S_OK);
    const std::vector<SAlgorithmProperty> records = Properties(properties);
    auto [values, indices] = Values(kPasteType);
    // Both sizes must match the descriptions, since the checks below use a position found in the
    // descriptions to index the values.
    ASSERT_EQ(values.GetArray().Count(), records.size());
    ASSERT_EQ(IntList(indices).size(), records.size());

    const char* limits[] = {"Upper Area (%)",      "Lower Area (%)",      "Upper Height (um)",
                            "Lower Height (um)",   "Upper Volume (%)",    "Lower Volume (%)",
                            "Upper X Offset (um)", "Lower X Offset (um)", "Upper Y Offset (um)",
                            "Lower Y Offset (um)"};
    // The ten limits stand together at positions 28 to 37, upper before lower in each pair, and
    // all of them carry the thresholds category.
    for (int k = 0; k < 10; ++k)
    {
        EXPECT_EQ(records[28 + k].name.str(), limits[k]);
        EXPECT_EQ(records[28 + k].category, kyvThresholds);
    }
    for (const SAlgorithmProperty& record : records)
        EXPECT_FALSE(record.extra.str().ends_with(";")) << record.name.str();

    // Values come from the type's record, by description.
    auto at = [&](const char* name) -> std::size_t
    {
        // Searches by name, so the value checks below do not depend on the fixed positions of the
        // descriptions.
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i].name.str() == name)
                return i;
        // A missing name is reported as a failure, and 0 is returned so that the remaining
        // comparisons still have a position to read.
        ADD_FAILURE() << name;
        return 0;
    };
    // 1100 is 1000 + 100, so this description reads params[100]. In the same way 1089 below shows
    // that "Paste Size X (um)" reads params[89].
    EXPECT_EQ(values.GetArray().At(at("Upper Area (%)")), Variant::I4(1100));
    EXPECT_EQ(values.GetArray().At(at("Paste Size X (um)")), Variant::I4(1089));
    EXPECT_EQ(values.GetArray().At(at("Device Type")), Variant(Bstr(kPasteType)));
    EXPECT_EQ(values.GetArray().At(at("Algorithm")), Variant(Bstr("Paste")));
    EXPECT_EQ(values.GetArray().At(at("Comment")), Variant(Bstr("planted")));
    // Parameter 131 was planted as 1 and not as 1131; the description is a switch, so the value
    // arrives as a boolean and not as an integer.
    EXPECT_EQ(values.GetArray().At(at("Report Peak Height")), Variant::Bool(VARIANT_TRUE));
    // The choices are separated by ";" with none after the last one, the form the loop above
    // checks for every description.
    EXPECT_EQ(records[at("Segmentation Mode")].extra.str(),
              "0 - One Blob;1 - All Blobs;2 - Labeler");
    EXPECT_EQ(records[at("Device Type")].readOnly, VARIANT_TRUE);

    // A type the library does not hold has no values; "Ellipse" no
    // descriptions.
    auto [none, noIndices] = Values("pa_unknown");
    EXPECT_EQ(none.GetArray().Count(), 0u);
    Variant ellipse;
    ASSERT_EQ(object_.GetAlgorithmProperties(Bstr("e_round"), &ellipse), S_OK);
    EXPECT_TRUE(Properties(ellipse).empty());
}

TEST_F(AlgorithmObject, SetWritesOnlyWhatItNames)
{
    // A copy and not a reference, because the record itself is about to be edited.
    const DeviceTypeRecord before = Planted(kPasteType);
    auto [values, indices] = Values(kPasteType);
    const std::size_t count = values.GetArray().Count();

    // -1 everywhere: integers untouched (texts and booleans are sent as
    // they were).
    SafeArray unchanged(kyv::com::VT_VARIANT, count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const Variant& value = values.GetArray().At(i);
        // The 16-bit -1 means "leave as it is" and takes the place of each 32-bit integer. Texts
        // and booleans go back with the value that was read.
        unchanged.Set(i, value.Type() == kyv::com::VT_I4 ? Variant::I2(-1) : value);
    }
    Set(kPasteType, unchanged, indices);
    // Compares the whole record, so a write to a parameter that no description shows would be
    // noticed too.
    EXPECT_EQ(std::memcmp(&Planted(kPasteType), &before, sizeof before), 0);

    // One index: that record parameter, read back by the library's own
    // accessor ("Paste Size X (um)" is index 0, the first paste value).
    SafeArray one(kyv::com::VT_VARIANT, 1);
    one.Set(0, Variant::I4(333));
    // With a single index the array holds a single value: 333 goes to description 0 and nothing
    // else is addressed.
    Set(kPasteType, one, Ints({0}));
    int paste[8] = {};
    char name[kTypeNameLength];
    std::strcpy(name, kPasteType);
    ASSERT_EQ(get_dev_type_paste(name, paste), 0);
    EXPECT_EQ(paste[0], 333);

    // A typed -1 (32-bit) is written; the 16-bit -1 beside it leaves its
    // parameter as it is.
    const int sizeY = paste[1];
    // The type of the variant decides, not the number. I4(-1) is a value and reaches paste[0],
    // while I2(-1) is the mark for "unchanged" and leaves paste[1] at sizeY.
    SafeArray minusOnes(kyv::com::VT_VARIANT, 2);
    minusOnes.Set(0, Variant::I4(-1));
    minusOnes.Set(1, Variant::I2(-1));
    Set(kPasteType, minusOnes, Ints({0, 1}));
    ASSERT_EQ(get_dev_type_paste(name, paste), 0);
    EXPECT_EQ(paste[0], -1);
    EXPECT_EQ(paste[1], sizeY);

    // The comment is written; read-only texts, indices outside the table,
    // a value of another kind and values without an index are skipped.
    SafeArray mixed(kyv::com::VT_VARIANT, 5);
    mixed.Set(0, Variant(Bstr("edited")));
    mixed.Set(1, Variant(Bstr("other_name")));
    mixed.Set(2, Variant::I4(5));
    mixed.Set(3, Variant(Bstr("not a number")));
    mixed.Set(4, Variant::I4(9));
    // Pairs by position: "edited" goes to 8, the comment; "other_name" to 6, the read-only device
    // type; 5 to 4000, outside the table; "not a number" to 1, which wants an integer. The fifth
    // value, 9, has no index. One skipped entry does not stop the others, and the call still
    // returns S_OK.
    Set(kPasteType, mixed, Ints({8, 6, 4000, 1}));
    const DeviceTypeRecord& after = Planted(kPasteType);
    EXPECT_STREQ(after.comment, "edited");
    EXPECT_STREQ(after.name, kPasteType);
    // Index 1 is the second paste value, params[90]. It still holds its planted 1000 + 90, so the
    // text sent to it was dropped.
    EXPECT_EQ(after.params[90], 1090);
}

TEST_F(AlgorithmObject, KeyLettersNamesAndValidity)
{
    // Case is treated differently by family: "S1x" keeps its capital and gives "S1", while "Pa3"
    // falls back to the single letter "p" because only a lower-case "pa" is taken as a pair. A
    // name with no algorithm, such as "r0805", still gives its first letter.
    const std::pair<const char*, const char*> letters[] = {
        {"s1", "s1"}, {"S1x", "S1"}, {"pa3", "pa"}, {"Pa3", "p"},
        {"f", "f"},   {"", ""},      {"r0805", "r"}};
    for (const auto& [name, expected] : letters)
    {
        // Starts as "?", so that the empty result expected for the empty name is known to have
        // been written.
        Bstr key("?");
        ASSERT_EQ(object_.GetKeyLettersForAlgorithm(Bstr(name), &key), S_OK);
        EXPECT_EQ(key.str(), expected) << name;
    }
    // A capital "E" is accepted here although the table lists the ellipse under "e".
    const std::pair<const char*, bool> validity[] = {{"pa1", true}, {"E", true}, {"r0805", false}};
    for (const auto& [name, expected] : validity)
    {
        // Starts as the opposite of what is expected, so a call that leaves it untouched fails the
        // check.
        VARIANT_BOOL valid = expected ? VARIANT_FALSE : VARIANT_TRUE;
        ASSERT_EQ(object_.IsValidAlgorithmName(Bstr(name), &valid), S_OK);
        EXPECT_EQ(valid, expected ? VARIANT_TRUE : VARIANT_FALSE) << name;
    }
    Bstr algorithm;
    ASSERT_EQ(object_.GetAlgorithmName(Bstr(kPasteType), &algorithm), S_OK);
    EXPECT_EQ(algorithm.str(), "Paste");
    // The same string still holds "Paste" from the call above, so the empty result shows that it
    // was overwritten.
    ASSERT_EQ(object_.GetAlgorithmName(Bstr("r0805"), &algorithm), S_OK);
    EXPECT_EQ(algorithm.str(), "");

    Variant names;
    ASSERT_EQ(object_.GetAlgorithms(Bstr("pa"), &names), S_OK);
    // The names come back in library order, not sorted: "pa_300x200f1" was planted before
    // "pa_100x100f1".
    EXPECT_EQ(TextList(names), (std::vector<std::string>{kPasteType, "pa_100x100f1"}));
    Variant capital;
    ASSERT_EQ(object_.GetAlgorithms(Bstr("P"), &capital), S_OK);
    EXPECT_TRUE(TextList(capital).empty()) << "the first character is compared as written";
}

TEST_F(AlgorithmObject, RectangleSuggestsTwoTerminalTypesClosestFirst)
{
    // Replaces the four types of the fixture, since planting clears the tables first.
    PlantTypes({"r0805", "r0603", "r1206", "rquad", "c0805"});
    auto body = [](const char* name, int length, int width, int pins)
    {
        DeviceTypeRecord& record = dev_types[find_type_index_exact(name)];
        record.params[dev_param::kBodyL] = length;
        record.params[dev_param::kBodyW] = width;
        // Spreads the pins one to a side: 2 gives 1, 1, 0, 0 and 4 gives one on each side. With 0
        // all sides are empty, and "r0603" shows that such a type is still offered.
        for (int side = 0; side < 4; ++side)
            record.params[dev_param::kPinsN + side] = side < pins ? 1 : 0;
    };
    body("r0805", 2000, 1250, 2);
    body("r0603", 1600, 800, 0);
    body("r1206", 3200, 1600, 2);
    body("rquad", 2000, 1250, 4); // four terminals: never offered
    body("c0805", 2000, 1250, 2); // another type letter
    // Ranked on the sides in microns, either way round.
    const std::vector<std::string> expected{"r0805", "r0603", "r1206"};
    // For 2000 x 1250 the sides of "r0805" differ by 0 and 0, those of "r0603" by 400 and 450, and
    // those of "r1206" by 1200 and 350, which gives the order. The limit of 5 is more than the
    // three that qualify.
    EXPECT_EQ(kyv::cominterfaces::best_fitting_two_terminal_types(dev_types, n_dev_types, 'r', 2000,
                                                                  1250, 5),
              expected);
    // The rectangle is turned and the limit is 2, so the same ranking must come back, cut after
    // "r0603".
    EXPECT_EQ(kyv::cominterfaces::best_fitting_two_terminal_types(dev_types, n_dev_types, 'r', 1250,
                                                                  2000, 2),
              std::vector<std::string>(expected.begin(), expected.begin() + 2));

    // Through the engine: the same candidates, whatever the scales make of
    // the rectangle; none without key letters.
    Variant names;
    ASSERT_EQ(object_.AlgorithmHelper(Bstr("r"), 0, 0, 100, 60, &names), S_OK);
    std::vector<std::string> found = TextList(names);
    // Sorted before comparing, because the order depends on the size in microns that the scales
    // give the 100 x 60 rectangle.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"r0603", "r0805", "r1206"}));
    Variant none;
    ASSERT_EQ(object_.AlgorithmHelper(Bstr(""), 0, 0, 100, 60, &none), S_OK);
    EXPECT_TRUE(TextList(none).empty());
}

TEST_F(AlgorithmObject, SearchAreaTakesTwiceTheCornerDistance)
{
    // The test engine's display shows its image unscaled: display points are
    // image points. A location the placement table does not hold stands at
    // 0 degrees, which swaps the two distances.
    ASSERT_EQ(object_.GetSearchComponentArea(Bstr("r1"), Bstr(kPasteType), 30, 20, 20, 15), S_OK);
    // The corner lies 10 across and 5 down from the point (30, 20), so doubling gives 20 and 10,
    // and the swap at 0 degrees puts 10 in X and 20 in Y.
    EXPECT_EQ(Planted(kPasteType).params[0], 10); // "Search Area X (um)"
    EXPECT_EQ(Planted(kPasteType).params[1], 20); // "Search Area Y (um)"
    // A split location's name moves the pair one description on.
    ASSERT_EQ(object_.GetSearchComponentArea(Bstr("r1_a"), Bstr(kPasteType), 30, 20, 27, 19), S_OK);
    // Distances 3 and 1 double to 6 and 2 and are swapped to 2 and 6. They land in params[1] and
    // params[2], so params[0] keeps the 10 of the first call.
    EXPECT_EQ(Planted(kPasteType).params[1], 2);
    EXPECT_EQ(Planted(kPasteType).params[2], 6);

    // A type without parameters, and a busy machine, change nothing.
    const DeviceTypeRecord before = Planted("r0805");
    ASSERT_EQ(object_.GetSearchComponentArea(Bstr("r1"), Bstr("r0805"), 30, 20, 0, 0), S_OK);
    EXPECT_EQ(std::memcmp(&Planted("r0805"), &before, sizeof before), 0);
    TheControl()->SystemState().SetState(kStateMachineInUse, 0);
    // If accepted, the distances 60 and 40 would store 80 in params[0]; the 10 that remains shows
    // that the busy state held the edit back, although the call returns S_OK.
    ASSERT_EQ(object_.GetSearchComponentArea(Bstr("r1"), Bstr(kPasteType), 60, 40, 0, 0), S_OK);
    EXPECT_EQ(Planted(kPasteType).params[0], 10);
}

TEST_F(AlgorithmObject, TheBusListsAndNamesWhatTheDispatchRuns)
{
    // A primary 2-D algorithm registered under a key letter (freed of the
    // engine's body edges): the bus lists it and names it for its types, and
    // the dispatch runs it for them; once removed, both have forgotten it.
    remove_component_algorithm("Body edges");
    kyv::algorithms::AlgorithmDescription body;
    body.name = "Test body";
    body.keyLetters = "q";
    body.helpResourceId = 4242;
    // Marks the entry as one for GetPrimaryAlgorithms, which is why the list grows from two to
    // three.
    body.primary = true;
    ASSERT_TRUE(register_component_algorithm(body, "q",
                                             [](const AlgEntryCall&, AlgResults&) { return 7; }));

    Variant list;
    ASSERT_EQ(object_.GetPrimaryAlgorithms(&list), S_OK);
    ASSERT_EQ(list.GetArray().Count(), 3u);
    sAlgorithm listed;
    // The new entry stands at position 2, after the two built-in ones.
    ASSERT_TRUE(FromRecord(list.GetArray().At(2).GetRecord(), listed));
    EXPECT_EQ(listed.name.str(), "Test body");
    EXPECT_EQ(listed.keyLetters.str(), "q");
    EXPECT_EQ(listed.helpResourceId, 4242);
    Bstr named;
    ASSERT_EQ(object_.GetAlgorithmName(Bstr("q1"), &named), S_OK);
    // Compared with the name the dispatch gives and then with the literal, so the two sides cannot
    // agree on a wrong name unnoticed.
    EXPECT_EQ(named.str(), component_algorithm_name_for_type("q1"));
    EXPECT_EQ(named.str(), "Test body");
    AlgResults results{};
    // The registered function returns 7 and ignores its arguments, so an empty call is enough to
    // tell that this entry was picked.
    EXPECT_EQ(component_algorithm_for_type("q1")(AlgEntryCall{}, results), 7);
    // The built-in ellipse is one entry too.
    ASSERT_EQ(object_.GetAlgorithmName(Bstr("e_round"), &named), S_OK);
    EXPECT_EQ(named.str(), component_algorithm_name_for_type("e_round"));

    remove_component_algorithm("Test body");
    Variant after;
    ASSERT_EQ(object_.GetPrimaryAlgorithms(&after), S_OK);
    EXPECT_EQ(after.GetArray().Count(), 2u);
    ASSERT_EQ(object_.GetAlgorithmName(Bstr("q1"), &named), S_OK);
    EXPECT_EQ(named.str(), "");
    EXPECT_FALSE(has_component_algorithm("q1"));
}

TEST(AlgorithmTable, ModeFilterKeepsOrderAndFullTablePositions)
{
    using namespace kyv::cominterfaces;
    // Rows 0 and 3 keep the default modes and must show in both 2-D and 3-D; rows 1 and 2 are
    // limited to one mode each.
    std::vector<ParameterRow> rows(4);
    rows[0].description.name = "both";
    rows[1].description.name = "2-D only";
    rows[1].modes = kAlgorithmMode2D;
    rows[2].description.name = "3-D only";
    rows[2].modes = kAlgorithmMode3D;
    rows[3].description.name = "last";
    const struct
    {
        unsigned mode;
        std::vector<int> positions;
    } cases[] = {
        {kAlgorithmMode3D, {0, 2, 3}},
        {kAlgorithmMode2D, {0, 1, 3}},
        {kAlgorithmModesAll, {0, 1, 2, 3}},
        {0u, {}},
    };
    for (const auto& c : cases)
    {
        // Positions count in the full table and not in the filtered list: in 3-D the second
        // description shown is row 2, so its position is 2 and not 1. Mode 0 enables no row, not
        // even those with default modes.
        EXPECT_EQ(enabled_positions(rows, c.mode), c.positions) << c.mode;
        const std::vector<ParameterDescription> shown = enabled_descriptions(rows, c.mode);
        ASSERT_EQ(shown.size(), c.positions.size());
        // Ties the two functions together: description i of the filtered list must be the one of
        // the row at position i.
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i].name,
                      rows[static_cast<std::size_t>(c.positions[i])].description.name);
    }
    // The built-in descriptions are enabled in every mode.
    kyv::program::AlgorithmCatalogueForEngine catalogue;
    // Kept in a named object so that the link stays installed while the table is read. The
    // catalogue is declared before it and so outlives it.
    const LinkInstallation<AlgorithmCatalogueLink> installed =
        install_algorithm_catalogue_link(catalogue);
    const std::vector<AlgorithmRow> table = algorithm_table();
    ASSERT_FALSE(table.empty());
    const std::vector<ParameterRow>& paste = table.front().parameters;
    EXPECT_EQ(enabled_positions(paste, kAlgorithmMode2D).size(), paste.size());
    EXPECT_EQ(enabled_positions(paste, kAlgorithmMode3D).size(), paste.size());
}

} // namespace
