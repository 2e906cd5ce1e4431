// Table moves to fiducials, the local and multi-panel offsets and the
// failure record.

#include "FiducialFixture.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/StageServicesForScan.h"

#include <cstring>

namespace
{

using fiducial_test::FiducialTest;

using Position = std::pair<int, int>;

// Moves the dummy table to fiducials and checks where it ends up, which entry was used and what
// gets recorded. Each test fills fid_table first; goto_fid and raw_goto_fid then pick an entry,
// which local panels shift by an index offset, while panel offsets rewrite the coordinates
// themselves. After a successful move get_at_a_view holds the negated entry number. The last tests
// cover the failure record and teaching, reading their logs back from the temporary working
// folder.
TEST_F(FiducialTest, GotoFidWrapsBelowOneAndAtTheCount)
{
    SetFiducials({1000, 1000}, {5000, 1000}, {1000, 6000});
    struct Case
    {
        int asked;
        int entry;
        Position at;
    };
    // The count of 4 includes entry 0, leaving 1 to 3 to move to. Anything below one goes to the
    // last entry, however far below: -7 gives 3, not a modulo result.
    for (const Case& c : {Case{0, 3, {1000, 6000}}, Case{4, 1, {1000, 1000}},
                          Case{2, 2, {5000, 1000}}, Case{-7, 3, {1000, 6000}}})
    {
        EXPECT_EQ(goto_fid(state, c.asked), c.entry) << c.asked;
        EXPECT_EQ(TablePosition(), c.at) << c.asked;
        EXPECT_EQ(get_at_a_view(state), -c.entry);
    }
}

TEST_F(FiducialTest, TheTableCodesFiducialMoveIsTheScansGotoFid)
{
    SetFiducials({1000, 1000}, {5000, 1000}, {1000, 6000});
    scan_context().Reset();
    StageServicesForScan services;
    const auto installed = install_stage_services_link(services);
    EXPECT_EQ(stage_services_link().GotoFiducial(2), 2);
    EXPECT_EQ(TablePosition(), Position(5000, 1000));
    // The service moves with the shared scan context's fiducial state, not the fixture's own, so
    // the result is read there.
    EXPECT_EQ(get_at_a_view(scan_context().fiducials), -2);
    scan_context().Reset();
}

TEST_F(FiducialTest, LocalPanelsShiftTheEntriesAndTheRawMoveWrapsWithoutTheOffsetInItsLimit)
{
    SetFiducials({1000, 1000}, {5000, 1000}, {1000, 6000});
    fid_table[5] = {2000, 2000, 0, 0};
    state.settings.cLocalFid = 1;

    EXPECT_EQ(set_local_fid_offset(state, -1), -1);
    // No fiducial is set for panel 2, and asking for it answers 0 with no offset.
    EXPECT_EQ(set_local_fid_offset(state, 2), 0);
    EXPECT_EQ(state.localPanelOffset, 0);
    EXPECT_EQ(set_local_fid_offset(state, 1), 1);
    EXPECT_EQ(state.localPanelOffset, 4);
    EXPECT_EQ(state.curPanel, 1);

    // The panel offset is added to the entry asked for, 1 + 4, and the shifted number is returned.
    EXPECT_EQ(goto_fid(state, 1), 5);
    EXPECT_EQ(TablePosition(), (Position{2000, 2000}));
    // 1 + 4 reaches the count of 4: the raw move wraps to entry 1.
    EXPECT_EQ(raw_goto_fid(state, 1), 1);
    EXPECT_EQ(TablePosition(), (Position{1000, 1000}));
}

TEST_F(FiducialTest, AMoveOutsideTheStageLimitsIsRefused)
{
    SetFiducials({1000, 1000}, {5000, 1000}, {1000, 6000});
    ASSERT_EQ(xy_home(), 0);
    ASSERT_EQ(set_xy_origin(0, 0), 0);
    ASSERT_EQ(stage_test::RunCommand(stage_command, {"stage", "limits", "0", "4000", "0", "4000"}),
              4);
    EXPECT_EQ(goto_fid(state, 1), 1);
    // Fiducial 2 lies at x 5000 and fiducial 3 at y 6000, both beyond the limit of 4000; fiducial
    // 1 fits in both axes.
    EXPECT_EQ(goto_fid(state, 2), -1);
    EXPECT_EQ(raw_goto_fid(state, 3), -1);
    EXPECT_EQ(TablePosition(), (Position{1000, 1000}));
    // This -1 is fiducial 1 negated, not an error: a refused move leaves both the table and its
    // recorded place as they were.
    EXPECT_EQ(get_at_a_view(state), -1);
}

TEST_F(FiducialTest, PanelOffsetsRebuildTheFirstEntriesFromTheSavedOnes)
{
    SetFiducials({1000, 1000}, {5000, 1000}, {1000, 6000});
    // The offsets are applied to these saved positions, so they must be saved before the first
    // offset is set.
    save_fiducial_positions(state);
    PanelOffset offsets[2] = {{0, 0}, {300, -200}};
    panel_offsets = offsets;
    panel_offset_count = 2;
    panel_count = 2;

    set_fiducial_panel_offset(state, 1);
    EXPECT_EQ(fid_table[2].x, 5300);
    EXPECT_EQ(fid_table[2].y, 800);
    // Panel -1 puts the saved positions back without an offset.
    set_fiducial_panel_offset(state, -1);
    EXPECT_EQ(fid_table[2].x, 5000);
    EXPECT_EQ(fid_table[2].y, 1000);
    panel_offsets = nullptr;
    panel_offset_count = 0;
    panel_count = 0;
}

TEST_F(FiducialTest, ABadFiducialIsWrittenToTheErrorAndFiducialLogs)
{
    set_view_file_name("board.vew");
    EXPECT_EQ(do_bad_fid(state, 2, 123.0), -1);
    EXPECT_EQ(get_fiducial_failure(state), 2);

    const std::string errors = ReadFile("log/errors.log");
    ASSERT_EQ(errors.rfind("E    0 ", 0), 0u) << errors;
    // 512 printed by "%3x" reads 200.
    EXPECT_NE(
        errors.find(" Fid2    P 123.000000 circular  0     0     0     0 200 BadFid board.vew\n"),
        std::string::npos)
        << errors;
    const std::string fiducials = ReadFile("log/fiducials.log");
    // The fiducial log opens with the very text of the error log, followed by its own lines.
    EXPECT_EQ(fiducials.find(errors), 0u);
    EXPECT_NE(fiducials.find("\nD: "), std::string::npos);
    EXPECT_NE(fiducials.find("  Board \n"), std::string::npos);
}

TEST_F(FiducialTest, TeachingAFiducialSetsTheTableOriginAndTheScore)
{
    SetFiducials({1000, 1000}, {5000, 1000}, {1000, 6000});
    set_view_file_name("board.vew");
    EXPECT_EQ(seta_fid(state, 9, "test"), -1);
    ASSERT_EQ(xy_move_to(6000, 6000), 0);
    EXPECT_EQ(seta_fid(state, 2, "test"), 0);
    // No mark is planted, and the camera would score a missing one 0, so this 10 is set by the
    // teaching itself.
    EXPECT_EQ(state.fidCorrVal, 10.0);
    // Fiducial 2 now lies where the table stood when it was taught.
    ASSERT_EQ(goto_fid(state, 1), 1);
    // Teaching fiducial 2 (5000,1000) at 6000,6000 shifts the origin by 1000,5000, which takes
    // fiducial 1 from 1000,1000 to 2000,6000.
    EXPECT_EQ(TablePosition(), (Position{2000, 6000}));
    ASSERT_EQ(goto_fid(state, 2), 2);
    EXPECT_EQ(TablePosition(), (Position{6000, 6000}));
    EXPECT_NE(ReadFile("log/FidHome.log").find("seta_fid called by test\n"), std::string::npos);
}

} // namespace
