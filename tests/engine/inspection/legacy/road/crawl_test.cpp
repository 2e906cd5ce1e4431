// The single-component crawl: each step moves the box and inspects it once,
// the samples and statistics follow the steps, everything is put back, and a
// crawl of no steps writes only its header.

#include "RoadFixture.h"
#include "support/console/ConsoleCapture.h"

#include <gmock/gmock.h>

#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/engtests/CrawlTest.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"

#include <fstream>
#include <sstream>
#include <string>

namespace
{

// Runs the repeatability crawl on one small component and follows each step through a registered
// algorithm. That algorithm notes the left edge of the box it is given and returns it as the
// presence, so box movement shows up directly in the samples and the statistics. SetUp makes c10
// current, because the crawl starts from the current component. Results are read from the sample
// store, the console and the journal file.
class CrawlTest : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        LoadLibrary("DEVICE c1\nSEARCH 100 100\n\n");
        register_component_algorithm("Chip", "c",
                                     [this](const AlgEntryCall& call, AlgResults& r)
                                     {
                                         boxes.push_back(call.x1);
                                         r[0] = call.x1; // the presence follows the box
                                         return 1;
                                     });
        // A view of 1280 x 960 microns at the fixture's 10 microns a pixel.
        savedViewSize_ = {view_size[0], view_size[1]};
        // At 10 microns a pixel this makes 128 x 96 pixels. The sizes are global, hence the saved
        // copy that TearDown puts back.
        view_size[0] = 1280;
        view_size[1] = 960;
        const int view = AddView(10000, 10000);
        AddRow(view, "c10", "c1", -50, -50, 50, 50);
        ASSERT_EQ(goto_device("c10", 1), 1);
    }
    void TearDown() override
    {
        // The registered function holds a pointer to this fixture, so it must be gone before the
        // fixture is destroyed.
        remove_component_algorithm("Chip");
        view_size[0] = savedViewSize_.first;
        view_size[1] = savedViewSize_.second;
        RoadFixture::TearDown();
    }
    static std::string Journal()
    {
        // The journal is read whole, and the tests search it for a passage, so other text in it
        // does no harm.
        std::ifstream in("multi_test.txt");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<int> boxes;
    std::pair<int, int> savedViewSize_;
};

TEST_F(CrawlTest, EachStepMovesTheBoxAndEverythingIsPutBack)
{
    CrawlParams p;
    p.rx = 3;
    p.deltaX = 1;
    p.count = 4;
    p.vx = 50; // held to 20
    // A copy, not a reference: the crawl changes the current component while it runs, and a
    // reference would compare it with itself.
    const CurrentComponent before = scan_context().road.component;
    const int viewX = view_table[0].x;
    kyv::testing::ConsoleCapture printed;
    EXPECT_EQ(single_component_repeatability_test(p), 0);
    // The search box follows the box's centre: 3 pixels a step.
    ASSERT_EQ(boxes.size(), 4u);
    // With b as the first left edge the steps give b, b + 3, b + 6 and b + 9.
    for (std::size_t d = 0; d < boxes.size(); ++d)
        EXPECT_EQ(boxes[d], boxes[0] + 3 * static_cast<int>(d)) << d;
    ASSERT_EQ(crawl_sample_count(), 4);
    for (int d = 0; d < 4; ++d)
        EXPECT_EQ(crawl_samples()[d].values[0], boxes[static_cast<std::size_t>(d)]) << d;
    const CurrentComponent& after = scan_context().road.component;
    EXPECT_EQ(after.x1, before.x1);
    EXPECT_EQ(after.x2, before.x2);
    EXPECT_EQ(view_table[0].x, viewX);
    EXPECT_EQ(get_repeatability_test_mode(), 0);
    // Presence: the mean of four boxes 3 apart; its span 9.
    char means[32];
    // The offsets 0, 3, 6 and 9 add up to 18, so the sum is 4 * b + 18. Integer division drops the
    // half: for b = 59 it is 254 / 4 = 63.
    std::snprintf(means, sizeof means, "Means: %4d ", (4 * boxes[0] + 18) / 4);
    EXPECT_THAT(printed.Lines(), testing::Contains(testing::StartsWith(means)));
    EXPECT_THAT(printed.Lines(), testing::Contains(testing::StartsWith("Spans:    9 ")));
    EXPECT_THAT(Journal(), testing::HasSubstr("Count=  4, Jump= 0, Snaps= 1, Single= 0\n"));
}

TEST_F(CrawlTest, ACrawlOfNoStepsWritesItsHeaderAndEmptyStatistics)
{
    CrawlParams p;
    p.count = 0;
    kyv::testing::ConsoleCapture printed;
    EXPECT_EQ(single_component_repeatability_test(p), 0);
    // With no steps the algorithm is never called, and the means are still printed, as zeros.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(crawl_sample_count(), 0);
    EXPECT_THAT(Journal(), testing::HasSubstr("c10 Fx,y =   0   0, Rxy=   0   0, Vxy=   0   0\n"
                                              "Count=  0, Jump= 0, Snaps= 1, Single= 0\n"
                                              "Delta_x =   0 Delta_y =   0\n"));
    EXPECT_THAT(printed.Lines(),
                testing::Contains(testing::StartsWith("Means:    0    0    0    0    0")));
}

TEST_F(CrawlTest, ParametersAreHeldToTheirLimits)
{
    CrawlParams p;
    p.fx = 5000;
    p.rx = -3;
    p.count = 99;
    p.viewOffsetFlags = 70;
    p.snaps = 0;
    p.angleStep = -1;
    // Returns a corrected copy; p keeps its values, which is why the second call below still sees
    // flags of 70.
    const CrawlParams held = crawl_params_in_limits(p, false);
    EXPECT_EQ(held.fx, 1000);
    EXPECT_EQ(held.rx, 0);
    EXPECT_EQ(held.count, kCrawlMaxSamples);
    EXPECT_EQ(held.viewOffsetFlags, 0);
    // The second argument decides whether flags of 70 are kept or dropped to 0.
    EXPECT_EQ(crawl_params_in_limits(p, true).viewOffsetFlags, 70);
    EXPECT_EQ(held.snaps, 1);
    EXPECT_EQ(held.angleStep, 0);
    // Negative angle steps do not all become zero: -1 gives 0, but -45 is held at -30.
    p.angleStep = -45;
    EXPECT_EQ(crawl_params_in_limits(p, false).angleStep, -30);
}

} // namespace
