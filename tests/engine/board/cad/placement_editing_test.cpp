/*
 * Checks the edits made to the placement table and to the .plx files behind it. Most tests fill
 * the shared thePlacementTable through Add or write a board file with WriteInstalled, call one
 * edit, then look at devices by index or by name. Tests of file edits set the current file name
 * and read the result back into the table, which proves that the change reached the disk. The
 * table, the current file names, the view size and the scripted run and types are shared state, so
 * set them before the call that uses them.
 */
#include "CadTestWorld.h"

#include "engine/board/legacy/cad/BoardPartNames.h"
#include "engine/board/legacy/cad/BoardSummary.h"
#include "engine/board/legacy/cad/CadNames.h"
#include "engine/board/legacy/cad/PlacementEditing.h"
#include "engine/board/legacy/cad/ShadowDevices.h"

#include <random>

namespace
{

using PlacementEditingTest = CadTest;

// The older pairwise scan, kept here as the reference the name index must match.
std::vector<std::pair<std::string, std::string>>
PairwiseDuplicates(std::vector<std::pair<std::string, std::string>> devices)
{
    // Device i is compared under its present name, which an earlier pass may have changed. With
    // r1, r1, r1a the first pass makes the second device r1a, and the next pass then turns the
    // third into r1aa.
    for (std::size_t i = 0; i < devices.size(); ++i)
    {
        // The count starts again for each i and grows only on a match, so the first duplicate gets
        // suffix number 0, which is "a".
        int n = 0;
        for (std::size_t j = i + 1; j < devices.size(); ++j)
        {
            if (devices[j].first != devices[i].first)
                continue;
            const std::string suffix = kyv::cad::DuplicateSuffix(n++);
            devices[j].first += suffix;
            // Tested on the name after the suffix is added. The parent takes the same suffix
            // unless the name marks a fiducial-area member, whose parent must go on naming the
            // whole component.
            if (!kyv::cad::HasFAfterUnderscore(devices[j].first))
                devices[j].second += suffix;
        }
    }
    return devices;
}

TEST_F(PlacementEditingTest, FiveEqualNamesGetSuffixesOnNameAndParent)
{
    for (int i = 0; i < 5; ++i)
        Add("r1", 1000 * i, 0);
    Add("u1_f1", 0, 9000, "r0603", 0, 1000, 500, "u1");
    Add("u1_f1", 0, 9500, "r0603", 0, 1000, 500, "u1");
    // The result counts renames, not devices: four of the five r1 and one of the two u1_f1. The
    // first of each keeps its name.
    EXPECT_EQ(dup_check(0), 5);
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"r1", "r1a", "r1b", "r1c", "r1d", "u1_f1", "u1_f1a"}));
    EXPECT_EQ(Device(4).parent, "r1d");
    // A fiducial-area member keeps its parent.
    EXPECT_EQ(Device(6).parent, "u1");
}

TEST_F(PlacementEditingTest, NameIndexGivesThePairwiseScansResultsAndOrder)
{
    // Renamed devices collide with names further down, as the older scan saw them.
    std::mt19937 random(7);
    // The names are chosen to collide after renaming: r1 with suffix a or b gives another pool
    // name, as do r1a with a and c2 with a. u3_f1 brings in the case where the parent stays.
    const std::vector<std::string> pool = {"r1", "r1a", "c2", "r1b", "c2a", "u3_f1", "r1aa"};
    std::vector<std::pair<std::string, std::string>> devices;
    for (int i = 0; i < 400; ++i)
    {
        // The fixed seed and a plain remainder give the same sequence with any standard library,
        // which a standard distribution would not promise.
        const std::string name = pool[random() % pool.size()];
        devices.emplace_back(name, name);
        Add(name, i, 0);
    }
    const auto expected = PairwiseDuplicates(devices);
    dup_check(0);
    for (int i = 0; i < 400; ++i)
    {
        // Compared by index, so the order of the devices must hold as well as the names. One wrong
        // name changes later collisions, hence the stop at the first difference.
        ASSERT_EQ(Device(i).name, expected[static_cast<size_t>(i)].first) << i;
        ASSERT_EQ(Device(i).parent, expected[static_cast<size_t>(i)].second) << i;
    }
}

