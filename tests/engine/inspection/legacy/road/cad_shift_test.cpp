// The CAD shift of the current row, the step distance, the type change
// written into the program files and the inspection mode text.

#include "RoadFixture.h"
#include "support/console/ConsoleCapture.h"

#include <gmock/gmock.h>

#include "engine/board/plx/PlacementTable.h"
#include "engine/inspection/legacy/cadshift/CadShift.h"
#include "engine/inspection/legacy/cadshift/InspectionModeText.h"
#include "engine/inspection/legacy/cadshift/ProgramFileTypes.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"
#include "platform/paths/Paths.h"
#include "platform/time/Clock.h"

#include <fstream>
#include <sstream>

namespace
{

// Drives the CAD shift, the type change and the inspection mode text through the engine's global
// state. A shift works on the row held as current in the scan context, moves that row's box in
// row_table by the global step distance, and adds to a count that the report clears. The type
// change runs on real files, which each test writes first and reads back afterwards. Step
// distance, box extent, hooks and count outlive a test, so TearDown puts them back before the base
// fixture goes down.
class CadShiftTest : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        set_view_file_name("board1.vew");
    }
    void TearDown() override
    {
        // One test installs a writer that refuses every write; left in place, it would make the
        // type changes of later tests fail.
        set_program_file_writer({});
        navigation_view_moves().moveToView = {};
        set_row_shift_distance(100);
        inspection_mode_display() = {};
        reset_box_extent();
        // Called for its side effect: the report sets the shift count back to zero, so the next
        // test does not inherit this one's shifts.
        report_cad_shift();
        set_view_file_name("");
        RoadFixture::TearDown();
    }
    static std::filesystem::path ProgramFile(const char* name)
    {
        // The engine's own path lookup is used, so the files land where the type change looks for
        // them.
        return kyv::paths::ToNative(plx_cad_path(name));
    }
    static void Write(const char* name, const std::string& text)
    {
        // An output stream does not create missing directories, so without this step the file
        // would silently not be written.
        std::filesystem::create_directories(ProgramFile(name).parent_path());
        std::ofstream(ProgramFile(name), std::ios::binary) << text;
    }
    static std::string Read(const char* name)
    {
        // Binary mode keeps \r\n and \n apart, which the byte-for-byte comparisons rely on. A
        // missing file reads as an empty string.
        std::ifstream in(ProgramFile(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Must stay declared before scopedClock_, which is built from it: members are built in
    // declaration order and destroyed in reverse.
    kyv::timing::TestClock clock_{0.0};
    kyv::timing::ScopedClock scopedClock_{clock_};
};

// Mixes the line forms a rewrite has to survive: padded columns, a \r\n ending, a record too short
// to count, an extra trailing field and a last line without a newline.
const std::string kViewFile = "; board1 views\n"
                              "V:  0 1000 2000 -1 3 0\n"
                              "R:    10   20  110  120 0 0 0 0 1 r5 0 0 0 c1 pn1 t4 r5 s1\n"
                              "# a comment line\n"
                              "R:   210   20  310  120 0 0 0 90 1 r5 0 0 0 c1 pn1 t4 r5 s1\r\n"
                              "R:   410   20  510  120 0 0 0 0 1 r6 0 0 0 c1 pn1 t4 r6 s1\n"
                              "x unknown keyword kept\n"
                              "R: short r5 line\n"
                              "R:    10   20  110  120 0 0 0 0 1 r5 0 0 0 c1 pn1 t4 r5 s1 extra";

TEST_F(CadShiftTest, ShiftDistanceStepsAndLimits)
{
    struct Case
    {
        int start;
        int d;
        int distance;
    };
    // 1 steps the distance up and -1 steps it down, held to 25..1000: 800 goes to 1000 and 40 to
    // 25. Other values are taken as distances: 500 is set as it stands, 5000 is held to 1000,
    // while 10 and 0 leave the old distance.
    for (const Case& c :
         {Case{800, 1, 1000}, Case{40, -1, 25}, Case{100, 10, 100}, Case{100, 500, 500},
          Case{100, 5000, 1000}, Case{300, 0, 300}, Case{1000, 1, 1000}, Case{25, 25, 25}})
    {
        // The start value goes through the same setter, which works because each start lies within
        // 25..1000 and is taken as a distance.
        set_row_shift_distance(c.start);
        set_row_shift_distance(c.d);
        EXPECT_EQ(get_row_shift_step(), c.distance) << c.start << " " << c.d;
    }
}

TEST_F(CadShiftTest, AShiftMovesTheRowAndIsCountedUntilTheReport)
{
    kyv::testing::ConsoleCapture printed;
    EXPECT_EQ(shift_current_row(1, 0, 0), -1) << "no views";
    LoadLibrary("DEVICE c1\nSEARCH 100 100\n\n");
    const int v0 = AddView(1000, 2000);
    AddRow(v0, "r5", "c1", 0, 0, 100, 100);
    // The shift acts on the current row, set here by hand instead of by navigation.
    scan_context().road.component.row = 0;
    scan_context().road.component.name = "r5";
    set_row_shift_distance(50);
    report_cad_shift();
    // With 0 as the last argument the steps are multiplied by the distance: 2 * 50 = 100 in x and
    // -1 * 50 = -50 in y. The result is the number of shifts counted before this one, hence 0.
    EXPECT_EQ(shift_current_row(2, -1, 0), 0);
    EXPECT_EQ((std::array<int, 4>{row_table[0].box[0], row_table[0].box[1], row_table[0].box[2],
                                  row_table[0].box[3]}),
              (std::array<int, 4>{100, -50, 200, 50}));
    // With 1 as the last argument the distance is not applied, so x goes from 100 to 107. One
    // shift was counted before, hence the result 1.
    EXPECT_EQ(shift_current_row(7, 0, 1), 1) << "raw microns";
    EXPECT_EQ(row_table[0].box[0], 107);
    EXPECT_EQ(scan_context().road.component.name, "r5");
    EXPECT_EQ(report_cad_shift(), 0);
    EXPECT_THAT(printed.Lines(),
                testing::Contains(testing::HasSubstr("Cad Data has been shifted")));
    EXPECT_EQ(shift_current_row(0, 0, 0), 0) << "the count starts again";
}

TEST_F(CadShiftTest, TheNudgedRowStaysCurrentWhenItsViewIsProcessedAgain)
{
    LoadLibrary("DEVICE c1\nSEARCH 100 100\n\n");
    const int v0 = AddView(1000, 2000);
    AddRow(v0, "r5", "c1", 0, 0, 100, 100);
    AddRow(v0, "r6", "c1", 200, 0, 300, 100);
    // Going to a view processes each of its rows, as the engine's table
    // move does, which leaves the view's last row current.
    navigation_view_moves().moveToView = [](int view, int cmd)
    {
        scan_context().road.navigationView = view;
        // Leaves r6 current, the situation in which a later nudge could move the wrong row.
        proc_1_view(view, cmd, 0);
        return view;
    };
    ASSERT_EQ(select_board_row(0, v0), 0);
    set_row_shift_distance(50);
    for (int nudge = 0; nudge < 3; ++nudge)
    {
        shift_current_row(0, -1, 0);
        EXPECT_EQ(scan_context().road.component.row, 0) << "after nudge " << nudge;
        EXPECT_EQ(scan_context().road.component.name, "r5");
    }
    // Three nudges of -1 * 50 add up to -150; had r6 become current after the first, r5 would have
    // stopped at -50.
    EXPECT_EQ(row_table[0].box[1], -150) << "every nudge moved r5";
    EXPECT_EQ(row_table[1].box[1], 0) << "r6 stays";
    // The current component's box is the moved row's, not its neighbour's.
    const CurrentComponent& c = scan_context().road.component;
    EXPECT_EQ(c.x1, scan_context().road.allRows[0].x1);
    EXPECT_EQ(c.y1, scan_context().road.allRows[0].y1);
}

TEST_F(CadShiftTest, TheTypeChangesInEveryRecordOfTheNameAndOtherLinesStay)
{
    Write("board1.vew", kViewFile);
    // Three records of r5 (the short one is no record): each rewritten with
    // single blanks; comments, unknown keywords and r6 stay as they were.
    EXPECT_EQ(change_type_in_program_file("r5", "c9", 1), 3);
    EXPECT_EQ(Read("board1.vew"), "; board1 views\n"
                                  "V:  0 1000 2000 -1 3 0\n"
                                  "R: 10 20 110 120 0 0 0 0 1 r5 0 0 0 c9 pn1 t4 r5 s1\n"
                                  "# a comment line\n"
                                  "R: 210 20 310 120 0 0 0 90 1 r5 0 0 0 c9 pn1 t4 r5 s1\r\n"
                                  "R:   410   20  510  120 0 0 0 0 1 r6 0 0 0 c1 pn1 t4 r6 s1\n"
                                  "x unknown keyword kept\n"
                                  "R: short r5 line\n"
                                  "R: 10 20 110 120 0 0 0 0 1 r5 0 0 0 c9 pn1 t4 r5 s1 extra\n");
}

TEST_F(CadShiftTest, ANameInNoLineLeavesTheFileIdentical)
{
    Write("board1.vew", kViewFile);
    // With no match the result is 0 and even the missing final newline stays missing; -1 is kept
    // for an unknown kind or a file that cannot be read.
    EXPECT_EQ(change_type_in_program_file("q77", "c9", 1), 0);
    EXPECT_EQ(Read("board1.vew"), kViewFile);
    EXPECT_EQ(change_type_in_program_file("r5", "c9", 2), -1) << "unknown kind";
    set_view_file_name("missing.vew");
    EXPECT_EQ(change_type_in_program_file("r5", "c9", 1), -1);
}

TEST_F(CadShiftTest, PlacementLinesAndALongLine)
{
    // A line of 5002 characters shows that lines are neither cut nor split on the way through.
    const std::string longLine = "d " + std::string(5000, '7');
    Write("board1.plx", "d 100 200 r5 c1 90 pn1 f1 t4 s1\n"
                        "d   300  400 r6  c1 0 pn1 f1 t4 s1\n" +
                            longLine + "\n");
    // Kind 0 selects the placement file, whose rewritten records get padded columns, unlike the
    // single blanks of view records.
    EXPECT_EQ(change_type_in_program_file("r5", "c9", 0), 1);
    EXPECT_EQ(Read("board1.plx"), "d   100  200 r5  c9 90 pn1 f1 t4 s1\n"
                                  "d   300  400 r6  c1 0 pn1 f1 t4 s1\n" +
                                      longLine + "\n");
}

TEST_F(CadShiftTest, AFailedWriteLeavesTheOldFileWhole)
{
    Write("board1.vew", kViewFile);
    // The writer reports failure without touching the disk, so an unchanged file shows that
    // nothing was emptied or altered before the writer was called.
    set_program_file_writer([](const std::string&, const std::string&) { return false; });
    EXPECT_EQ(change_type_in_program_file("r5", "c9", 1), -1);
    EXPECT_EQ(Read("board1.vew"), kViewFile);
}

TEST_F(CadShiftTest, ModeTextAndBoxExtent)
{
    std::string text = "old";
    // The old text is cleared, not left standing, while the display is off.
    get_inspection_mode_text(&text);
    EXPECT_EQ(text, "") << "not shown";
    inspection_mode_display().shown = true;
    scan_context().scan.inspectMode = 2;
    get_inspection_mode_text(&text);
    EXPECT_EQ(text, "2D + 3D");
    inspection_mode_display().everyN = 3;
    scan_context().scan.inspectMode = 0;
    get_inspection_mode_text(&text);
    EXPECT_EQ(text, "2D ONLY  Every  3");
    EXPECT_EQ(get_inspection_2d3d_mode(), 0);

    record_box_extent(10, 20, 30, 40);
    // The extent grows to enclose both boxes: the smaller of 10 and 5, the smaller of 20 and 25,
    // the larger of 30 and 25, the larger of 40 and 50.
    record_box_extent(5, 25, 25, 50);
    const BoxExtent e = recorded_box_extent();
    EXPECT_EQ((std::array<int, 4>{e.x1, e.y1, e.x2, e.y2}), (std::array<int, 4>{5, 20, 30, 50}));
}

} // namespace
