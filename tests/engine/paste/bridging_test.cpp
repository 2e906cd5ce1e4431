// Bridging boxes beside the pad: a strip between the bridge level (grey 25)
// and the paste threshold (grey 30) joining the deposit to the far end of a
// box is a bridge when it is thicker than the bridge thickness everywhere.
// A contour walk that runs in a circle short of both ends is reported on the
// console ("BRIDGE LOOP ERROR"); the part of the deposit inside the right box
// makes one.

#include "PasteFixture.h"

#include "engine/paste/measure/DepositMeasure.h"
#include "engine/paste/measure/PasteErrors.h"
#include "engine/paste/measure/PasteMeasureSet.h"
#include "engine/results/ResultRecord.h"
#include "support/console/ConsoleCapture.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace pastetest;
namespace col = PasteColumn;

namespace
{
// Deposit cols 40-59, rows 45-54, centroid (49, 49) truncated. Right box:
// cols 56-70, rows 44-53. Down box: cols 39-58, rows 51-65.
enum Strip
{
    kNoStrip,
    kRightStrip,           // rows 47-50 to column 70
    kRightThinStrip,       // rows 47-49: three lines, not above 60 um / 20
    kRightDetached,        // columns 62-70 only
    kDownStrip,            // cols 45-48 to row 65
    kDownThinStrip,        // cols 45-47
    kRightStripShort,      // ends at column 69, short of the far end
    kRightStripAtLevel,    // kRightStrip at the bridge level itself
    kRightStripBelowLevel, // kRightStrip one grey below it
};

struct BridgeOutcome
{
    int bridged;
    int loopErrors; // console lines
};

BridgeOutcome MeasureBridge(Strip strip, int bridgingMode)
{
    PasteWorld world(4.0);
    auto image = MakeImage(100, 100, 20);
    Fill(*image, 40, 45, 59, 54, 70);
    switch (strip)
    {
    case kRightStrip:
        Fill(*image, 60, 47, 70, 50, 27);
        break;
    case kRightThinStrip:
        Fill(*image, 60, 47, 70, 49, 27);
        break;
    case kRightDetached:
        Fill(*image, 62, 47, 70, 50, 27);
        break;
    case kDownStrip:
        Fill(*image, 45, 55, 48, 65, 27);
        break;
    case kDownThinStrip:
        Fill(*image, 45, 55, 47, 65, 27);
        break;
    case kRightStripShort:
        Fill(*image, 60, 47, 69, 50, 27);
        break;
    case kRightStripAtLevel:
        Fill(*image, 60, 47, 70, 50, 25);
        break;
    case kRightStripBelowLevel:
        Fill(*image, 60, 47, 70, 50, 24);
        break;
    case kNoStrip:
        break;
    }
    PasteTypeValues type = NominalPasteType();
    type.bridgingMode = bridgingMode;
    world.types.SetType("pa_test", type);
    PasteMeasureSet measures(world.services, {});
    InspectionLocation loc = NominalLocation();
    ResultRecord out;
    kyv::testing::ConsoleCapture console;
    measure_location(measures, image.get(), nullptr, loc, out, true, 0, 0);
    // The console shows the line feed as a space.
    const std::vector<std::string> printed = console.Lines();
    const auto loopErrors =
        std::count(printed.begin(), printed.end(), "***** BRIDGE LOOP ERROR - " + loc.name + " ");
    EXPECT_EQ(static_cast<std::size_t>(loopErrors), printed.size());
    EXPECT_EQ(measures.Deposit().Values().bridgeLevel, 25);
    EXPECT_EQ(out.Int(col::Area), 1000); // the strip is below the paste threshold
    EXPECT_EQ(out.Int(col::ErrorBits) & kPasteBridging,
              out.Int(col::Bridge) == 1 ? kPasteBridging : 0);
    return {out.Int(col::Bridge), static_cast<int>(loopErrors)};
}

struct BridgeCase
{
    friend void PrintTo(const BridgeCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    Strip strip;
    int mode;
    int bridged;
    int loopErrors;
};

class BridgeTable : public ::testing::TestWithParam<BridgeCase>
{
};

TEST_P(BridgeTable, BridgedAsExpected)
{
    const BridgeCase& c = GetParam();
    const BridgeOutcome outcome = MeasureBridge(c.strip, c.mode);
    EXPECT_EQ(outcome.bridged, c.bridged);
    EXPECT_EQ(outcome.loopErrors, c.loopErrors);
}

// The pad is 400 um wide and 200 um high: mode 4 checks the down box, mode 5
// the right box.
INSTANTIATE_TEST_SUITE_P(
    Strips, BridgeTable,
    ::testing::Values(BridgeCase{"RightStripRightBox", kRightStrip, 1, 1, 0},
                      BridgeCase{"RightStripNotChecked", kRightStrip, 0, 0, 0},
                      BridgeCase{"RightStripDownBox", kRightStrip, 2, 0, 0},
                      BridgeCase{"RightStripAllBoxes", kRightStrip, 3, 1, 0},
                      BridgeCase{"RightStripLongSide", kRightStrip, 4, 0, 0},
                      BridgeCase{"RightStripShortSide", kRightStrip, 5, 1, 0},
                      BridgeCase{"RightThinStrip", kRightThinStrip, 1, 0, 0},
                      BridgeCase{"RightDetachedStrip", kRightDetached, 1, 0, 1},
                      BridgeCase{"RightShortStrip", kRightStripShort, 1, 0, 1},
                      BridgeCase{"RightStripAtLevel", kRightStripAtLevel, 1, 1, 0},
                      BridgeCase{"RightStripBelowLevel", kRightStripBelowLevel, 1, 0, 1},
                      BridgeCase{"DownStripDownBox", kDownStrip, 2, 1, 0},
                      BridgeCase{"DownStripAllBoxes", kDownStrip, 3, 1, 1},
                      BridgeCase{"DownStripLongSide", kDownStrip, 4, 1, 0},
                      BridgeCase{"DownStripShortSide", kDownStrip, 5, 0, 1},
                      BridgeCase{"DownStripRightBox", kDownStrip, 1, 0, 1},
                      BridgeCase{"DownThinStrip", kDownThinStrip, 2, 0, 0},
                      BridgeCase{"NoStrip", kNoStrip, 3, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A square pad gets no box in modes 4 and 5.
TEST(BridgingModes, SquarePadGetsNoOrthogonalBox)
{
    PasteWorld world(4.0);
    auto image = MakeImage(100, 100, 20);
    Fill(*image, 40, 40, 59, 59, 70);
    Fill(*image, 60, 45, 90, 54, 27); // to beyond the far ends
    Fill(*image, 45, 60, 54, 90, 27);
    PasteTypeValues type = NominalPasteType();
    type.upperArea = 1000;
    type.upperVolume = 1000;
    InspectionLocation loc = NominalLocation();
    loc.nominalHeight = 20;
    for (int mode : {3, 4, 5})
    {
        type.bridgingMode = mode;
        world.types.SetType("pa_test", type);
        PasteMeasureSet measures(world.services, {});
        ResultRecord out;
        measure_location(measures, image.get(), nullptr, loc, out, true, 0, 0);
        EXPECT_EQ(out.Int(col::Bridge), mode == 3 ? 1 : 0) << "mode " << mode;
    }
}

// A deposit at the image's right border leaves no room for the right box.
TEST(BridgingModes, NoRoomForTheRightBox)
{
    PasteWorld world(4.0);
    auto image = MakeImage(64, 64, 20);
    Fill(*image, 44, 20, 63, 29, 70);
    PasteTypeValues type = NominalPasteType();
    type.bridgingMode = 1;
    world.types.SetType("pa_test", type);
    PasteMeasureSet measures(world.services, {});
    InspectionLocation loc = NominalLocation();
    loc.nominalWidth = 30; // start column 15 + 53 - 2.5 = 65, beyond 62
    loc.centreX = 53.5;
    loc.centreY = 24.5;
    ResultRecord out;
    testing::internal::CaptureStdout();
    measure_location(measures, image.get(), nullptr, loc, out, true, 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error: No room to place RIGHT bridge box!\n");
    EXPECT_EQ(out.Int(col::Bridge), 0);
}

// The box adjustments widen a box: a strip below the right box (rows 55-58,
// touching the deposit's corner) is no bridge until parameter 124 adds 8
// lines (160 um) and parameter 126 of -4 lines keeps the start row at 44
// (44 - trunc(-4 + 4 - 0.5)).
TEST(BridgingModes, BoxAdjustmentsWidenTheBox)
{
    PasteWorld world(4.0);
    auto image = MakeImage(100, 100, 20);
    Fill(*image, 40, 45, 59, 54, 70);
    Fill(*image, 60, 55, 70, 58, 27);
    PasteTypeValues type = NominalPasteType();
    type.bridgingMode = 1;
    InspectionLocation loc = NominalLocation();
    ResultRecord out;
    for (const bool widened : {false, true})
    {
        type.boxAdjustments[1] = widened ? 160 : 0;
        type.boxAdjustments[3] = widened ? -80 : 0;
        world.types.SetType("pa_test", type);
        PasteMeasureSet measures(world.services, {});
        measure_location(measures, image.get(), nullptr, loc, out, true, 0, 0);
        EXPECT_EQ(out.Int(col::Bridge), widened ? 1 : 0) << "widened " << widened;
    }
}
// The contour walk in a right box 125 long and 103 high may take 100 x 125 =
// 12500 steps. A serpentine of 51 rows, 2 lines apart, runs from the near end
// to the far end, which only its last row reaches; beside its rows 2 and 3 (at
// lines 3 and 4 of the box) a pixel in column 0 lengthens the walk: by 2
// steps beside row 3, to exactly 12500 (a bridge), by 3 beside row 2, to 12501
// (the loop error).
TEST(BridgingContour, TheWalkMayTakeItsStepLimitAndNoStepMore)
{
    constexpr int kBoxX = 120, kBoxY = 48, kLength = 125, kHeight = 103;
    for (const int extraLine : {4, 3})
    {
        SCOPED_TRACE(extraLine);
        PasteWorld world(4.0);
        auto image = MakeImage(300, 200, 20);
        const auto paint = [&](int x0, int y0, int x1, int y1)
        { Fill(*image, kBoxX + x0, kBoxY + y0, kBoxX + x1, kBoxY + y1, 27); };
        for (int row = 0, y = 1; y < kHeight - 1; ++row, y += 2)
        {
            const bool last = y + 2 >= kHeight - 1;
            paint(1, y, last ? kLength - 1 : kLength - 3, y);
            if (!last)
                paint(row % 2 == 0 ? kLength - 3 : 1, y, row % 2 == 0 ? kLength - 3 : 1, y + 2);
        }
        paint(0, 0, 0, 0); // no column is empty, so a span is a bridge
        paint(0, extraLine, 0, extraLine);
        InspectionLocation loc = NominalLocation();
        loc.nominalWidth = 83.4; // a box 1.5 x 83.4 long from column 100 + 83.4 / 4
        loc.nominalHeight = kHeight;
        loc.paste.bridgingMode = 1;
        loc.paste.bridgeThickness = 0;
        DepositMeasure measure(world.services);
        measure.SetImage(image.get());
        measure.SetLocation(&loc);
        kyv::testing::ConsoleCapture console;
        const bool withinLimit = extraLine == 4;
        EXPECT_EQ(measure.CheckBridging(25, 255, 100, 100), withinLimit ? 1 : 0);
        EXPECT_EQ(console.Lines(),
                  withinLimit ? std::vector<std::string>{}
                              : std::vector<std::string>{"***** BRIDGE LOOP ERROR - R1-1 "});
    }
}
} // namespace
