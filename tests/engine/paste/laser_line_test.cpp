// The laser-line check: tolerances, skew and alignment advice, the
// integration time that follows the laser's brightness, the minimum width,
// the measures against an independent oracle (data/laser_line_oracle.py),
// the overlay's layout for both cameras, refused images and the log.

#include "LaserLineFixture.h"

#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Paths.h"
#include "platform/sim/grabber/LaserLineFrame.h"

#include <cmath>
#include <fstream>
#include <sstream>

using namespace lasertest;

namespace
{

// Drives LaserValues against fakes. A check reads the configured tolerances, measures the left,
// middle and right strips and the means between two image rows, then writes its findings to three
// places: the recording display, the shared calibration (minimum width, changed flag) and the
// frame store (integration time, camera model). The tests read all three back. Calibration, store
// and display last for a whole test, so a test that loops over cases must clear the recorded calls
// and set again whatever an earlier case changed.
class LaserLineTest : public ::testing::Test
{
protected:
    pastetest::ScaleGuard scales; // 20 um per row
    CCalPaste calibration;
    FakeLaserFrameStore store;
    LaserRecordingDisplay display;

    // Runs one complete check between the rows first and end and hands back the measures. A null
    // configuration leaves the default tolerances in force. The success of the call is an EXPECT
    // inside, so images that should be refused cannot go through here; those tests call
    // CalculateAndDisplayLaserValues themselves.
    LaserValues Check(const std::vector<unsigned char>& image, int width, int height, int first,
                      int end, const ConfigSectionPtr& config = nullptr)
    {
        LaserValues values(config, calibration, store);
        EXPECT_TRUE(values.CalculateAndDisplayLaserValues(display, first, end, image.data(), width,
                                                          height));
        return values;
    }
};

TEST_F(LaserLineTest, TolerancesComeFromTheCalibrationSection)
{
    struct Case
    {
        const char* section;
        double skew, moderate, width;
    };
    // The second case asks for a moderate tolerance of 1 below a skew tolerance of 2, which would
    // leave no room for a moderate verdict; it comes out as 4. The third shows that equality is
    // allowed: 2 and 2 are kept. A width tolerance that is not given stays at 60 whatever the
    // others are.
    const Case cases[] = {
        {"", 1, 3, 60},
        {"<LaserSkewTolerance>2</LaserSkewTolerance>"
         "<LaserSkewModerateTolerance>1</LaserSkewModerateTolerance>"
         "<LaserWidthTolerance>45</LaserWidthTolerance>",
         2, 4, 45},
        {"<LaserSkewTolerance>2</LaserSkewTolerance>"
         "<LaserSkewModerateTolerance>2</LaserSkewModerateTolerance>",
         2, 2, 60},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // The counter gives each case its own file, t0.xml, t1.xml and so on, so no case can read
        // the section of another.
        LaserValues values(LaserConfig("t" + std::to_string(n++) + ".xml", c.section), calibration,
                           store);
        EXPECT_EQ(values.SkewTolerance(), c.skew) << c.section;
        EXPECT_EQ(values.SkewModerateTolerance(), c.moderate) << c.section;
        EXPECT_EQ(values.WidthTolerance(), c.width) << c.section;
    }
    // No configuration at all: the defaults.
    LaserValues values(nullptr, calibration, store);
    EXPECT_EQ(values.SkewModerateTolerance(), 3);
}

// The skew is the larger of the two terms; its verdict and advice.
TEST_F(LaserLineTest, SkewVerdictAndThumbScrewAdvice)
{
    struct Case
    {
        int left, middle, right;
        double skew;
        const char* verdict;
        int colour;
        const char* advice; // null: parallel
    };
    // The expected skews fit left - middle and right - middle, taking the one of larger magnitude
    // with its sign. 104, 101, 100 gives 3 and -1, so 3; 100, 100, 94 gives 0 and -6, so -6. The
    // verdict goes by magnitude against the default tolerances 1 and 3, both inclusive: 3 is still
    // MODERATE. The advice does not follow the sign of the skew: 2 and 3 are both positive but
    // turn the screw in opposite directions, according to which end of the line is higher in row
    // number.
    const Case cases[] = {
        {100, 101, 103, 2, "(MODERATE)", 4, "Adjust the goniometer thumb screw anti-clockwise "},
        {104, 101, 100, 3, "(MODERATE)", 4, "Adjust the goniometer thumb screw clockwise "},
        {100, 100, 101, 1, "(GOOD)", 2, nullptr}, // equal to the tolerance
        {100, 100, 94, -6, "(BAD)", 1, "Adjust the goniometer thumb screw clockwise "},
    };
    for (const Case& c : cases)
    {
        // The display keeps each call it gets, so without this a verdict drawn for the previous
        // case could satisfy the lookups below.
        display.calls.clear();
        const auto image = StripImage(40, 200, c.left, c.middle, c.right);
        const LaserValues values = Check(image, 40, 200, 80, 120);
        EXPECT_EQ(values.LeftCentroid(), c.left);
        EXPECT_EQ(values.MiddleCentroid(), c.middle);
        EXPECT_EQ(values.RightCentroid(), c.right);
        EXPECT_EQ(values.Skew(), c.skew);
        // The verdict's colour goes with its word: 2 for GOOD, 4 for MODERATE, 1 for BAD. The
        // advice is drawn in 5, or in 2 when the line is parallel.
        const std::string verdict = "text 950,60 " + std::string(c.verdict);
        EXPECT_EQ(display.ColourOf(verdict), c.colour) << verdict;
        if (c.advice)
        {
            EXPECT_EQ(display.ColourOf("text 165,240 Laser line is non-parallel:"), 5);
            EXPECT_EQ(display.ColourOf("text 165,290 " + std::string(c.advice)), 5);
        }
        else
        {
            EXPECT_EQ(display.ColourOf("text 165,240 Laser line is PARALLEL. "), 2);
        }
    }
}

TEST_F(LaserLineTest, IntegrationTimeFollowsTheMeanPeak)
{
    // Peaks of 250 and 252 leave the time alone, while 253 halves it, with 22.5 rounded up to 23.
    // A dark line raises the time by half, 40 to 60, and so does the -1 that stands for no
    // measured peak. The smallest time makes a larger step: 1 goes to 3.
    EXPECT_EQ(LaserValues::FollowIntensity(45, 250), 45);
    EXPECT_EQ(LaserValues::FollowIntensity(45, 252), 45);
    EXPECT_EQ(LaserValues::FollowIntensity(45, 253), 23);
    EXPECT_EQ(LaserValues::FollowIntensity(1, 100), 3);
    EXPECT_EQ(LaserValues::FollowIntensity(40, -1), 60);

    struct Case
    {
        int peak, timeBefore, timeAfter;
        bool changed;
    };
    // One case for each direction: kept at 250, halved at 255 and raised by half at 180. The
    // strips are drawn with a single peak value, so the mean peak must equal it exactly.
    const Case cases[] = {{250, 45, 45, false}, {255, 45, 23, true}, {180, 40, 60, true}};
    calibration.SetAutoIntegrationTime(true);
    for (const Case& c : cases)
    {
        // Set again for each case because a changed time overwrites the minimum. At 1.0 um it lies
        // below the measured width, so the unchanged case shows that a wider line does not raise
        // it.
        calibration.SetLaserMinimumWidth(1.0);
        store.time = c.timeBefore;
        const auto image = StripImage(40, 200, 100, 100, 100, c.peak);
        const LaserValues values = Check(image, 40, 200, 80, 120);
        EXPECT_EQ(values.MeanPeakIntensity(), c.peak);
        EXPECT_EQ(store.time, c.timeAfter) << c.peak;
        EXPECT_EQ(calibration.GetIntegrationTimeChanged(), c.changed) << c.peak;
        // A changed time takes the mean width whatever its value; otherwise
        // a wider line leaves the smaller minimum.
        EXPECT_EQ(calibration.GetLaserMinimumWidth(), c.changed ? values.MeanWidth() : 1.0);
    }
}

// The minimum width belongs to one integration time. Once the time changes, the old minimum no
// longer compares, so the line just measured becomes the new reference and is in focus by
// definition.
TEST_F(LaserLineTest, ChangedTimeMakesTheMeanWidthTheMinimumAndFocusGood)
{
    calibration.SetAutoIntegrationTime(true);
    calibration.SetLaserMinimumWidth(5.0);
    // The tolerance of 500 um keeps this line out of the BAD verdict. GOOD in the first half can
    // then come only from the replaced minimum, and MODERATE in the second only from the kept one.
    LaserValues values(LaserConfig("focus.xml", "<LaserWidthTolerance>500</LaserWidthTolerance>"),
                       calibration, store);
    std::vector<unsigned char> image(64 * 120);
    // A level line centred on row 60 with a peak of 200, dark enough to make the automatic time
    // change.
    kyv::sim::FillLaserLine({60, 8, 200, 0}, image.data(), 64, 120);
    ASSERT_TRUE(values.CalculateAndDisplayLaserValues(display, 40, 80, image.data(), 64, 120));
    EXPECT_TRUE(calibration.GetIntegrationTimeChanged());
    EXPECT_GT(values.MeanWidth(), 5.0);
    EXPECT_EQ(values.MinimumWidth(), values.MeanWidth());
    EXPECT_EQ(calibration.GetLaserMinimumWidth(), values.MeanWidth());
    EXPECT_EQ(display.ColourOf("text 950,110 (GOOD)"), 2);
    EXPECT_EQ(display.ColourOf("text 165,340 Laser line is focused"), 2);

    // Without automatic integration time a wider line keeps the minimum and
    // is MODERATE below the tolerance.
    calibration.SetAutoIntegrationTime(false);
    // 50 um is less than the width of this line, so the line is wider than the minimum and the
    // minimum must stay. Set anew because the first check replaced the 5.0.
    calibration.SetLaserMinimumWidth(50.0);
    display.calls.clear();
    // A fresh object on the same image: the first one already holds its own minimum width from the
    // changed time.
    LaserValues second(LaserConfig("focus.xml", "<LaserWidthTolerance>500</LaserWidthTolerance>"),
                       calibration, store);
    ASSERT_TRUE(second.CalculateAndDisplayLaserValues(display, 40, 80, image.data(), 64, 120));
    EXPECT_FALSE(calibration.GetIntegrationTimeChanged());
    EXPECT_EQ(calibration.GetLaserMinimumWidth(), 50.0);
    EXPECT_EQ(display.ColourOf("text 950,110 (MODERATE)"), 4);
    EXPECT_EQ(
        display.ColourOf("text 165,340 Laser line is unfocused. Move laser up or down to get"), 5);
    EXPECT_EQ(display.ColourOf("text 165,390 to the Min Width."), 5);
}

// A peak of 90 is too low for a strip to count, so centroid and peak keep the -1 that means not
// found. With automatic time on, that -1 is treated as a dark image and 40 becomes 60, which lets
// a laser too faint to measure brighten until it can be. The check itself still succeeds; an image
// without a line is not a refused image.
TEST_F(LaserLineTest, NoStripAboveTheThresholdRaisesTheTimeByHalf)
{
    calibration.SetAutoIntegrationTime(true);
    store.time = 40;
    const auto image = StripImage(40, 200, 100, 100, 100, 90);
    const LaserValues values = Check(image, 40, 200, 80, 120);
    EXPECT_EQ(values.MeanCentroid(), -1);
    EXPECT_EQ(values.MeanPeakIntensity(), -1);
    EXPECT_EQ(store.time, 60);
    EXPECT_TRUE(calibration.GetIntegrationTimeChanged());
}

// Measures of synthetic frames against the oracle's (laser_line_expected.txt).
TEST_F(LaserLineTest, MeasuresMatchTheOracle)
{
    struct Shape
    {
        const char* name;
        int width, height, first, end;
        kyv::sim::LaserLineShape line;
    };
    // The oracle's cases, in its order.
    const Shape shapes[] = {
        {"flat", 64, 120, 40, 80, {60.0, 8.0, 200, 0.0}},
        {"tilted", 101, 160, 50, 110, {70.25, 10.0, 250, 12.0}},
        {"dim", 40, 100, 20, 60, {41.5, 6.0, 90, -3.0}},
        {"thin", 23, 90, 10, 70, {30.0, 3.0, 255, 5.5}},
    };
    std::ifstream in(std::string(LASER_LINE_TEST_DATA) + "/laser_line_expected.txt");
    ASSERT_TRUE(in.is_open());
    for (const Shape& s : shapes)
    {
        std::string name;
        double left, middle, right, stripWidthRows, meanCentroid, meanWidthRows;
        int stripPeak, meanPeak;
        std::size_t strips;
        // The file is read strictly in sequence, one record per shape, so a case added here needs
        // one at the same place in the file. A short or malformed record stops the test at once,
        // and the name check below catches a shifted order before wrong numbers are compared.
        ASSERT_TRUE(in >> name >> left >> middle >> right >> stripWidthRows >> stripPeak >>
                    meanCentroid >> meanPeak >> meanWidthRows >> strips);
        ASSERT_EQ(name, s.name);
        std::vector<unsigned char> image(static_cast<std::size_t>(s.width) * s.height);
        kyv::sim::FillLaserLine(s.line, image.data(), s.width, s.height);
        const LaserValues v = Check(image, s.width, s.height, s.first, s.end);
        EXPECT_NEAR(v.LeftCentroid(), left, 1e-9) << name;
        EXPECT_NEAR(v.MiddleCentroid(), middle, 1e-9) << name;
        EXPECT_NEAR(v.RightCentroid(), right, 1e-9) << name;
        // The oracle works in rows and LaserValues in micrometres, hence the factor of 20 from the
        // scale guard. Peaks and strip counts are whole numbers and must match exactly; the others
        // allow 1e-9.
        EXPECT_NEAR(v.StripWidth(), stripWidthRows * 20, 1e-9) << name;
        EXPECT_EQ(v.StripPeak(), stripPeak) << name;
        EXPECT_NEAR(v.MeanCentroid(), meanCentroid, 1e-9) << name;
        EXPECT_EQ(v.MeanPeakIntensity(), meanPeak) << name;
        EXPECT_NEAR(v.MeanWidth(), meanWidthRows * 20, 1e-9) << name;
        EXPECT_EQ(v.Widths().size(), strips) << name;
    }
}

// One missing strip is enough to void the overlay. Left and middle both lie at row 100, so a skew
// taken from these two alone would be 0 and GOOD; the last check on the verdict makes sure that
// this never appears.
TEST_F(LaserLineTest, InvalidRightStripShowsDashesAndInvalidLaserLine)
{
    const auto image = StripImage(40, 200, 100, 100, -1);
    const LaserValues values = Check(image, 40, 200, 80, 120);
    EXPECT_EQ(values.StripPeak(), -1);
    EXPECT_EQ(values.RightCentroid(), -1);
    // The dashes stand where the strip measures, the skew and the minimum width would be, all in
    // colour 1.
    for (const char* call : {"text 435,60  --", "text 435,110  --", "text 435,160  --",
                             "text 800,60  --", "text 800,110  --"})
        EXPECT_EQ(display.ColourOf(call), 1) << call;
    EXPECT_EQ(display.ColourOf("text 165,240 Invalid Laser Line"), 1);
    EXPECT_EQ(display.ColourOf("text 950,60 (BAD)"), 1);
    EXPECT_EQ(display.ColourOf("text 950,110 (BAD)"), 1);
    EXPECT_FALSE(display.Has("text 950,60 (GOOD)"));
    // The labels are drawn as they are.
    EXPECT_TRUE(display.Has("text 165,60 Centroid (pixel)"));
}

// Panel frame, separators, labels, profile graph and centre marks, for the
// common camera and for the "CAMERA_A402K" layout.
TEST_F(LaserLineTest, OverlayLandsWhereTheLayoutPlacesIt)
{
    struct Case
    {
        int model;
        std::vector<std::string> calls;
    };
    // Lines are thickened by drawing them again one pixel further out, so each shape is listed
    // with its shifted copies, or with the outermost ones. The centre marks follow from the 400 x
    // 1000 image: middle row 500, 32 rows above and below it for the first model (468 and 532),
    // about 35 for the second, at the left edge from column 0 and at the right edge up to column
    // 399.
    const Case cases[] = {
        {1,
         {"size 2", "box 135,30 1145,430", "box 134,29 1146,431", "line 135,220 1145,220",
          "line 135,219 1145,219", "text 165,60 Centroid (pixel)", "text 560,60 Skew (pixel)",
          "text 560,110 Min Width (um)", "text 165,160 Intensity", "text 435,160  200",
          "box 135,160 627,568", "box 134,159 628,569", "line 381,160 381,568",
          "line 382,160 382,568", "line 0,468 20,468", "line 379,467 399,467", "line 0,532 20,532",
          "line 379,533 399,533"}},
        {2,
         {"size 4", "box 245,45 2135,736", "box 242,42 2138,739", "line 245,388 2135,388",
          "line 245,387 2135,387", "line 245,389 2135,389", "text 302,100 Centroid (pixel)",
          "text 1028,100 Skew (pixel)", "text 798,268  200", "line 0,465 36,465",
          "line 363,534 399,534", "line 363,535 399,535", "box 135,160 1119,772",
          "box 133,158 1121,774", "line 626,160 626,772", "line 628,160 628,772"}},
    };
    for (const Case& c : cases)
    {
        store.model = c.model;
        display.calls.clear();
        const auto image = StripImage(400, 1000, 100, 100, 100);
        // The window 80 to 120 gives the graph 41 steps: 41 x 12 = 492 columns from 135 to 627 for
        // the first model, 41 x 24 = 984 up to 1119 for the second. Its height is 408 rows at
        // scale 2 and 612 at scale 3.
        const LaserValues values = Check(image, 400, 1000, 80, 120);
        for (const std::string& call : c.calls)
            EXPECT_TRUE(display.Has(call)) << c.model << ": " << call;
        // The strips' profile graphs (colours 1, 2, 6), each drawn shifted
        // 2 or 5 times; unshifted, the line's row at graph bottom - 200 x
        // intensity scale x 0.8.
        const int scale = c.model == 2 ? 3 : 2;
        const int step = c.model == 2 ? 24 : 12;
        const int bottom = c.model == 2 ? 772 : 568;
        // The line at row 100 lies 20 rows into the window. For the first model that is x = 135 +
        // 20 x 12 = 375 and y = 568 - 200 x 2 x 0.8 = 248; for the second 615 and 292. The blanks
        // around the point keep it from matching inside a longer number, such as 1375,248.
        const std::string peak = " " + std::to_string(135 + 20 * step) + "," +
                                 std::to_string(static_cast<int>(bottom - 200 * scale * 0.8)) + " ";
        int polylines = 0;
        int unshifted = 0;
        for (const std::string& call : display.calls)
            if (call.rfind("poly", 0) == 0)
            {
                ++polylines;
                unshifted += call.find(peak) != std::string::npos ? 1 : 0;
            }
        // Three strips drawn 2 times make 6 polylines, and 5 times make 15. In each set one copy
        // carries no shift, so the exact peak point must turn up three times.
        EXPECT_EQ(polylines, c.model == 2 ? 15 : 6);
        EXPECT_EQ(unshifted, 3);
        for (int colour : {1, 2, 6})
            EXPECT_TRUE(display.Has("colour " + std::to_string(colour)));
        EXPECT_EQ(display.ColourOf("text " + std::string(c.model == 2 ? "1745,100" : "950,60") +
                                   " (GOOD)"),
                  2);
        (void)values;
    }
}

// Below a window ending at row 710 the graph's 408 rows would run past the image's 1000, so it is
// placed above: 690 - 408 = 282. The window of 20 rows gives 21 steps of 12, so the right edge is
// 135 + 252 = 387.
TEST_F(LaserLineTest, GraphGoesAboveALowWindow)
{
    const auto image = StripImage(400, 1000, 700, 700, 700);
    Check(image, 400, 1000, 690, 710);
    // 408 rows high, ending at the window's first row.
    EXPECT_TRUE(display.Has("box 135,282 387,690"));
}

TEST_F(LaserLineTest, ImagesTheStripsDoNotFitAreRefused)
{
    struct Case
    {
        int width, height, first, end;
        bool nullImage;
    };
    // In order: too narrow for the strips, a window starting before row 0, one ending past the
    // last row, one ending before it starts, no image, and an image without rows.
    const Case cases[] = {
        {6, 100, 10, 20, false},  {40, 100, -1, 20, false}, {40, 100, 10, 101, false},
        {40, 100, 30, 20, false}, {40, 100, 10, 20, true},  {40, 0, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        display.calls.clear();
        // Automatic time is on and the pixels are bright, so a check that went ahead would have
        // reason to change the time or the minimum. A refusal must leave both at 40 and 33, unlike
        // an accepted image without a line, which raises the time. The overlay is still drawn, so
        // the operator sees the line reported as invalid.
        calibration.SetAutoIntegrationTime(true);
        calibration.SetLaserMinimumWidth(33.0);
        store.time = 40;
        // Always 100 rows, also for the case of height 0, so the pointer handed over is a real one
        // and the height alone causes the refusal.
        std::vector<unsigned char> image(static_cast<std::size_t>(c.width) * 100, 200);
        LaserValues values(nullptr, calibration, store);
        EXPECT_FALSE(values.CalculateAndDisplayLaserValues(
            display, c.first, c.end, c.nullImage ? nullptr : image.data(), c.width, c.height));
        EXPECT_EQ(display.ColourOf("text 165,240 Invalid Laser Line"), 1) << c.width;
        EXPECT_EQ(display.ColourOf("text 950,60 (BAD)"), 1);
        EXPECT_EQ(store.time, 40);
        EXPECT_EQ(calibration.GetLaserMinimumWidth(), 33.0);
    }
}

TEST_F(LaserLineTest, LogHasOneLinePerStrip)
{
    std::vector<unsigned char> image(64 * 120);
    kyv::sim::FillLaserLine({60, 8, 200, 0}, image.data(), 64, 120);
    const LaserValues values = Check(image, 64, 120, 40, 80);
    const auto path = kyv::paths::ToNative(MakeRootedPath("log\\LaserLine.log"));
    // The folder is made here first, so the test does not rely on an earlier run having left it.
    std::filesystem::create_directories(path.parent_path());
    write_laser_line_log(values);
    std::ifstream in(path);
    ASSERT_TRUE(in.is_open());
    std::string line;
    std::size_t lines = 0;
    while (std::getline(in, line))
    {
        // The line is level and even, so each strip must log the same text, with the peak of 200
        // and the centre row of 60 drawn above.
        EXPECT_EQ(line, "5,200,60") << lines;
        ++lines;
    }
    EXPECT_EQ(lines, values.Widths().size());
    // The fixed count stands beside the comparison with Widths() because two empty results would
    // also agree; 64 columns give 12 strips.
    EXPECT_EQ(lines, 12u);
}

} // namespace
