// Special devices, console type maintenance and automatic types.

#include "LegacyFixture.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/AutomaticTypes.h"
#include "engine/board/legacy/library/SpecialDevices.h"

#include <cstring>

namespace
{

// Exercises the changes made to a loaded library: special devices with their own limits, renaming,
// deleting and linking, and types created from names, templates or parameter strings. SetUp gives
// each test a board model, three types and an empty special device table. Tests then add placement
// rows where the code needs a device to exist, make the change, and look at the tables, the return
// code and the files written. Indices and links must survive these changes, because rows and part
// numbers refer to types through them.
class Maintenance : public LegacyFixture
{
protected:
    void SetUp() override
    {
        LegacyFixture::SetUp();
        ASSERT_EQ(allocate_board_model(), 0);
        // The order fixes the indices the tests rely on: r0805 is 0, n1 is 1 and n0000 is 2.
        // Because n0000 is included, no default type is added.
        LoadLibrary(TypeText("r0805", "THRESH 90 0 0 30 0 0 0 0 0 0 40 50\n") + TypeText("n1") +
                    TypeText("n0000"));
        ASSERT_EQ(clear_special_devices(), 1);
    }

    // Appends one placement row and advances c_row. The row starts with type n0000, so a later
    // retyping is visible.
    void AddRow(const char* name, const char* partNumber = "")
    {
        RowRecord& row = row_table[c_row++];
        row = RowRecord{};
        std::strcpy(row.name, name);
        std::strcpy(row.part_number, partNumber);
        std::strcpy(row.type, "n0000");
    }
};

TEST_F(Maintenance, SpecialDeviceOverridesOnlyItsNonZeroLimits)
{
    // The limits stand in the order presence, vertical, horizontal, skew. The zeros leave the
    // type's vertical 40 and skew 30 in force, while 80 and 250 replace 90 and 50. The line
    // starting with x is not counted.
    Write("cad/board1.thr", "! header\nt u12 80 0 250 0\nx ignored 1 2 3 4\n");
    ASSERT_EQ(load_special_devices(), 1);
    EXPECT_EQ(special_device_count, 1);
    ASSERT_EQ(select_dev_type("r0805", "u12"), 1);
    EXPECT_EQ(cur_dev_limits.presence, 80);
    EXPECT_EQ(cur_dev_limits.vertical, 40);
    EXPECT_EQ(cur_dev_limits.horizontal, 250);
    EXPECT_EQ(cur_dev_limits.skew, 30);

    ASSERT_EQ(select_dev_type("n1", "u12"), 1);
    EXPECT_EQ(cur_dev_limits.presence, 10) << "types beginning n are never overridden";

    ASSERT_EQ(save_special_devices(), 1);
    const std::string text = Read("cad/board1.thr");
    EXPECT_NE(text.find("t     u12         80           0           250         0\n"),
              std::string::npos)
        << text;
    // Reads the saved file back, which shows that the written layout is one the loader accepts.
    ASSERT_EQ(load_special_devices(), 1);
    EXPECT_EQ(special_devices[find_special_device("u12")].horizontal, 250);
}

TEST_F(Maintenance, AddingSpecialDevicesChecksTheBoardAndDuplicates)
{
    AddRow("u1");
    EXPECT_EQ(add_special_device_named("u9"), -1);
    EXPECT_NE(console.find("Sorry, Device (u9) doesn't exist in program"), std::string::npos);
    const int slot = add_special_device_named("u1");
    ASSERT_GE(slot, 0);
    EXPECT_EQ(add_special_device_named("u1"), -1);
    EXPECT_NE(console.find("Sorry, Special Device (u1) already exists"), std::string::npos);
    EXPECT_EQ(special_device_count, 1);
    EXPECT_EQ(add_special_device(), -1) << "the mute console's prompt is refused";
}

TEST_F(Maintenance, RemovingASpecialDeviceKeepsTheOthersReachable)
{
    // Names sharing one home slot form a probe chain through the first.
    std::vector<std::string> chain;
    // c0 is also the first name tried, so it becomes the head of the chain that is removed below.
    const unsigned int home = five_word_hash("c0") % kSpecialDeviceSlots;
    for (int i = 0; chain.size() < 3; ++i)
    {
        const std::string name = "c" + std::to_string(i);
        if (five_word_hash(name) % kSpecialDeviceSlots == home)
            chain.push_back(name);
    }
    for (const std::string& name : chain)
        AddRow(name.c_str());
    for (const std::string& name : chain)
        ASSERT_GE(add_special_device_named(name.c_str()), 0);
    EXPECT_EQ(remove_special_device(find_special_device(chain[0].c_str())), 1);
    EXPECT_EQ(find_special_device(chain[0].c_str()), -1);
    EXPECT_GE(find_special_device(chain[1].c_str()), 0);
    EXPECT_GE(find_special_device(chain[2].c_str()), 0);
    EXPECT_EQ(special_device_count, 2);
}

TEST_F(Maintenance, RenameRefusalsInOrder)
{
    EXPECT_EQ(rename_type("zz1", "z2", nullptr), -1);
    EXPECT_EQ(rename_type("r0805", "n1", nullptr), -2);
    // i0805 also changes the first letter, yet it gets -3 and not the -4 of c0805, so the check
    // behind -3 comes first.
    EXPECT_EQ(rename_type("r0805", "i0805", nullptr), -3);
    EXPECT_EQ(rename_type("r0805", "c0805", nullptr), -4);
    std::string renamed;
    // Success returns the index of the type, so 0 is a valid result here and not a failure.
    EXPECT_EQ(rename_type("r0805", "r0806", &renamed), 0);
    EXPECT_EQ(renamed, "r0806");
}

TEST_F(Maintenance, DeletingATypeKeepsIndicesAndLinks)
{
    ASSERT_GE(link_part_number("pn-1", "n1", 1), 0);
    EXPECT_EQ(delete_type("r0805"), 1);
    EXPECT_EQ(find_dev_type("r0805"), kLibraryNotFound);
    // The deleted type leaves its slot in place. If the table closed up, n1 would move to 0 and
    // the stored link would point at the wrong type.
    EXPECT_EQ(find_dev_type("n1"), 1);
    EXPECT_EQ(type_of_part_number("PN-1"), "n1");
    save_component_library();
    EXPECT_EQ(Read("data/dizovid.dat").find("r0805"), std::string::npos);
}

TEST_F(Maintenance, LinkingAPartNumberRetypesThePlacementRows)
{
    AddRow("c1", "PN-7");
    AddRow("c2", "PN-7");
    AddRow("c3", "PN-8");
    // The first word is used and case is ignored, so the two PN-7 rows match. The result is the
    // number of rows retyped.
    EXPECT_EQ(link_part_number("pn-7 extra", "r0805", 1), 2);
    EXPECT_STREQ(row_table[0].type, "r0805");
    EXPECT_STREQ(row_table[2].type, "n0000");
    EXPECT_EQ(type_of_part_number("PN-7"), "r0805");
    EXPECT_EQ(link_part_number("x", "r0805", 1), -1);
    EXPECT_EQ(link_part_number("PN-9", "absent", 1), -1);
}

TEST_F(Maintenance, CreatingFromASimilarTypeCopiesItAndMarksItNew)
{
    EXPECT_EQ(create_type_from_similar("r0805", "r0402"), 1);
    const int index = find_dev_type("r0402");
    ASSERT_GE(index, 0);
    // The first THRESH value of r0805, 90, shows that the parameters were copied.
    EXPECT_EQ(dev_types[index].params[27], 90);
    EXPECT_TRUE(Exists("out_box/r0402.new"));
    EXPECT_EQ(create_type_from_similar("r0805", "o0402"), -1) << "o is no valid first letter";
    // A missing source does not stop the creation: the type is made with built-in values, such as
    // a search width of 145 * 25 = 3625.
    EXPECT_EQ(create_type_from_similar("absent", "c9"), 1);
    EXPECT_EQ(Type("c9").params[0], 145 * 25);
}

TEST_F(Maintenance, TypeNamesNeverBecomePathsOutsideTheMarkerFolder)
{
    EXPECT_EQ(mark_type_new("../evil"), -1);
    // The semicolon is an ordinary character of the file name. If the name ran as a shell command,
    // a file x would appear.
    EXPECT_EQ(mark_type_new("a;touch x"), 0);
    EXPECT_TRUE(Exists("out_box/a;touch x.new"));
    EXPECT_FALSE(Exists("x"));
    EXPECT_EQ(export_type("../r0805", 0), kLibraryNotFound);
    EXPECT_EQ(export_type("r0805", 0), 0);
    EXPECT_NE(Read("out_box/r0805.type").find("DEVICE    r0805\n"), std::string::npos);
}

TEST_F(Maintenance, AutomaticPasteTypeFromTheDefaultTemplate)
{
    LoadLibrary(TypeText("pa_9999x9999f999", "BOUND 200 300 0\n") + TypeText("r1") +
                TypeText("n0000"));
    const int before = n_dev_types;
    EXPECT_EQ(add_automatic_paste_type("pa_150x100f80", "PNA", "SH"), 1);
    ASSERT_EQ(n_dev_types, before + 1);
    const int* p = Type("pa_150x100f80").params;
    // The template's BOUND values are percentages of the size in the name, rounded to nearest:
    // (200 * 150 + 50) / 100 = 300, and likewise 300 for the height.
    EXPECT_EQ(p[0], (200 * 150 + 50) / 100);
    EXPECT_EQ(p[1], (300 * 100 + 50) / 100);
    EXPECT_EQ(p[5], 150);
    EXPECT_EQ(p[6], 100);
    EXPECT_EQ(p[91], 80);
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(p[3], 0);
    EXPECT_STREQ(Type("pa_150x100f80").comment, "Automatic Paste part");
    EXPECT_EQ(type_of_part_number("PNA"), "pa_150x100f80");
    EXPECT_EQ(add_automatic_paste_type("pa_150x100f80", "PNB", "SH"), 0) << "exists already";
}

// A name without a width is refused and adds no type, while zeros are accepted and replaced by
// 125, 125 and 100. Without a template the search width is 225 percent of 125, cut to 281.
TEST_F(Maintenance, AutomaticPasteTypeEdgeCases)
{
    const int before = n_dev_types;
    EXPECT_EQ(add_automatic_paste_type("pa_x100", "PN1", "SH"), -1);
    EXPECT_EQ(n_dev_types, before);
    EXPECT_EQ(add_automatic_paste_type("pa_0x0f0", "PN2", "SH"), 1);
    const int* p = Type("pa_0x0f0").params;
    EXPECT_EQ(p[5], 125);
    EXPECT_EQ(p[6], 125);
    EXPECT_EQ(p[91], 100);
    EXPECT_EQ(p[27], 700) << "no template: the built-in paste values";
    EXPECT_EQ(p[0], 225 * 125 / 100);
}

TEST_F(Maintenance, BridgeType)
{
    EXPECT_EQ(add_bridge_type("wbr_300x200", "PNW"), 1);
    const int* p = Type("wbr_300x200").params;
    EXPECT_EQ(p[0], 300);
    EXPECT_EQ(p[1], 200);
    EXPECT_EQ(p[37], 128);
    EXPECT_EQ(p[27], 100);
    EXPECT_EQ(add_bridge_type("wbr_x", "PNX"), -1);
    // Unlike the paste types, a bridge of size zero is refused and not given default sizes.
    EXPECT_EQ(add_bridge_type("wbr_0x0", "PNX"), -1);
}

TEST_F(Maintenance, ParameterStringRoundTrip)
{
    DeviceTypeRecord& source = dev_types[find_type_index_exact("r0805")];
    // Each parameter gets its own value, so a swapped or shifted position changes the text.
    for (int k = 0; k < kDevTypeParams; ++k)
        source.params[k] = 1000 + k;
    std::string text;
    ASSERT_GE(format_dev_type_params("r0805", &text), 0);
    // The array reaches at least index 102, so 91 words cover just a part of it. That is why the
    // round trip compares the two texts and not the arrays.
    EXPECT_EQ(legacy_text::Words(text).size(), 91u);
    const int index = create_type_from_string("r0999", text.c_str());
    ASSERT_GE(index, 0);
    std::string again;
    format_dev_type_params("r0999", &again);
    EXPECT_EQ(again, text);
    // For a name that exists, the call returns the existing index, even with just three values.
    EXPECT_EQ(create_type_from_string("r0999", "1 2 3"), index);
    EXPECT_NE(Read("log/auto_string_parts.log").find("r0999 " + text), std::string::npos);
}

} // namespace
