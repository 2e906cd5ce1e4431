// The board load sequence: name checks, homing once per run, the view file
// that does not open and what the load leaves behind.

#include "LegacyFixture.h"

#include "engine/board/legacy/program/BoardLoad.h"
#include "engine/board/links/TableMoveLink.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/legacy/config/OlderConfig.h"

namespace
{

// Two F lines, one V line and two R rows. The second row has type n0000, which the load summary
// counts as unknown.
constexpr const char* kBoard = "F:   1000   2000    1\n"
                               "F:   9000   2000    2\n"
                               "V:   3000   4000   0 0\n"
                               "R:    -10    -20     10     20    0    0    0   90  2     r1  "
                               "3  4  0     r0805       PN-1      0 r1 0805\n"
                               "R:    -10    -20     10     20    0    0    0   90  2     r2  "
                               "3  4  0     n0000       PN-9      0 r2 0805\n";

// Records the table calls instead of moving anything. A test sets homeResult to make homing fail,
// and each origin is kept in order so that repeated loads can be told apart.
struct TestTable : TableMoveLink
{
    int homes = 0;
    int homeResult = 0;
    int waits = 0;
    std::vector<std::pair<int, int>> origins;
    std::optional<int> Wait() override
    {
        ++waits;
        return 0;
    }
    std::optional<int> GoHome(int* homeMove) override
    {
        ++homes;
        *homeMove = 0;
        return homeResult;
    }
    std::optional<int> SetOrigin(int x, int y) override
    {
        origins.emplace_back(x, y);
        return 0;
    }
};

// Adds a fake table and a library holding both types that the rows of kBoard name. The table link
// goes in after the base links and comes out before them.
class BoardLoad : public LegacyFixture
{
protected:
    void SetUp() override
    {
        LegacyFixture::SetUp();
        tableInstalled_ = install_table_move_link(table_);
        // This flag outlives a single test. Left at 1 by an earlier one, it would keep the first
        // load here from homing.
        board_homed = 0;
        LoadLibrary(TypeText("r0805") + TypeText("n0000"));
    }
    void TearDown() override
    {
        tableInstalled_.Uninstall();
        LegacyFixture::TearDown();
    }
    // A board with its view file and its origin on the table.
    void WriteBoard(const std::string& name)
    {
        Write("cad/" + name + ".vew", kBoard);
        // The load takes the table origin from this file, so 1500 and 2500 are the values expected
        // in origins.
        Write("cad/" + name + ".home", "o " + name + " 1500 2500 7\n");
        set_view_file_name((name + ".vew").c_str());
    }
    TestTable table_;
    LinkInstallation<TableMoveLink> tableInstalled_;
};

TEST_F(BoardLoad, ACorruptNameIsRefusedBeforeAnyFileOrTheTable)
{
    // The view file exists, so the refusal can come from the leading underscore alone and not from
    // a failed open.
    Write("cad/_board.vew", kBoard);
    set_view_file_name("_board.vew");
    EXPECT_EQ(load_all_data(0, 0, nullptr), -1);
    EXPECT_NE(log.find("load_all_data() Board Name is Corrupt (_board.vew)"), std::string::npos)
        << log;
    EXPECT_EQ(console.find("Cannot Open"), std::string::npos) << console;
    EXPECT_EQ(table_.homes, 0);
    EXPECT_EQ(table_.waits, 0);
}

TEST_F(BoardLoad, LoadsTheBoardAndHomesTheTableOnlyAtTheFirstLoadOfTheRun)
{
    WriteBoard("homeonce");
    ASSERT_EQ(load_all_data(0, 0, nullptr), 0) << console << log;
    EXPECT_EQ(real_c_view, 1);
    EXPECT_EQ(c_row, 2);
    // One more than the two F lines of the board; the printed summary gives 2 for the same file.
    EXPECT_EQ(fid_count, 3);
    EXPECT_EQ(table_.homes, 1);
    EXPECT_EQ(board_homed, 1);
    ASSERT_EQ(table_.origins.size(), 1u);
    EXPECT_EQ(table_.origins[0], std::make_pair(1500, 2500));
    EXPECT_EQ(Read("fids.txt"), "f       0       0   0\n");
    EXPECT_NE(Read("log/alt_type_load.log").find("Loading CAD layout file (cad/homeonce.vew) at "),
              std::string::npos);
    EXPECT_NE(log.find("finished load_all_data"), std::string::npos) << log;

    // Loading the same board again separates what happens once for the run from what happens at
    // each load: homing stays at one call while the origin is set a second time.
    ASSERT_EQ(load_all_data(0, 0, nullptr), 0);
    EXPECT_EQ(table_.homes, 1) << "the table stays homed for the run";
    EXPECT_EQ(table_.origins.size(), 2u) << "the origin is set at every load";
    EXPECT_EQ(c_row, 2) << "the second load replaces the first";
}

TEST_F(BoardLoad, LegacyStartModeOffPrintsTheSummaryWithTheUnknownRows)
{
    // SetUp leaves this mode at 1, so it has to be switched off before the load for the summary
    // line to be printed.
    legacy_start_mode = 0;
    WriteBoard("summary");
    ASSERT_EQ(load_all_data(0, 0, nullptr), 0);
    EXPECT_NE(console.find("   2 Rows,   1 Views,  2 Fiducials loaded from summary.vew, 1 unknown"),
              std::string::npos)
        << console;
}

// The load returns -1 but still homes the table, sleeps one second and waits for one key. Homing
// succeeded, so board_homed is set and a second failing load does not home again.
TEST_F(BoardLoad, AViewFileThatDoesNotOpenHomesTheTableAnywayOnce)
{
    set_view_file_name("missing.vew");
    EXPECT_EQ(load_all_data(0, 0, nullptr), -1);
    EXPECT_NE(console.find("Cannot Open Board View File (cad/missing.vew) !\n"), std::string::npos)
        << console;
    EXPECT_NE(console.find("\nHoming the XYTABLE anyway\nCode version "), std::string::npos);
    EXPECT_EQ(table_.homes, 1);
    EXPECT_EQ(run_.sleptSeconds, 1);
    EXPECT_EQ(console_.keyWaits, 1);
    EXPECT_EQ(board_homed, 1);
    EXPECT_EQ(c_row, 0) << "nothing of an earlier board stays";

    EXPECT_EQ(load_all_data(0, 0, nullptr), -1);
    EXPECT_EQ(table_.homes, 1);
}

// A negative homing result ends the load before its finishing log line and leaves board_homed at
// 0. The next load therefore tries again, and homes reaches 2 because it counts attempts, not
// successes.
TEST_F(BoardLoad, ATableThatDoesNotHomeEndsTheLoadAndIsHomedAgainNextTime)
{
    WriteBoard("nohome");
    table_.homeResult = -3;
    EXPECT_EQ(load_all_data(0, 0, nullptr), -1);
    EXPECT_EQ(board_homed, 0);
    EXPECT_EQ(log.find("finished load_all_data"), std::string::npos) << log;

    table_.homeResult = 0;
    EXPECT_EQ(load_all_data(0, 0, nullptr), 0);
    EXPECT_EQ(table_.homes, 2);
    EXPECT_EQ(board_homed, 1);
}

// Just the .alt file is written, so the load can succeed only by using the new extension. The
// change is made in the global view_file_name and remains after the call. No origin file exists
// here, and the load returns 0 all the same.
TEST_F(BoardLoad, AnExtensionArgumentReplacesTheViewFileExtension)
{
    Write("cad/ext.alt", kBoard);
    set_view_file_name("ext.vew");
    ASSERT_EQ(load_all_data(0, 0, ".alt"), 0) << console;
    EXPECT_STREQ(view_file_name, "ext.alt");
    EXPECT_EQ(c_row, 2);
}

TEST_F(BoardLoad, TheLocationFileModeNeedsBothTheNameAndTheSetting)
{
    const int setting = older_config().locationFileMode;
    struct Case
    {
        const char* board;
        int setting;
        bool on;
    };
    // One case turns the mode on and the other two each lack one condition: loc_a without the
    // setting, and plain with it.
    for (const Case& c : {Case{"loc_a", 1, true}, Case{"loc_a", 0, false}, Case{"plain", 1, false}})
    {
        older_config().locationFileMode = c.setting;
        WriteBoard(c.board);
        ASSERT_EQ(load_all_data(0, 0, nullptr), 0);
        EXPECT_EQ(thePlacementTable.location_file_mode, c.on) << c.board << " " << c.setting;
    }
    // The configuration object is shared by the process, so the value found at the start goes back
    // for later tests.
    older_config().locationFileMode = setting;
}

} // namespace
