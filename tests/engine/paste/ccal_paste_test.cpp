// The height calibration: configuration limits, collecting pins, finishing a
// run with its acceptance test and safe values.

#include "PasteFixture.h"

#include <cmath>
#include <numbers>
#include <thread>

using namespace pastetest;

namespace
{

// P = 2000 um per 100 pixels and S = 4: G = 20 tan(angle) / 4 = 5 tan(angle).
class HeightCalibration : public ::testing::Test
{
protected:
    // The scales are set up before the calibration and outlive it, because its starting values
    // already depend on them.
    ScaleGuard scales;
    CCalPaste cal;
};

TEST_F(HeightCalibration, StartsFromTheNominalAngle)
{
    EXPECT_DOUBLE_EQ(cal.GetLaserAngle(), std::numbers::pi / 3);
    EXPECT_NEAR(cal.GetGreyToHeight(), 5 * std::tan(std::numbers::pi / 3), 1e-12);
    // 2000 x 1.732 x 64 / 400 = 554.26, cut to 554. This is a quarter of the height range of 2217.
    EXPECT_EQ(cal.GetLaserBottomOffset(),
              static_cast<int>(2000 * std::tan(std::numbers::pi / 3) * 64 / 400));
    EXPECT_DOUBLE_EQ(cal.GreyToHeight(0), 0.0);
    EXPECT_DOUBLE_EQ(cal.GreyToHeight(10), 10 * cal.GetGreyToHeight());
}

TEST_F(HeightCalibration, ConfigurationValuesOutOfRangeAreReplaced)
{
    CalibrationSettings s;
    s.nominalLaserAngle = 95;
    s.laserAngleTolerance = -3;
    s.nominalScanSenseYCorrection = -2;
    s.scanSenseYCorrectionTolerance = -1;
    // This is the one valid value in the set: 25 hundredths become a limit of 0.25. The others
    // fall back to angle 60, tolerance 1, correction 4 with tolerance 2, and one inspection.
    s.greyToHeightRangeBy100 = 25;
    s.numberOfInspections = 0;
    cal.Initialise(s);
    EXPECT_DOUBLE_EQ(cal.GetNominalLaserAngle(), 60);
    EXPECT_DOUBLE_EQ(cal.GetMinimumAngle(), 59);
    EXPECT_DOUBLE_EQ(cal.GetMaximumAngle(), 61);
    EXPECT_DOUBLE_EQ(cal.GetNominalScanSenseYCorrection(), 4);
    EXPECT_DOUBLE_EQ(cal.GetScanSenseYCorrectionTolerance(), 2);
    EXPECT_DOUBLE_EQ(cal.GetGreyToHeightRangeLimit(), 0.25);
    EXPECT_EQ(cal.GetNumberOfInspections(), 1);
    // A negative limit is replaced by the default 0.5, not by the 0.25 that was in force.
    s.greyToHeightRangeBy100 = -10;
    cal.Initialise(s);
    EXPECT_DOUBLE_EQ(cal.GetGreyToHeightRangeLimit(), 0.5);
    cal.Initialise(std::nullopt); // no section: nothing changes
    EXPECT_DOUBLE_EQ(cal.GetGreyToHeightRangeLimit(), 0.5);
}

TEST_F(HeightCalibration, GoodRunTakesTheMeanRatio)
{
    cal.Initialise(CalibrationSettings{});
    // H/G of 8.5, 8.7 and 8.8: G = 8.6667, angle atan(G / 5) = 60.02 degrees.
    cal.AddMeasurement("P1", "ca_1", 20, 170, 0.5, true);
    cal.AddMeasurement("P2", "ca_1", 20, 174, 0.5, true);
    cal.AddMeasurement("P3", "ca_1", 10, 88, 0.5, true);
    cal.CountInspection();
    cal.CountInspection(); // 2 x N with N = 1
    // The result is the mean of the single ratios, 8.6667. Dividing the summed heights by the
    // summed greys would give 432 / 50 = 8.64. The range of 0.3 stays below the limit of 0.5.
    const double g = (8.5 + 8.7 + 8.8) / 3;
    EXPECT_NEAR(cal.GetGreyToHeight(), g, 1e-12);
    EXPECT_NEAR(cal.GetLaserAngle(), std::atan(g * 4 / 20), 1e-12);
    EXPECT_EQ(cal.GetResultText(), " GOOD");
    EXPECT_EQ(cal.GetPinCount(), 0); // statistics reset for the next run
    EXPECT_EQ(cal.GetInspectionCount(), 0);
    // The Y values average 0.5, and the global correction takes that mean with the opposite sign.
    EXPECT_DOUBLE_EQ(cal.GetYCorrectionGlobal(), -0.5);
}

TEST_F(HeightCalibration, RangeTooLargeFallsBackToTheNominalAngle)
{
    cal.Initialise(CalibrationSettings{});
    cal.AddMeasurement("P1", "ca_1", 20, 170, 0, true); // 8.5
    cal.AddMeasurement("P2", "ca_1", 20, 182, 0, true); // 9.1, range 0.6
    // The mean ratio 8.8 means atan(1.76) = 60.4 degrees, inside 59 to 61, so the range of 0.6
    // against the limit of 0.5 is the only reason for the fallback.
    cal.FinishCalibration();
    EXPECT_DOUBLE_EQ(cal.GetLaserAngle(), 60 * std::numbers::pi / 180);
    EXPECT_NEAR(cal.GetGreyToHeight(), 5 * std::tan(std::numbers::pi / 3), 1e-12);
    bool rangeFailed = false, angleFailed = true;
    std::string rangeText, angleText;
    cal.GetCheckFailures(rangeFailed, rangeText, angleFailed, angleText);
    EXPECT_TRUE(rangeFailed);
    EXPECT_EQ(rangeText, "H/G Range (um/grey)   = 0.6\n");
    EXPECT_FALSE(angleFailed);
    EXPECT_EQ(cal.GetResultText(), " BAD");
}

TEST_F(HeightCalibration, RunWithoutPinsKeepsItsCorrections)
{
    cal.Initialise(CalibrationSettings{});
    // A negative-sense measurement creates no pin, so there is no ratio to average. The run must
    // end at the nominal angle without a NaN, and the 0.8 must not reach either correction.
    cal.AddMeasurement("P1", "ca_1", 20, 174, 0.8, false); // negative sense only
    cal.FinishCalibration();
    EXPECT_DOUBLE_EQ(cal.GetLaserAngle(), 60 * std::numbers::pi / 180);
    EXPECT_DOUBLE_EQ(cal.GetYCorrectionNegative(), 0.0);
    EXPECT_DOUBLE_EQ(cal.GetYCorrectionGlobal(), 0.0);
    EXPECT_FALSE(std::isnan(cal.GetGreyToHeight()));
}

TEST_F(HeightCalibration, FinishesAtTwiceTheNumberOfInspections)
{
    CalibrationSettings s;
    s.numberOfInspections = 2;
    cal.Initialise(s);
    cal.AddMeasurement("P1", "ca_1", 20, 170, 0, true);
    // Three inspections are one short of 2 x 2: the pin is still held and there is no verdict yet.
    for (int i = 0; i < 3; ++i)
        cal.CountInspection();
    EXPECT_EQ(cal.GetPinCount(), 1);
    EXPECT_EQ(cal.GetResultText(), "");
    cal.CountInspection();
    EXPECT_EQ(cal.GetPinCount(), 0);
    EXPECT_NE(cal.GetResultText(), "");
}

TEST_F(HeightCalibration, MeasurementsBuildPinRecords)
{
    CalibrationSettings s;
    s.numberOfInspections = 2;
    cal.Initialise(s);
    cal.AddMeasurement("P1", "ca_1", 20, 170, 1.0, false);
    EXPECT_EQ(cal.GetPinCount(), 0); // the negative sense only adds to its Y sum
    cal.AddMeasurement("P1", "ca_1", 20, 170, 0.4, true);
    // With N = 2 each measurement adds half of its values: grey 10 + 11 = 21, height 85 + 88 =
    // 173.
    cal.AddMeasurement("P1", "ca_1", 22, 176, 0.4, true);
    cal.AddMeasurement("P2", "ca_2", 10, 90, 0.0, true);
    const std::vector<CalPastePin> pins = cal.GetPins();
    ASSERT_EQ(pins.size(), 2u);
    EXPECT_DOUBLE_EQ(pins[0].greySum, 21.0);
    EXPECT_DOUBLE_EQ(pins[0].heightSum, 173.0);
    EXPECT_EQ(pins[1].typeName, "ca_2");
    // The extremes come from single measurements, 176 / 22 = 8 and 90 / 10 = 9. The averaged P1
    // would give 173 / 21 = 8.24.
    EXPECT_DOUBLE_EQ(cal.GetMinimumHG(), 8.0);
    EXPECT_DOUBLE_EQ(cal.GetMaximumHG(), 9.0);
    EXPECT_DOUBLE_EQ(cal.GetHGSum(), (8.5 + 8.0 + 9.0) / 2);
}

// A grey level of 0 adds 1.0 to the pin's grey sum but no ratio.
TEST_F(HeightCalibration, GreyZeroTakesNoPartInTheRatios)
{
    cal.AddMeasurement("P1", "ca_1", 0, 170, 0, true);
    EXPECT_EQ(cal.GetPinCount(), 1);
    EXPECT_DOUBLE_EQ(cal.GetPins()[0].greySum, 1.0);
    EXPECT_DOUBLE_EQ(cal.GetHGSum(), 0.0);
    // 0 and 1000 are the starting values of the maximum and minimum, still untouched because no
    // ratio was formed.
    EXPECT_DOUBLE_EQ(cal.GetMaximumHG(), 0.0);
    EXPECT_DOUBLE_EQ(cal.GetMinimumHG(), 1000.0);

    // Nor does the pin count in the mean: two pins at H/G 4.0 give G = 4.0.
    cal.AddMeasurement("P2", "ca_1", 10, 40, 0, true);
    cal.AddMeasurement("P3", "ca_1", 20, 80, 0, true);
    // The ratio sum of 8 is divided by the two pins that have a ratio; counting P1 as well would
    // give 2.67. The angle is about 38.7 degrees, far outside the limits, yet it stands, because
    // computing alone applies no acceptance test.
    cal.ComputeGreyToHeightAndAngle();
    EXPECT_DOUBLE_EQ(cal.GetGreyToHeight(), 4.0);
    EXPECT_DOUBLE_EQ(cal.GetLaserAngle(), std::atan(4.0 * 4 / 20));
}

TEST_F(HeightCalibration, AtMostAThousandPins)
{
    for (int i = 0; i < CCalPaste::kMaxPins; ++i)
        ASSERT_TRUE(cal.AddMeasurement("P" + std::to_string(i), "ca_1", 20, 170, 0, true));
    // The refused pin has a ratio of 999 / 20 = 49.95, so the maximum of 8.5 below shows that it
    // left no trace in the statistics.
    EXPECT_FALSE(cal.AddMeasurement("P-extra", "ca_1", 20, 999, 0, true));
    EXPECT_EQ(cal.GetPinCount(), CCalPaste::kMaxPins);
    EXPECT_DOUBLE_EQ(cal.GetMaximumHG(), 8.5);
    EXPECT_TRUE(cal.AddMeasurement("P7", "ca_1", 20, 170, 0, true)); // known pins still count
}

TEST_F(HeightCalibration, BottomOffsetOutsideTheRangeIsReplaced)
{
    const int range = cal.GetHeightRange();
    EXPECT_EQ(range, static_cast<int>(2000 * std::tan(std::numbers::pi / 3) * 64 * 0.01));
    // Both values lie one step outside 0 to 2217, and both are replaced by 2217 / 4, cut to 554.
    for (int offset : {range + 1, -1})
    {
        cal.SetLaserBottomOffset(offset);
        EXPECT_EQ(cal.GetLaserBottomOffset(), static_cast<int>(range / 4.0)) << offset;
    }
    cal.SetLaserBottomOffset(100);
    EXPECT_EQ(cal.GetLaserBottomOffset(), 100);
    EXPECT_TRUE(cal.IsLaserBottomOffsetSet());
}

// Inspector threads add measurements at once; nothing is lost.
TEST_F(HeightCalibration, MeasurementsFromSeveralThreads)
{
    CalibrationSettings s;
    // N = 100 matches the loop count, so each thread's 100 shares of 0.085 add up to one full
    // ratio of 8.5.
    s.numberOfInspections = 100;
    cal.Initialise(s);
    std::vector<std::thread> threads;
    // Each thread has its own pin name, but all of them add to the same pin list and ratio sum.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [this, t]
            {
                for (int i = 0; i < 100; ++i)
                    cal.AddMeasurement("P" + std::to_string(t), "ca_1", 10, 85, 0, true);
            });
    // All threads must be joined before the totals are read, or the checks would run against a sum
    // still growing.
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(cal.GetPinCount(), 4);
    // The tolerance covers the rounding of 400 small additions; a single lost one would be 0.085
    // off.
    EXPECT_NEAR(cal.GetHGSum(), 4 * 8.5, 1e-9);
}
} // namespace
