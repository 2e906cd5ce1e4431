// One mark's measurement with alternate fiducial definitions, and the
// per-view work the view scan asks of the location.

#include "FiducialFixture.h"

#include "engine/inspection/links/FiducialRunLink.h"

#include <tuple>
#include <vector>

namespace
{

using fiducial_test::FiducialTest;
using fiducial_test::PlantedMark;

// Measures single marks through do_1_fid and runs the view scan's local work against the planted
// camera. A test snaps first, plants a mark at the resulting table position, then calls the
// location code and checks scores, centres and the number of searches. The link classes stand in
// for the run's services and must stay installed during the call. Tests that need views point the
// globals view_table and c_view at a local array and clear them at the end.
class Definitions : public FiducialRunLink
{
public:
    explicit Definitions(int count) : count_(count) {}
    // With a count of 2, indexes 0 and 1 answer 0 and index 2 answers -1, which tells the caller
    // that the definitions have run out.
    int SetAlternateFidParms(int i) override { return i >= 0 && i < count_ ? 0 : -1; }

private:
    int count_;
};

TEST_F(FiducialTest, AlternateDefinitionsAreTriedUntilOneScoresAtMostFiveTimes)
{
    struct Case
    {
        int definitions;
        int canRetry;
        int score;
        std::size_t attempts;
    };
    // A score of 100 is too low, so the search repeats: two definitions give two searches, while
    // five and seven both give five, the cap. Forbidding the retry, or scoring 600, ends after
    // one.
    for (const Case& c : {Case{2, 1, 100, 2}, Case{7, 1, 100, 5}, Case{5, 1, 100, 5},
                          Case{7, 0, 100, 1}, Case{7, 1, 600, 1}})
    {
        Definitions link(c.definitions);
        auto installed = install_fiducial_run_link(link);
        camera.searched.clear();
        // Search looks a mark up by the position of the last snap, so without this call the first
        // case would find no mark and score 0.
        camera.SnapEndAndMove(1, 0);
        Plant(TablePosition(), {c.score, 1, -1});
        int cx = 0, cy = 0, lx = 0, ly = 0;
        EXPECT_EQ(do_1_fid(state, 100, 100, 300, 200, &cx, &cy, &lx, &ly, 1, c.canRetry, 1),
                  c.score);
        EXPECT_EQ(camera.searched.size(), c.attempts) << c.definitions << " " << c.canRetry;
        // Centres are in hundredths of a pixel: the box 100,100 to 300,200 has its centre at
        // 200,150, hence 20000 and 15000, and the mark one pixel right and one up gives 20100 and
        // 14900.
        EXPECT_EQ(lx, 20000);
        EXPECT_EQ(ly, 15000);
        EXPECT_EQ(cx, 20100);
        EXPECT_EQ(cy, 14900);
    }
}

class GreyStatistics : public FiducialRunLink
{
public:
    bool ReferencePlaneEnabled() override { return true; }
    void AccumulateFiducialGreyStatistics(int, int, int, int, int, int, int fid) override
    {
        accumulated.push_back(fid);
    }
    std::vector<int> accumulated;
};

// A mark adds to the grey statistics only when its score is above the
// threshold; one scoring exactly the threshold, though accepted, does not.
TEST_F(FiducialTest, OnlyAMarkScoringAboveTheThresholdAddsGreyStatistics)
{
    GreyStatistics link;
    auto installed = install_fiducial_run_link(link);
    state.settings.badCorrVal = 600;
    camera.SnapEndAndMove(1, 0);
    for (const auto& [score, noStats, added] :
         {std::tuple{601, 0, true}, {600, 0, false}, {601, 1, false}})
    {
        link.accumulated.clear();
        Plant(TablePosition(), {score, 0, 0});
        int cx = 0, cy = 0, lx = 0, ly = 0;
        EXPECT_EQ(do_1_fid(state, 100, 100, 300, 200, &cx, &cy, &lx, &ly, 2, 1, noStats), score);
        EXPECT_EQ(link.accumulated, added ? std::vector<int>{2} : std::vector<int>{})
            << score << " " << noStats;
    }
}

TEST_F(FiducialTest, MoveDifferencesCorrectTheExpectedCentreByTheControlBits)
{
    state.moveDx = 30;
    state.moveDy = 40;
    struct Case
    {
        int bits;
        int x, y;
    };
    // 5 (1 + 4) adds both differences and 10 (2 + 8) subtracts both. 3 sets both x bits, and the
    // addition wins: 100 + 30, with y untouched.
    for (const Case& c :
         {Case{5, 130, 240}, Case{10, 70, 160}, Case{3, 130, 200}, Case{0, 100, 200}})
    {
        state.settings.fidMoveControl = c.bits;
        int x = 100;
        int y = 200;
        correct_fiducial_for_move_differences(state, &x, &y);
        EXPECT_EQ(x, c.x) << c.bits;
        EXPECT_EQ(y, c.y) << c.bits;
    }
}

TEST_F(FiducialTest, AViewsCorrectionIsItsDistanceFromTheMappedPosition)
{
    // The first two fiducials coincide, so the single mark at 2000,3000 is enough to locate the
    // board.
    SetFiducials({2000, 3000}, {2000, 3000}, {2000, 18000});
    Plant({2000, 3000}, {900, 2, 3});
    ASSERT_EQ(halvaro_2_fids(state), 900.0);
    ViewRecord views[1] = {{10000, 12000, -1, 0, 0}};
    view_table = views;
    c_view = 1;

    int cx = 0;
    int cy = 0;
    EXPECT_EQ(correct_view_fiducial(state, 0, &cx, &cy), 0);
    EXPECT_EQ(cx, -19); // the board lies 19.99 microns further in x
    EXPECT_EQ(cy, 29);
    // The offsets are the whole-micron correction times 100, so the fraction dropped from 19.99
    // does not come back: -1900, not -1999.
    EXPECT_EQ(state.viewOffsetX, -1900);
    EXPECT_EQ(state.viewOffsetY, 2900);
    EXPECT_EQ(correct_view_fiducial(state, 1, &cx, &cy), -1);
    // The table pointer refers to an array local to this test and must not outlive it.
    view_table = nullptr;
    c_view = 0;
}

TEST_F(FiducialTest, ALocalFiducialViewNeedsTheViewRoadAndStopsAtAnAbort)
{
    ViewRecord views[1] = {{10000, 12000, -1, 3, 0}};
    view_table = views;
    c_view = 1;
    state.localFidsFound = true;                         // a view looks for its own marks again
    EXPECT_EQ(proc_local_fids_view(state, 0, 0, 1), -1); // no view road

    int aborted = 0;
    int abortAtRow = 1;
    std::vector<int> processed;
    std::vector<bool> activeWhileProcessing;
    FiducialScanHooks& h = state.hooks;
    h.abortState = [&] { return aborted; };
    h.showViewProgress = [](int) {};
    h.acquireViewImages = [](int, int) { return 0; };
    h.buildAllRowRecord = [](int) {};
    h.clearSecondaryApplication = [] {};
    h.processComponent = [&](int row, int, int, int)
    {
        processed.push_back(row);
        activeWhileProcessing.push_back(get_local_fids_active(state) == 1);
        // Without the camera's scales the view's marks cannot be looked for.
        EXPECT_FALSE(local_fids_centre_found(state));
        // The abort is raised from inside a row, so that row still finishes and the next one, row
        // 2, is not started.
        if (row == abortAtRow)
            aborted = 1;
        return 0;
    };

    EXPECT_EQ(proc_local_fids_view(state, 0, 0, 1), -1);
    EXPECT_EQ(processed, (std::vector<int>{0, 1}));
    EXPECT_EQ(activeWhileProcessing, (std::vector<bool>{true, true}));
    // The active flag reads 1 while rows are processed and must drop back to 0 even when an abort
    // cuts the view short.
    EXPECT_EQ(get_local_fids_active(state), 0);

    aborted = 0;
    // No row has number -1, so this run is never aborted and reaches all three rows.
    abortAtRow = -1;
    processed.clear();
    EXPECT_EQ(proc_local_fids_view(state, 0, 0, 1), 0);
    EXPECT_EQ(processed, (std::vector<int>{0, 1, 2}));
    view_table = nullptr;
    c_view = 0;
}

} // namespace
