/*
 * Loads placement text and checks what comes of it: Read puts the text in the cad folder and has
 * read_plx_file parse it into the global thePlacementTable, which the tests then inspect, query or
 * have written back. SetUp gives each test a fresh table and a fake type library. The line helpers
 * repeat the writer's column widths, as written files are compared byte for byte.
 */
#include <cstdarg>
#include <cstdio>

#include "PlxDriveTest.h"
#include "PlxFakes.h"
#include "engine/board/plx/PlacementTable.h"

namespace
{

std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* format, ...)
{
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return buffer;
}

std::string DeviceLine(int x, int y, const char* name, const char* type, int angle,
                       const char* partNumber, const char* feeder, const char* parent,
                       const char* shape)
{
    return Line("%c %7d %7d %-8s %-12s %3d %-12s %6s %7s %s\n", 'd', x, y, name, type, angle,
                partNumber, feeder, parent, shape);
}

class PlacementTableTest : public PlxDriveTest
{
protected:
    void SetUp() override
    {
        PlxDriveTest::SetUp();
        thePlacementTable = PlacementTable{};
        FakeType chip;
        // The two lengths differ so that a swap at 90 or 270 degrees shows in dx.
        chip.search1 = 2000;
        chip.search2 = 1000;
        library.types["r0603"] = chip;
        set_placement_type_library(&library);
    }
    void TearDown() override
    {
        // The engine was handed the address of a fixture member, so it is withdrawn while the
        // fixture still exists.
        set_placement_type_library(nullptr);
        PlxDriveTest::TearDown();
    }

    int Read(const std::string& text, const char* name = "board.plx")
    {
        WriteInstalled(std::string("cad/") + name, text);
        set_plx_file_name(name);
        return read_plx_file(0);
    }

    const dev& Device(int i) const { return thePlacementTable.devs[static_cast<size_t>(i)]; }

    FakeTypeLibrary library;
};

TEST_F(PlacementTableTest, WriterRoundTripsItsOwnFileByteForByte)
{
    // The text has to be in normal form already, with lower-case names, upper-case part numbers
    // and angles within one turn, or reading would change it and the bytes would differ.
    const std::string file =
        "P 2\nw 250\n" + Line("f %7d %7d\n", 1000, 2000) + Line("f %7d %7d\n", 9000, 2000) +
        Line("l %7d %7d %d\n", 1100, 2100, 1) + Line("l %7d %7d %d\n", 9100, 2100, 1) +
        "!\n! Another Set of Local fiducials\n!\n" + Line("l %7d %7d %d\n", 1200, 2200, 2) +
        Line("l %7d %7d %d\n", 9200, 2200, 2) + Line("o %7d %7d\n", 50000, 0) +
        Line("B %7d %7d %s\n", 3000, 4000, "mark1") +
        DeviceLine(1000, 2000, "r1", "r0603", 0, "PN1", "mca-1", "r1", "SOT23") +
        DeviceLine(5000, 2000, "u7_n1", "r0603", 270, "PN-22", "mc-12", "u7", "QFP44");
    ASSERT_EQ(Read(file), 1);
    EXPECT_EQ(thePlacementTable.LocFidBlox, 2);
    EXPECT_EQ(Device(1).parent, "u7");
    ASSERT_EQ(write_plx_file(0, ".plx", 0), 1);
    EXPECT_EQ(ReadInstalled("cad/board.plx"), file);
}