// There are 26 one-letter suffixes, then 676 two-letter ones, numbers 26 to 701. The first letter
// runs fastest: 27 is 1 past the start of the pairs, giving "ba", and 52 is 26 past it, giving
// "ab".
TEST_F(PlacementEditingTest, DuplicateSuffixesRunThroughTwoLettersToThree)
{
    EXPECT_EQ(kyv::cad::DuplicateSuffix(0), "a");
    EXPECT_EQ(kyv::cad::DuplicateSuffix(25), "z");
    EXPECT_EQ(kyv::cad::DuplicateSuffix(26), "aa");
    EXPECT_EQ(kyv::cad::DuplicateSuffix(27), "ba");
    EXPECT_EQ(kyv::cad::DuplicateSuffix(52), "ab");
    EXPECT_EQ(kyv::cad::DuplicateSuffix(26 + 675), "zz");
    EXPECT_EQ(kyv::cad::DuplicateSuffix(26 + 676), "aaa");
    EXPECT_EQ(kyv::cad::DuplicateSuffix(26 + 677), "baa");
}

TEST_F(PlacementEditingTest, QuarterTurnTurnsSideLettersAnglesAndPlaces)
{
    // With the first fiducial at the origin and the third at (20000, 10000), the centre of the
    // turn is the point halfway between them.
    thePlacementTable.fids[0] = {};
    thePlacementTable.fids[2].x = 20000;
    thePlacementTable.fids[2].y = 10000;
    thePlacementTable.fid_count = thePlacementTable.LfidCount = 3;
    Add("u7_n1", 3000, 4000, "r0603", 0, 1000, 500, "u7");
    rotate_plx_90();
    EXPECT_EQ(Device(0).name, "u7_e1");
    // The turn takes 90 degrees off the angle, and 0 - 90 wraps to 270 so that it stays within a
    // full circle.
    EXPECT_EQ(Device(0).angle, 270);
    // About the fiducials' centre (10000, 5000): (-7000, -1000) from it turns to (-1000, 7000).
    EXPECT_EQ(Device(0).x, 10000 - 1000);
    EXPECT_EQ(Device(0).y, 5000 + 7000);
    // The fiducials turn about the same centre as the devices: (10000, 5000) from it becomes
    // (5000, -10000).
    EXPECT_EQ(thePlacementTable.fids[2].x, 10000 + 5000);
    EXPECT_EQ(thePlacementTable.fids[2].y, 5000 - 10000);
}

TEST_F(PlacementEditingTest, TwoHalfTurnsRestoreTheTable)
{
    thePlacementTable.fids[2].x = 30000;
    thePlacementTable.fids[2].y = 12000;
    thePlacementTable.fid_count = thePlacementTable.LfidCount = 3;
    thePlacementTable.panel_offsets[0].x = 50000;
    thePlacementTable.plx_panel_count = 1;
    Add("q1_ne10", 5000, 2000, "s8", 90, 1000, 500, "q1");
    Add("q1_ws10", 9000, 7000, "s8", 270, 1000, 500, "q1");
    Add("r5", 100, 8000, "r0603", 45);
    // A copy by value, since the turns change the devices in the table itself.
    const std::vector<dev> before(thePlacementTable.devs.begin(),
                                  thePlacementTable.devs.begin() + 3);
    rotate_plx_180();
    // A panel offset is a distance, not a place, so a half turn only changes its sign and the
    // fiducials' centre plays no part.
    EXPECT_EQ(thePlacementTable.panel_offsets[0].x, -50000);
    rotate_plx_180();
    EXPECT_EQ(thePlacementTable.panel_offsets[0].x, 50000);
    for (const dev& old : before)
    {
        // Looking up by the old name also proves that the side letters came back, ne through sw to
        // ne. A device left with turned letters would not be found.
        const int i = find_plx_device(old.name.c_str());
        ASSERT_GE(i, 0) << old.name;
        EXPECT_EQ(Device(i).x, old.x);
        EXPECT_EQ(Device(i).y, old.y);
        EXPECT_EQ(Device(i).angle, old.angle);
    }
}

