// The report replay: which reports it shows in which order, how numbers
// wrap at the configured maximum, how it ends without reports or on a stop
// request; and one pass over report files written by the end of a board.

#include "ChartsFixture.h"

#include "engine/results/charts/WindChartReplay.h"
#include "engine/results/legacy/files/RepFile.h"
#include "engine/results/legacy/module/StoreAccess.h"

#include <set>

namespace
{

using kyv::results::ReplayReports;
using kyv::results::ReplaySteps;

// Reports that exist by number; what was read, drawn and paused.
struct ReplayWorld
{
    std::set<int> reports;
    int stopAfterReads = -1; // the stop request arrives with this read
    std::vector<int> reads;
    std::vector<int> shown;
    int pauses = 0;

    ReplaySteps Steps()
    {
        ReplaySteps steps;
        steps.read = [this](int n)
        {
            reads.push_back(n);
            return reports.count(n) > 0;
        };
        steps.draw = [this](int n) { shown.push_back(n); };
        steps.stopRequested = [this]
        { return stopAfterReads >= 0 && static_cast<int>(reads.size()) >= stopAfterReads; };
        steps.pause = [this] { ++pauses; };
        return steps;
    }
};

TEST(WindChartReplay, NumbersWrapAtTheConfiguredMaximum)
{
    struct Case
    {
        int first, count, maximum;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {511, 3, 512, {511, 512, 1}},
        {999, 3, 1000, {999, 1000, 1}},
        {513, 2, 512, {1, 2}},
        {0, 2, 512, {1, 2}},
        {5, 0, 512, {}},
    };
    for (const Case& c : cases)
    {
        ReplayWorld world;
        for (int n = 1; n <= c.maximum; ++n)
            world.reports.insert(n);
        EXPECT_EQ(ReplayReports(c.first, c.count, c.maximum, world.Steps()), 0);
        EXPECT_EQ(world.shown, c.shown) << c.first << " of " << c.maximum;
        EXPECT_EQ(world.pauses, std::max(c.count - 1, 0)) << "a pause between boards";
    }
}

TEST(WindChartReplay, NumbersWithoutAReportArePassedOver)
{
    ReplayWorld world;
    world.reports = {3, 7};
    EXPECT_EQ(ReplayReports(2, 3, 512, world.Steps()), 0);
    EXPECT_EQ(world.shown, (std::vector<int>{3, 7, 3}));
}

TEST(WindChartReplay, WithoutReportsThePassEndsAfterOneRound)
{
    ReplayWorld world;
    EXPECT_EQ(ReplayReports(40, 5, 512, world.Steps()), 0);
    EXPECT_EQ(world.reads.size(), 512u);
    EXPECT_TRUE(world.shown.empty());
}

TEST(WindChartReplay, AStopRequestEndsThePassAfterTheDrawing)
{
    ReplayWorld world;
    world.reports = {1, 2, 3, 4};
    world.stopAfterReads = 2;
    EXPECT_EQ(ReplayReports(1, 4, 512, world.Steps()), 1);
    EXPECT_EQ(world.shown, (std::vector<int>{1, 2}));
    EXPECT_EQ(world.pauses, 1);

    ReplayWorld none;
    none.stopAfterReads = 3;
    EXPECT_EQ(ReplayReports(1, 4, 512, none.Steps()), 1);
    EXPECT_EQ(none.reads.size(), 3u) << "the search for a report stops as well";
    EXPECT_TRUE(none.shown.empty());
}

class WindChartFiles : public charts_test::ChartsTest
{
};

TEST_F(WindChartFiles, APassReadsTheReportsBackAndDrawsTheirNames)
{
    Commit(Board());
    const int written = save_offset_report("rep/zqx512.rep", "w", 0);
    ASSERT_GT(written, 0);
    // Report 001 holds the board with its first area changed.
    TheResultsStore()->Clear();
    std::vector<ChartRow> changed = Board();
    changed[0].area = 777;
    Commit(changed);
    ASSERT_EQ(save_offset_report("rep/zqx001.rep", "w", 0), written);
    changed[0].area = 555;
    TheResultsStore()->Clear();
    Commit(changed);

    EXPECT_EQ(animate_wind_chart(512, 2, 0), 0);
    EXPECT_EQ(kyv::results::IntOf(kyv::results::CommittedRecords().at(0), OlderColumn::Presence),
              777)
        << "the last report shown is the last read back";
    int ink = 0; // the report name under the chart
    for (int y = 280; y < 296; ++y)
        for (int x = 30; x < 30 + 8 * 14; ++x)
            ink += pixels_[static_cast<std::size_t>(y * kWidth + x)] != 0;
    EXPECT_GT(ink, 40);
}

TEST_F(WindChartFiles, APassOverAFolderWithoutReportsEnds)
{
    older_config().maxReportFiles = 1000;
    EXPECT_EQ(animate_wind_chart(999, 3, 0), 0);
}

} // namespace