TEST_F(PlacementTableTest, DeviceLineNormalisation)
{
    ASSERT_EQ(Read("d 100 200 R1 r0603 -90 pn1 12 R1 sot23\n"
                   "d 100 200 R2 r0603\n"
                   "d 100 200 R3 r0603 450 PN 12-3 X\n"
                   "d 100 200 R4 r0603 0 PN a12 X\n"
                   "d 100 200 R5 r0603 45 PN a12 X\n"),
              1);
    ASSERT_EQ(get_plx_device_count(), 5);
    // Angles come into one turn: -90 + 360 = 270 here, and 450 - 360 = 90 for device 2.
    EXPECT_EQ(Device(0).angle, 270);
    EXPECT_EQ(Device(0).name, "r1");
    EXPECT_EQ(Device(0).part_number, "PN1");
    EXPECT_EQ(Device(0).shape, "SOT23");
    // 12 becomes mc-12 and 12-3 becomes mc12-3, while a12, which starts with a letter, stays.
    EXPECT_EQ(Device(0).feeder, "mc-12");
    // Only x, y, name and type: the previous line's angle, feeder mca-1, parent = name.
    EXPECT_EQ(Device(1).angle, 270);
    EXPECT_EQ(Device(1).part_number, "");
    EXPECT_EQ(Device(1).feeder, "mca-1");
    EXPECT_EQ(Device(1).parent, "r2");
    EXPECT_EQ(Device(1).shape, "");
    EXPECT_EQ(Device(2).angle, 90);
    EXPECT_EQ(Device(2).feeder, "mc12-3");
    EXPECT_EQ(Device(3).feeder, "a12");
    // Search box from the library (swapped at 90 and 270), square at 45 degrees.
    EXPECT_EQ(Device(0).dx, 1000);
    EXPECT_EQ(Device(3).dx, 2000);
    // At 45 degrees both sides take the larger length, 2000 and not 1000.
    EXPECT_EQ(Device(4).dx, 2000);
    EXPECT_EQ(Device(4).dy, 2000);
    EXPECT_EQ(Device(0).pending, 1);
}

TEST_F(PlacementTableTest, WriterKeepsItsRules)
{
    thePlacementTable.read_bad_panel_lines = true;
    ASSERT_EQ(Read("w 80\nf 10 20\nl 30 40 1\nl 50 60\nl 70 80 2\nl 90 100 2\no 500 600\nB 1 2 mk\n"
                   "d 100 200 r1 r0603 0 PN mca-1 r1 S\nb 300 400 r2 r0603 0 PN mca-1 r2 S\n"
                   "d 100 200 r3 r0603 0 PN mca-1 r3 S\n"),
              1);
    EXPECT_EQ(thePlacementTable.fids[4].x, 30);
    // The l line without a panel number lands behind panel 1's first, at entry 5. The file written
    // below has only entries 4 and 8 of the four.
    EXPECT_EQ(thePlacementTable.fids[5].x, 50);
    EXPECT_EQ(thePlacementTable.fids[8].x, 70);
    EXPECT_EQ(thePlacementTable.fids[9].x, 90);
    thePlacementTable.devs[2].deleted = 1;
    ASSERT_EQ(write_plx_file(1, ".plx", 0), 1);
    const std::string written = ReadInstalled("cad/board.plx");
    // With 1 as first argument the writer mirrors y as 600000 - y, so 20 becomes 599980; the o
    // line keeps its 600. The w 80 line does not come back, unlike w 250 in the round trip.
    const std::string expected =
        "P 1\n" + Line("f %7d %7d\n", 10, 600000 - 20) +
        Line("l %7d %7d %d\n", 30, 600000 - 40, 1) + "!\n! Another Set of Local fiducials\n!\n" +
        Line("l %7d %7d %d\n", 70, 600000 - 80, 2) + Line("o %7d %7d\n", 500, 600) +
        Line("B %7d %7d %s\n", 1, 600000 - 2, "mk") +
        DeviceLine(100, 600000 - 200, "r1", "r0603", 0, "PN", "mca-1", "r1", "S") +
        DeviceLine(300, 600000 - 400, "r2", "r0603", 0, "PN", "mca-1", "r2", "S");
    EXPECT_EQ(written, expected);
    // r2, read from a b line, is logged but still written as a d line; r3, marked deleted, is
    // logged and left out.
    EXPECT_EQ(ReadInstalled("log/lost_plx.log"), "Bskip = 'b' for r2 at 1\ndeleted for r3 at 2\n");
}

// Each panel's set has four entries: a fifth local fiducial of panel 1 is
// dropped rather than written over the first one of panel 2.
TEST_F(PlacementTableTest, LocalFiducialsStayInTheirPanelsEntries)
{
    ASSERT_EQ(Read("l 11 1 1\nl 12 1 1\nl 13 1 1\nl 14 1 1\nl 15 1 1\nl 21 2 2\n"
                   "d 100 200 r1 r0603 0 PN mca-1 r1 S\n"),
              1);
    const int expected[] = {11, 12, 13, 14, 21};
    // Panel p starts at entry 4 * p: panel 1 has 4 to 7, panel 2 starts at 8. Without the limit 15
    // would go to entry 8, where 21 belongs.
    const int entries[] = {4, 5, 6, 7, 8};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(thePlacementTable.fids[static_cast<size_t>(entries[i])].x, expected[i])
            << "entry " << entries[i];
    EXPECT_EQ(thePlacementTable.fids[9].x, 0);
    EXPECT_EQ(thePlacementTable.LocFidBlox, 2);
    EXPECT_EQ(thePlacementTable.LfidCount, 5);
}