// Each letter is turned by itself and keeps its position, so ne becomes es and not se. After the
// half turn that follows, es becomes wn, which is three quarter turns from the start.
TEST_F(PlacementEditingTest, OneTurnMovesBothSideLettersOfASplitName)
{
    thePlacementTable.fids[2].x = 30000;
    thePlacementTable.fids[2].y = 12000;
    thePlacementTable.fid_count = thePlacementTable.LfidCount = 3;
    Add("q1_ne10", 5000, 2000, "s8", 90, 1000, 500, "q1");
    rotate_plx_90();
    EXPECT_GE(find_plx_device("q1_es10"), 0) << "a quarter turn: north to east, east to south";
    EXPECT_LT(find_plx_device("q1_ne10"), 0);
    rotate_plx_180();
    EXPECT_GE(find_plx_device("q1_wn10"), 0) << "a half turn: east to west, south to north";
}

// The device a has the larger x but the smaller y, so it must come first: y decides before x. The
// keys are made before the reordering that uses them.
TEST_F(PlacementEditingTest, SortingOrdersByRowThenColumn)
{
    Add("b", 100, 2000);
    Add("a", 5000, 1000);
    make_sort_keys();
    reorder_plx_devices();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(PlacementEditingTest, WhiteningMakesEveryDeviceUninspected)
{
    WriteInstalled("cad/board.plx", "P 1\nd 1000 2000 u1 so8 0 AB123 mca-1 u1 SO8\n"
                                    "d 3000 2000 r1 r0603 0 XY9 mca-1 r1 R\n");
    set_plx_file_name("board.plx");
    ASSERT_EQ(whiten_plx_file("white"), 0);
    set_plx_file_name("white.plx");
    // The 1 means that the file was read; it is no device count, as this file holds two.
    ASSERT_EQ(read_plx_file(0), 1);
    // A whitened device gets a W after its shape, a W in place of the first character of its part
    // number, and the type n0000. The one-letter shape R of the second device stays as it was.
    EXPECT_EQ(Device(0).shape, "SO8W");
    EXPECT_EQ(Device(0).part_number, "WB123");
    EXPECT_EQ(Device(0).type, "n0000");
    EXPECT_EQ(Device(1).shape, "R");
}

TEST_F(PlacementEditingTest, NamesThatAreNoFileNamesAreRefusedBeforeAnythingIsWritten)
{
    WriteInstalled("cad/board.plx", "P 1\nd 1000 2000 u1 so8 0 AB123 mca-1 u1 SO8\n");
    set_plx_file_name("board.plx");
    EXPECT_EQ(whiten_plx_file("../x"), -1);
    // Both names are checked: here the target is the bad one, in the next call the source. A
    // backslash is refused as well as a slash.
    EXPECT_EQ(rotate_plx_file_90("board", "..\\evil"), -1);
    EXPECT_EQ(rotate_plx_file_180("../board", "copy"), -1);
    // From the cad folder, ../x would have landed here.
    EXPECT_FALSE(std::filesystem::exists(Installed("x.plx")));
    // Counting the folder's entries shows that board.plx is still alone, so no copy or
    // half-written file was left behind by a refused call.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Installed("cad")), {}), 1);
}

TEST_F(PlacementEditingTest, RotatedFileIsWrittenUnderTheSecondName)
{
    WriteInstalled("cad/board.plx", "P 1\nf 0 0\nf 0 0\nf 20000 10000\n"
                                    "d 3000 4000 u7_n1 s8 0 PN mca-1 u7 SO8\n");
    ASSERT_EQ(rotate_plx_file_90("board", "turned"), 1);
    set_plx_file_name("turned.plx");
    ASSERT_EQ(read_plx_file(0), 1);
    EXPECT_EQ(Device(0).name, "u7_e1");
    // The fiducials and the device's place are those of the quarter-turn test on the table: the
    // centre is (10000, 5000), so x = 10000 - 1000.
    EXPECT_EQ(Device(0).x, 9000);
}

// Texts that are too long are shortened, not refused: the device is still added, with 49
// characters of the name, 79 of the type and 127 of the parent, and is marked as pending.
TEST_F(PlacementEditingTest, AddedTextsAreCutToTheirFields)
{
    ASSERT_EQ(add_plx_device(1, 2, 3, 4, 90, std::string(60, 'n'), std::string(90, 't'), "PN", "f",
                             std::string(200, 'p'), "S"),
              1);
    EXPECT_EQ(Device(0).name.size(), 49u);
    EXPECT_EQ(Device(0).type.size(), 79u);
    EXPECT_EQ(Device(0).parent.size(), 127u);
    EXPECT_EQ(Device(0).pending, 1);
}

// The edits build on one another, so their order matters. The replacement finds n0603 only because
// the type letter was changed just before.
TEST_F(PlacementEditingTest, SingleDeviceEdits)
{
    Add("r1", 1000, 2000, "r0603", 300);
    EXPECT_EQ(plx_rot("r1"), 0);
    // A quarter turn is added and wrapped: 300 + 90 = 390, which becomes 30.
    EXPECT_EQ(Device(0).angle, 30);
    EXPECT_EQ(shift_plx_row(10, 20, "r1"), 0);
    EXPECT_EQ(Device(0).x, 1010);
    // The x shift is added but the y shift is taken away: 2000 - 20 = 1980.
    EXPECT_EQ(Device(0).y, 1980);
    EXPECT_EQ(set_plx_device_type_letter("r1", 'n'), 0);
    EXPECT_EQ(Device(0).type, "n0603");
    EXPECT_EQ(replace_plx_type("n0603", "r0805"), 1);
    EXPECT_EQ(mark_plx_device_deleted("r1"), 0);
    // Deleting only sets a mark; the device keeps its index in the table.
    EXPECT_EQ(Device(0).deleted, 1);
    EXPECT_EQ(plx_rot("none"), -1);
    EXPECT_EQ(shift_plx_row(1, 1, "none"), -1);
}

// Two separate reasons lead to deletion: r1 has the type dead, and r3 is among the run's skipped
// names. The result counts both, and r2 shows that other devices are left alone.
TEST_F(PlacementEditingTest, SkippedAndDeadDevicesAreDeleted)
{
    Add("r1", 0, 0, "dead");
    Add("r2", 0, 0);
    Add("r3", 0, 0);
    run.skipped = {"r3"};
    EXPECT_EQ(delete_skipped_devices("board"), 2);
    EXPECT_EQ(Device(0).deleted + Device(1).deleted + Device(2).deleted, 2);
    EXPECT_EQ(Device(1).deleted, 0);
}

TEST_F(PlacementEditingTest, BoundsOfOneDevice)
{
    Add("r1", 10000, 20000, "r0603", 0, 2000, 4000);
    int bounds[4] = {};
    EXPECT_EQ(getbounds(&bounds[0], &bounds[1], &bounds[2], &bounds[3]), 1);
    // Each side is half the device's size plus 1000 away from its centre. In x that is 10000 -
    // 1000 - 1000 = 8000, in y 20000 - 2000 - 1000 = 17000, and the upper bounds mirror these.
    EXPECT_EQ(std::vector<int>(bounds, bounds + 4), (std::vector<int>{8000, 17000, 12000, 23000}));
}

// The panel prefix and the file extension are dropped, the rest is put in capitals and joined by a
// hyphen. A prefix goes only when something follows its separator, so "12" and "3:" stay whole.
// The last case has 21 letters after its prefix and is cut to 19.
TEST_F(PlacementEditingTest, BoardPartNames)
{
    EXPECT_EQ(make_board_part_name("2:u7", "qa12.vew"), "U7-QA12");
    EXPECT_EQ(make_board_part_name("u7", "qa12"), "U7-QA12");
    const std::pair<const char*, const char*> cases[] = {
        {"12-c4", "c4"},
        {"c4", "c4"},
        {"12", "12"},
        {"3:", "3:"},
        {"7:abcdefghijklmnopqrstu", "abcdefghijklmnopqrs"}};
    for (const auto& [name, stripped] : cases)
        EXPECT_EQ(strip_panel_prefix(name), stripped) << name;
}

// Each look-up writes its answer into the same string, so an old answer must be replaced even when
// nothing matches; then the type is n0000.
TEST_F(PlacementEditingTest, ShadowTypeFallsBackFromBoardPartToPartNumberToShape)
{
    types.partNumbers = {{"PNSH", "shadow_pn"}, {"SO8SH", "shadow_shape"}};
    std::string type;
    find_shadow_type(type, "u1-sh", "PNSH", "SO8SH");
    EXPECT_EQ(type, "shadow_pn");
    find_shadow_type(type, "u1-sh", "NOPE", "SO8SH");
    EXPECT_EQ(type, "shadow_shape");
    find_shadow_type(type, "u1-sh", "NOPE", "SH");
    EXPECT_EQ(type, "n0000");
    // The board part key is built from the device name and the view file name, u1-sh and
    // board.vew, so the view file must be set before the look-up. It wins although the part number
    // and the shape have entries too.
    types.partNumbers["U1-SH-BOARD"] = "by_board";
    set_view_file_name("board.vew");
    find_shadow_type(type, "u1-sh", "PNSH", "SO8SH");
    EXPECT_EQ(type, "by_board");
}

// The shadow is appended behind its component and copies its place and angle. Its name and parent
// end in -sh, its part number and shape in SH.
TEST_F(PlacementEditingTest, ShadowDeviceSitsOnItsComponentWithinTheView)
{
    kyv::cad::set_usable_view_size_to(8000, 6000);
    types.searchX = 9000;
    types.searchY = 1000;
    Add("u1", 4000, 5000, "so8", 90);
    ASSERT_EQ(make_shadow_device(Device(0)), 2);
    const dev& shadow = Device(1);
    EXPECT_EQ(shadow.name, "u1-sh");
    EXPECT_EQ(shadow.parent, "u1-sh");
    EXPECT_EQ(shadow.part_number, "PNSH");
    EXPECT_EQ(shadow.shape, "SH1SH");
    EXPECT_EQ(shadow.x, 4000);
    EXPECT_EQ(shadow.angle, 90);
    // The wanted 9000 is cut to 6000 - 1000 for this component at 90 degrees; a limit from the
    // view's other side would have given 7000. The wanted 1000 in dy fits and is kept.
    EXPECT_EQ(shadow.dx, 5000); // limited to YV - 1000
    EXPECT_EQ(shadow.dy, 1000);
}

TEST_F(PlacementEditingTest, KilledComponentLeavesBothFiles)
{
    WriteInstalled("cad/board.plx", "P 1\nd 0 0 r1 r0603 0\nd 10 0 r2 r0603 0\n");
    set_plx_file_name("board.plx");
    // R2 finds r2, so the case of the name does not matter.
    EXPECT_EQ(kill_component("R2"), 1);
    set_plx_file_name("board.plx");
    // Reads the file again, so that r2 must be gone from the disk and not just from the table.
    ASSERT_EQ(read_plx_file(0), 1);
    EXPECT_EQ(Names(), std::vector<std::string>{"r1"});
    EXPECT_TRUE(std::filesystem::exists(Installed("cad/board.pls")));
    EXPECT_EQ(kill_component("nothere"), -1);
}

TEST_F(PlacementEditingTest, ShadowDevicesOfATypeAreAddedAndWritten)
{
    WriteInstalled("cad/board.plx",
                   "P 1\nd 0 0 u1 so8 0 PN\nd 10 0 u2 so8 0 PN\nd 20 0 r1 r0603 0\n");
    set_plx_file_name("board.plx");
    // The result counts the shadows added: u1 and u2 have the type so8, r1 does not. In the file
    // the shadows follow all the devices that were there before.
    EXPECT_EQ(insert_shadow_devices_of_type("so8", 1), 2);
    set_plx_file_name("board.plx");
    ASSERT_EQ(read_plx_file(0), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"u1", "u2", "r1", "u1-sh", "u2-sh"}));
}

