// The result charts drawn from a small board's results: the property
// histograms with their statistics, the offset scatter with its tolerance
// mark, the results graph and the bulls-eye grid, each against its golden
// image; and what the drawings compute beneath the pixels.

#include "ChartsFixture.h"

#include "engine/results/charts/ChartValues.h"
#include "engine/results/charts/OffsetScatter.h"
#include "engine/results/charts/PropertyHistogram.h"
#include "engine/results/charts/ResultCharts.h"
#include "engine/results/charts/StatisticsCaption.h"

#include <cmath>

namespace
{

using kyv::results::PropertyTally;
using kyv::results::TallyProperty;

// Adds nothing to the base; it only gives these tests their own suite name. The members pixels_
// and older_ are inherited.
class ResultCharts : public charts_test::ChartsTest
{
};

TEST_F(ResultCharts, AreaHeightAndVolumeTalliesKeepTheMeasuredWholeLocations)
{
    Commit(Board());
    // Kept: 1p1 to 1p8 (the missing 1p9, the pad 1p9_1 and the dummy 1d1 are
    // not).
    const PropertyTally area = TallyProperty(0, 0, 1, "*");
    // Areas enter the tally divided by ten, hence the 80 below for eight locations: 8050 / 80 =
    // 100.625. Heights are taken as they are: 1014 / 8 = 126.75.
    EXPECT_EQ(area.count, 8);
    EXPECT_NEAR(area.mean, (950 + 1010 + 1100 + 870 + 1320 + 990 + 1050 + 760) / 80.0, 1e-9);
    const PropertyTally height = TallyProperty(6, 0, 1, "*");
    EXPECT_NEAR(height.mean, (120 + 131 + 140 + 110 + 165 + 125 + 128 + 95) / 8.0, 1e-9);
    // The spread is that of a sample: the squares are divided by the count less one, 7 for eight
    // heights.
    double squares = 0;
    for (double v : height.values)
        squares += (v - height.mean) * (v - height.mean);
    EXPECT_NEAR(height.sigma, std::sqrt(squares / 7), 1e-9);
    // Only eight locations were tallied, so 32 cannot be a plain count: the bins hold scaled
    // values.
    EXPECT_EQ(height.bins[static_cast<std::size_t>(kyv::results::PropertyBin(6, 165))], 32);
    EXPECT_EQ(height.largest, 165);
    EXPECT_EQ(height.smallest, 0) << "the smallest starts at 0";

    EXPECT_EQ(TallyProperty(0, 0, 1, "q").count, 0) << "the class filter";
    older_.modeLetter = 'p';
    EXPECT_EQ(TallyProperty(0, 0, 1, "*").count, 8) << "no area of 0 among them";
}

// With one value the count less one is 0, so the sigma has to be given as 0 instead of being
// divided out. The area 950 appears as 95.
TEST_F(ResultCharts, AHistogramOfOneValueHasNoSpread)
{
    Commit({Board()[0]});
    const PropertyTally area = TallyProperty(0, 0, 1, "*");
    EXPECT_EQ(area.count, 1);
    EXPECT_DOUBLE_EQ(area.mean, 95.0);
    EXPECT_EQ(area.sigma, 0.0);
    int bins[kyv::results::kHistogramBuffer];
    EXPECT_EQ(draw_property_histogram(bins, 0, 0, 200, 350, 42, "Area", 1, "*"), 95);
}

TEST_F(ResultCharts, WithoutResultsNothingIsDrawn)
{
    int bins[kyv::results::kHistogramBuffer];
    // A mark left by the caller: the buffer must be cleared even when there is nothing to draw, or
    // old bins would pass for results.
    bins[7] = 99;
    EXPECT_EQ(draw_property_histogram(bins, 0, 0, 200, 350, 42, "Area", 1, "*"), 0);
    EXPECT_EQ(bins[7], 0);
    EXPECT_EQ(std::count(pixels_.begin(), pixels_.end(), 0), kWidth * kHeight);
}

// Area 950 goes to bin 95. The upper edge is uneven: 2005 lands in bin 200, but 2015, whose tenth
// is 201, is brought back to 199. Signed values lie around bin 100, so -30 of property 1 gives 97
// and -250 of property 8 gives 90. Properties 5 and 12 put 500 in bin 0. The largest int must end
// at 199 too, so the scaling must not wrap round to a negative bin.
TEST_F(ResultCharts, BinsAreClampedIntoTheChart)
{
    struct Case
    {
        int property, value, bin;
    };
    const Case cases[] = {
        {0, 950, 95}, {0, -50, 0},   {0, 2005, 200},       {0, 2015, 199}, {1, -30, 97},
        {4, 8, 102},  {6, 150, 100}, {7, 1000, 100},       {8, -250, 90},  {9, 99999999, 199},
        {5, 500, 0},  {12, 500, 0},  {6, 2147483647, 199},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kyv::results::PropertyBin(c.property, c.value), c.bin)
            << "property " << c.property << " value " << c.value;
}

TEST_F(ResultCharts, TheResultsGraphOfAPasteMachineShowsAreaHeightAndVolume)
{
    Commit(Board());
    // The machine name alone changes the charts: the next test commits the same board without
    // setting it and gets the offsets.
    std::snprintf(older_config().machineName, sizeof older_config().machineName, "QM72");
    halvaro_graph();
    EXPECT_TRUE(MatchesGolden("halvaro_qm"));
}

TEST_F(ResultCharts, TheResultsGraphOfOtherMachinesShowsTheOffsets)
{
    Commit(Board());
    halvaro_graph();
    EXPECT_TRUE(MatchesGolden("halvaro_offsets"));
}

// Property 9 holds the Y offsets and 8 the X offsets. With both option bits set, 9 must appear
// under the "X Offset" title with its sign turned. The expected image is built from direct drawing
// calls instead of a golden file.
TEST_F(ResultCharts, SwappedAndReversedOptionsPutTheNegatedYOffsetsUnderXOffset)
{
    Commit(Board());
    older_config().yFirst = 0x4 | 0x8;
    halvaro_graph();
    const std::vector<unsigned char> graph = Pixels();

    // The same two charts drawn by hand: "X Offset" from the Y offsets with
    // their sign reversed, "Y Offset" from the X offsets.
    ClearPixels();
    // These positions repeat the layout of halvaro_graph, so a change there has to be made here as
    // well. The images are compared whole, so the graph may draw nothing besides these two charts.
    const int h = (kHeight - 30) / 3;
    const int d = 2 * h + 15;
    int bins[kyv::results::kHistogramBuffer];
    draw_property_histogram(bins, 9, 0, d, d + 150, 42, "X Offset", -1, "*");
    draw_property_histogram(bins, 8, 0, d - h, d - h + 150, 42, "Y Offset", 1, "*");
    EXPECT_TRUE(graph == Pixels());

    // The control: the same drawing with the sign left alone must differ. If the Y offsets were
    // symmetrical about zero, the comparison above would pass whatever the sign.
    ClearPixels();
    draw_property_histogram(bins, 9, 0, d, d + 150, 42, "X Offset", 1, "*");
    draw_property_histogram(bins, 8, 0, d - h, d - h + 150, 42, "Y Offset", 1, "*");
    EXPECT_FALSE(graph == Pixels()) << "the fixture tells the signs apart";
}

TEST_F(ResultCharts, TheOffsetScatterOfAStencilHasItsToleranceMark)
{
    Commit(Board());
    // The result is compared with the row count of the whole board, not with the number of rows
    // that belong to stA.
    EXPECT_EQ(draw_offset_scatter(200, 60, 400, 300, "stA", 5, 6, 160, 120),
              static_cast<int>(Board().size()));
    EXPECT_TRUE(MatchesGolden("scatter_stA"));
}

TEST_F(ResultCharts, AScatterWithoutPassedValuesDrawsOnlyItsPoints)
{
    older_config().skewValues[1] = 1; // failures left out of the statistics
    // The only record committed is a failed one. It still gives a point, but the statistics have
    // no value to place axes or a mark by.
    Commit({Board()[4]});
    draw_offset_scatter(200, 60, 400, 300, "stA", 5, 6);
    // One failed point in colour 1, no axes (colour 3) and no mark (colour 4).
    EXPECT_GT(std::count(pixels_.begin(), pixels_.end(), 1), 0);
    EXPECT_EQ(std::count(pixels_.begin(), pixels_.end(), 3), 0);
    EXPECT_EQ(std::count(pixels_.begin(), pixels_.end(), 4), 0);
}

// The empty name gets no chart of its own, so there is one chart fewer than names, but at least
// one. In each case here the columns are charts / rows + 1 in whole numbers: 6 charts on 2 rows
// give 4 columns, 99 on 3 rows give 34.
TEST_F(ResultCharts, BullseyeGridsFollowTheStencilCount)
{
    struct Case
    {
        int stencils, charts, rows, columns;
    };
    // The stencil count includes the empty first name.
    const Case cases[] = {{1, 1, 1, 2}, {0, 1, 1, 2}, {2, 1, 1, 2}, {3, 2, 2, 2},
                          {4, 3, 2, 2}, {7, 6, 2, 4}, {8, 7, 3, 3}, {100, 99, 3, 34}};
    for (const Case& c : cases)
    {
        const kyv::results::BullseyeGrid grid = kyv::results::BullseyeGridFor(c.stencils);
        EXPECT_EQ(grid.charts, c.charts) << c.stencils;
        EXPECT_EQ(grid.rows, c.rows) << c.stencils;
        EXPECT_EQ(grid.columns, c.columns) << c.stencils;
    }
}

TEST_F(ResultCharts, TheBullseyeGridDrawsEveryStencilWithItsProcessWindow)
{
    Commit(Board());
    // The file gives stA the same 160 and 120 that the scatter test passes as arguments. It must
    // exist before the drawing call, which takes no window itself.
    WriteWorkingFile("machines.pws", "machine stA 160 120 0 0 0 0 0 0\n");
    EXPECT_EQ(draw_bullseye_charts(), 2);
    EXPECT_TRUE(MatchesGolden("bullseye_two_stencils"));
}

TEST_F(ResultCharts, ABoardWithoutStencilsGetsOneChart)
{
    std::vector<ChartRow> rows = Board();
    // With each feeder blank the list holds just the empty name, and a count of 1 still gives one
    // chart.
    for (ChartRow& row : rows)
        row.feeder = "";
    Commit(rows);
    EXPECT_EQ(draw_bullseye_charts(), 1);
    // The grey of the grid around one chart of all locations.
    EXPECT_GT(std::count(pixels_.begin(), pixels_.end(), 127), kWidth * kHeight / 2);
    EXPECT_GT(std::count(pixels_.begin(), pixels_.end(), 2), 0) << "passed points drawn";
}

// 10, 20 and 30 have mean 20 and sample deviation 10. With a window of 120, half of it is 60, so
// the capability is (60 - 20) / (3 * 10) = 1.33; a window of 0 leaves it out. With skewValues[1]
// set the caption gives the range 30 - 10 = 20 instead, and no capability even with a window.
TEST_F(ResultCharts, CaptionsGiveMeanSpreadAndCapability)
{
    const int values[] = {10, 20, 30};
    EXPECT_EQ(draw_statistics_caption(values, 3, "X", 100, 40, 0), "    X Mean  20.0  S 10.0");
    EXPECT_EQ(draw_statistics_caption(values, 3, "Y", 100, 40, 120),
              "    Y Mean  20.0  S 10.0 CpK 1.33");
    older_config().skewValues[1] = 1;
    EXPECT_EQ(draw_statistics_caption(values, 3, "X", 100, 40, 120), "    X Mean   20  Ra   20");
    EXPECT_EQ(draw_statistics_caption(nullptr, 0, "X", 100, 40, 0), "    X Mean    0  Ra    0");
}

// The range caption takes at most 10 values; 11 get the deviation.
TEST_F(ResultCharts, TheRangeCaptionTakesTenValuesAndNotEleven)
{
    older_config().skewValues[1] = 1;
    // All eleven still have mean 20, and their squared distances add up to 600. Divided by 10 and
    // rooted this gives 7.7, so the caption has gone back to the deviation although the range
    // option is still set.
    const int values[] = {10, 20, 30, 10, 20, 30, 10, 20, 30, 20, 20};
    EXPECT_EQ(draw_statistics_caption(values, 10, "X", 100, 40, 0), "    X Mean   20  Ra   20");
    EXPECT_EQ(draw_statistics_caption(values, 11, "X", 100, 40, 0), "    X Mean  20.0  S  7.7");
}

TEST(ChartValues, SmallBinsFeederMachinesAndCapability)
{
    int values[] = {0, 5, 39, 40, 41, -3};
    // Values below 40 are doubled and those from 40 on stay: 39 becomes 78 while 40 remains 40.
    // Negative values count as small.
    scale_small_values(values, 6, 40, 2);
    EXPECT_EQ(std::vector<int>(values, values + 6), (std::vector<int>{0, 10, 78, 40, 41, -6}));

    std::string machine;
    // The machine is the part before the hyphen, and its length is returned. Without a hyphen the
    // name is cut to the given 14 characters; a negative limit gives an empty name.
    EXPECT_EQ(get_feeder_machine("PM1-F7", machine, 14), 3);
    EXPECT_EQ(machine, "PM1");
    get_feeder_machine("NOFEEDERPARTATALL", machine, 14);
    EXPECT_EQ(machine, "NOFEEDERPARTAT");
    get_feeder_machine("-F7", machine, 14);
    EXPECT_EQ(machine, "");
    get_feeder_machine("PM1-F7", machine, -5);
    EXPECT_EQ(machine, "");

    EXPECT_NEAR(cpk_of_mean_sigma(0, 10, 60), 0.999, 1e-9);
    // Half the window less the mean, over three sigma: (30 - 15) / 30 = 0.5. At mean 0 the
    // quotient would be 1, but the result is 0.999, so an exact comparison with 1 would fail.
    EXPECT_NEAR(cpk_of_mean_sigma(15, 10, 60), 0.5, 1e-9);
    EXPECT_NEAR(cpk_of_mean_sigma(0, 0, 60), 60 / 6.0 * 0.999, 1e-9) << "sigma 0 counts as 1";
    EXPECT_EQ(cpk_of_mean_sigma(5, 10, 0), 0.0) << "no window";
}

} // namespace