TEST_F(PlacementTableTest, RefusalsLeaveFilesAlone)
{
    // No file is written under this name, so the read fails and the table stays empty for the
    // write below.
    set_plx_file_name("missing.plx");
    EXPECT_EQ(read_plx_file(0), -1);
    // An empty table is never written.
    EXPECT_EQ(write_plx_file(0, ".plx", 0), -1);
    EXPECT_FALSE(std::filesystem::exists(Installed("cad/missing.plx")));
    // Names from outside never leave the CAD folder.
    set_plx_file_name("../escape.plx");
    EXPECT_EQ(read_plx_file(0), -1);
    EXPECT_EQ(touch_plx_file(), -1);
    EXPECT_FALSE(std::filesystem::exists(Installed("escape.plx")));
}

TEST_F(PlacementTableTest, TouchAndLookups)
{
    ASSERT_EQ(
        Read("d 1000 2000 r1 r0603 0 PN mca-1 r1 S\nd 5000 6000 u2_a r0603 90 PN mca-1 u2 S\n"), 1);
    EXPECT_EQ(touch_plx_file(), 0);
    EXPECT_EQ(find_plx_device("u2_a"), 1);
    EXPECT_EQ(find_plx_device("nothing"), -1);
    int left = 0, top = 0, right = 0, bottom = 0;
    // The box is centred on the device: 1000 -/+ 2000 / 2 gives 0 and 2000, 2000 -/+ 1000 / 2
    // gives 1500 and 2500.
    glrb(&left, &top, &right, &bottom, "r1");
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 1500);
    EXPECT_EQ(right, 2000);
    EXPECT_EQ(bottom, 2500);
    EXPECT_EQ(gocangle("u2_a"), 90);
    int x = 0, y = 0, angle = 0;
    find_plx_device_position("u2", &x, &y, &angle);
    EXPECT_EQ(x, 5000);
    std::string line;
    ASSERT_EQ(format_plx_device_line("u2_a", line), 0);
    // The line carries u2 in place of the name u2_a, single blanks instead of columns, and a blank
    // at the end.
    EXPECT_EQ(line, "d 5000 6000 u2 r0603 90 PN mca-1 u2 S ");
    EXPECT_EQ(plx_is_virgin(), 0);
    EXPECT_EQ(save_plx_if_virgin("board.plx"), -1);
}

TEST_F(PlacementTableTest, UnsplitCopyAndDeviceLimit)
{
    ASSERT_EQ(Read("d 1000 2000 r1 r0603 0 PN mca-1 r1 S\nd 1 2 fid_f1 r0603 0 PN mca-1 fid S\n"),
              1);
    // fid_f1 differs from its parent fid, yet the table counts as virgin, which the table with
    // u2_a under u2 in the test above did not.
    EXPECT_EQ(plx_is_virgin(), 1);
    ASSERT_EQ(save_plx_if_virgin("board.plx"), 1);
    EXPECT_TRUE(std::filesystem::exists(Installed("cad/board.pls")));
    // The name keeps the extension of the file last written.
    EXPECT_EQ(std::string(get_plx_file_name()), "board.pls");
    EXPECT_EQ(refresh_plx_file(), 0);
    EXPECT_EQ(std::string(get_plx_file_name()), "board.pls");
    EXPECT_EQ(ReadInstalled("cad/board.plx"), ReadInstalled("cad/board.pls"));
    EXPECT_EQ(load_pls_or_plx(), 0);
    EXPECT_EQ(get_plx_device_count(), 2);

    thePlacementTable = PlacementTable{};
    ASSERT_TRUE(set_plx_max_devices(2000));
    std::string text;
    for (int i = 0; i < 1805; ++i)
    {
        text += "d 1 2 r" + std::to_string(i) + " r0603 0 PN mca-1 x S\n";
    }
    ASSERT_EQ(Read(text), 1);
    // 1805 lines are fewer than the 2000 asked for, yet 1800 devices are kept and the read still
    // returns 1.
    EXPECT_EQ(get_plx_device_count(), 1800);
    EXPECT_FALSE(set_plx_max_devices(3000)); // only before the first load
}

} // namespace