TEST_F(PlacementEditingTest, DevicesMissingFromTheViewFileAreListed)
{
    Add("r1", 0, 0);
    Add("r2", 0, 0);
    // r2 is skipped by the run and so is not reported, which leaves r1 as the one missing name.
    run.skipped = {"r2"};
    set_view_file_name("board.vew");
    EXPECT_EQ(check_cad_template(0), 1);
    EXPECT_EQ(ReadInstalled("log/missing_names.txt"),
              "Error: Cannot Find part           r1 in .vew file board.vew\n");
}

TEST_F(PlacementEditingTest, CountsAndSummaryFromThePlacementFile)
{
    WriteInstalled("cad/board.plx", "P 1\nd 0 0 r1 r0603 0\nd 0 0 r2 n0000 0\nd 0 0 d3 dark 0\n"
                                    "d 0 0 u1-sh sh 0\nd 0 0 e4 eskip 0\n");
    set_plx_file_name("board.plx");
    int total = 0, inspected = 0, shadow = 0, dark = 0;
    // The result counts all five device lines while total comes to 3, so the two must not be used
    // for one another. The shadow and the dark device also have counts of their own.
    EXPECT_EQ(count_plx_devices(&total, &inspected, &shadow, &dark), 5);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(inspected, 2);
    EXPECT_EQ(shadow, 1);
    EXPECT_EQ(dark, 1);
}

TEST_F(PlacementEditingTest, TypesOfAPlacementFile)
{
    WriteInstalled("cad/board.plx", "P 1\nd 0 0 r1 r0603 0 PN1 mca-1 r1 SH\n"
                                    "d 0 0 r2 " +
                                        std::string(40, 'x') + " 0 PN2 mca-1 r2 SH\n");
    // Called before the first look-up, so that nothing kept from another test's board file can
    // answer.
    kyv::cad::forget_type_in_plx_file();
    EXPECT_EQ(type_in_plx("r0603", "board"), 1);
    // The 40-character type in the file is found under its first 23 characters.
    EXPECT_EQ(type_in_plx(std::string(23, 'x'), "board"), 1);
    EXPECT_EQ(type_in_plx("c0402", "board"), 0);
    // A board name that leads out of the folder gives the same 0 as a type that is not there, not
    // an error code.
    EXPECT_EQ(type_in_plx("r0603", "../board"), 0);
    Add("r9", 0, 0, "c0402");
    // An empty board name asks the table in memory: c0402 is only there, and the same question to
    // the file gave 0 above.
    EXPECT_EQ(type_in_plx("c0402", ""), 1);
}

TEST_F(PlacementEditingTest, ImageFoldersAreMadeWithoutAShell)
{
    Add("r1", 0, 0, "r0603");
    Add("r2", 0, 0, "../x");
    Add("r3", 0, 0, "a;touch pwned");
    // Repeats the type of r1, which must still appear only once in the control file.
    Add("r4", 0, 0, "r0603");
    std::filesystem::create_directories(Installed("img_bad/r0603"));
    std::ofstream(Installed("img_bad/r0603/old.pgm")) << "image";
    std::ofstream(Installed("img_bad/r0603/keep.txt")) << "note";
    EXPECT_EQ(build_image_type_folders(1), 3);
    EXPECT_TRUE(std::filesystem::is_directory(Installed("img_good/r0603")));
    EXPECT_TRUE(std::filesystem::is_directory(Installed("img_good/a;touch pwned")));
    // This file would exist if the type had been run as a command; as plain text it is just an odd
    // folder name.
    EXPECT_FALSE(std::filesystem::exists(Installed("pwned")));
    EXPECT_FALSE(std::filesystem::exists(Installed("x")));
    // Only the old image is cleared out of an existing type folder; other files in it stay.
    EXPECT_FALSE(std::filesystem::exists(Installed("img_bad/r0603/old.pgm")));
    EXPECT_TRUE(std::filesystem::exists(Installed("img_bad/r0603/keep.txt")));
    EXPECT_EQ(ReadInstalled("img_good/good_bad.txt"),
              "!\n! Good/Bad Control File\n!\ng img_good\nb img_bad\nd r0603\nd a;touch pwned\n");
}

TEST_F(PlacementEditingTest, ViewOffsetsAreClampedAndMakeTheUsableView)
{
    int values[4] = {};
    get_view_offsets(&values[0], &values[1], &values[2], &values[3]);
    EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int>{0, 0, 500, 450}));
    // No scales to save to here: the values stand all the same.
    EXPECT_EQ(set_view_offsets(-5, 20000, 700, 600), -1);
    get_view_offsets(&values[0], &values[1], &values[2], &values[3]);
    EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int>{0, 10000, 700, 600}));
    view_size[0] = 16000;
    view_size[1] = 12000;
    set_usable_view_size();
    // The margins come off on both sides: 16000 - 2 * 700 = 14600 and 12000 - 2 * 600 = 10800.
    EXPECT_EQ(kyv::cad::usable_view_size().XV, 14600);
    EXPECT_EQ(kyv::cad::usable_view_size().YV, 10800);
    // The record is held within the usable view made above: 20000 becomes 14600 and -4 becomes 0.
    // The limited values are also the ones written back.
    read_scales_a_record(" 20000 -4");
    int width = 0, height = 0;
    get_scales_a_record(&width, &height);
    EXPECT_EQ(width, 14600);
    EXPECT_EQ(height, 0);
    std::string line;
    write_scales_a_record(line);
    EXPECT_EQ(line, "A 14600 0\n");
}

} // namespace
