// The height under a profile point from the laser line in its frame, the
// fallbacks to the nominal row, and where the measured height goes.

#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/acquisition/profile/ComputedProfile.h"
#include "engine/acquisition/profile/LaserHeight.h"
#include "engine/acquisition/profile/LaserNominalRow.h"
#include "engine/frame/log/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr int kSnapWidth = 128;
constexpr int kHeight = 100;

struct Frames
{
    // A frame with full bright rows and, optionally, a short bright stretch.
    void Bright(std::vector<int> rows, int shortRow = -1)
    {
        pixels.assign(std::size_t(kSnapWidth) * kHeight, 0);
        for (int r : rows)
            std::fill_n(pixels.begin() + std::ptrdiff_t(r) * kSnapWidth, kSnapWidth, 250);
        if (shortRow >= 0)
            std::fill_n(pixels.begin() + std::ptrdiff_t(shortRow) * kSnapWidth, 32, 250);
    }
    std::function<bool()> Snap()
    {
        return [this]
        {
            ++snaps;
            return snapWorks;
        };
    }
    std::function<ProfileFrame()> Frame()
    {
        return [this] { return ProfileFrame{pixels.data(), kSnapWidth, kHeight}; };
    }
    std::vector<unsigned char> pixels;
    int snaps = 0;
    bool snapWorks = true;
};

// 45 degrees, 10 microns per pixel: one row is 10 microns of height.
LaserHeightSettings Settings(int meanModeLimit = 300)
{
    LaserHeightSettings settings;
    settings.laserAngle = std::atan(1.0);
    settings.yPixelMicrons = 10;
    settings.nominalRow = 70.6;
    settings.nominalLineMeanModeDiff = meanModeLimit;
    return settings;
}

std::string LogText()
{
    std::ostringstream text;
    WriteLogHistory(text);
    return text.str();
}

TEST(LaserHeight, BrightRowsGiveTheirHeights)
{
    struct Case
    {
        int row;
        double z; // window bottom 99, bottom offset 200
    };
    for (const Case c : {Case{60, 200 - 390}, Case{30, 200 - 690}, Case{89, 100}})
    {
        SCOPED_TRACE(c.row);
        Frames frames;
        frames.Bright({c.row});
        const LaserRowMeasurement m = MeasureLaserRow(frames.Snap(), frames.Frame(), Settings());
        EXPECT_TRUE(m.measured);
        EXPECT_DOUBLE_EQ(m.row, c.row);
        EXPECT_EQ(m.snaps, 1);
        EXPECT_NEAR(LaserHeightAtRow(m.row, 99, Settings(), 200), c.z, 1e-9);
    }
}

TEST(LaserHeight, ALineFarFromItsBusiestRowTakesTheBusiestRow)
{
    // Row 40 across, row 80 over 32 columns: mean 45.04, busiest 40.
    Frames frames;
    frames.Bright({40}, 80);
    const LaserRowMeasurement strict = MeasureLaserRow(frames.Snap(), frames.Frame(), Settings(30));
    EXPECT_EQ(strict.busiestRow, 40);
    EXPECT_NEAR(strict.meanRow, (32 * 60 + 95 * 40) / 127.0, 1e-9);
    EXPECT_DOUBLE_EQ(strict.row, 40); // limit 3 rows < 5
    const LaserRowMeasurement loose = MeasureLaserRow(frames.Snap(), frames.Frame(), Settings(100));
    EXPECT_DOUBLE_EQ(loose.row, loose.meanRow); // limit 10 rows
    EXPECT_NE(LogText().find("Using Mean Line Position for Z "), std::string::npos);
}

// A line within 10 rows of the frame's border is snapped again (30 times),
// and one within 5 rows of it is not measured: rows 10 and 90 of 100 are
// taken at once, rows 5 and 95 after the retries.
TEST(LaserHeight, TheBorderRowsOfTheRetryAndOfTheMeasurement)
{
    struct Case
    {
        int row;
        int snaps;
        bool measured;
    };
    for (const Case c :
         {Case{10, 1, true}, Case{9, 31, true}, Case{90, 1, true}, Case{91, 31, true},
          Case{5, 31, true}, Case{4, 31, false}, Case{95, 31, true}, Case{96, 31, false}})
    {
        SCOPED_TRACE(c.row);
        Frames frames;
        frames.Bright({c.row});
        const LaserRowMeasurement m = MeasureLaserRow(frames.Snap(), frames.Frame(), Settings());
        EXPECT_EQ(m.snaps, c.snaps);
        EXPECT_EQ(m.measured, c.measured);
    }
}

// The mean row is used while the limit (in rows) is at least the whole rows
// between the mean and the busiest row: 5 rows here, and at 30 microns a row
// a limit of 150 microns is exactly 5 rows.
TEST(LaserHeight, TheMeanRowIsTakenAtTheMeanModeLimit)
{
    Frames frames;
    frames.Bright({40}, 80); // mean 45.04, busiest 40
    LaserHeightSettings settings = Settings(150);
    settings.laserAngle = std::atan(3.0);
    const LaserRowMeasurement atLimit = MeasureLaserRow(frames.Snap(), frames.Frame(), settings);
    EXPECT_DOUBLE_EQ(atLimit.row, atLimit.meanRow);
    settings.nominalLineMeanModeDiff = 149;
    EXPECT_DOUBLE_EQ(MeasureLaserRow(frames.Snap(), frames.Frame(), settings).row, 40);
}

// A point of more than 100 profile points keeps only the middle 64 rows of
// its frame (from row 18 of 100); one of 100 keeps the whole frame.
TEST(LaserHeight, OnlyAPointOfMoreThan100ProfilePointsSavesTheMiddleRows)
{
    Frames frames;
    frames.Bright({17, 18, 81});
    const std::filesystem::path folder = "laser_height_frames";
    std::filesystem::create_directories(folder);
    const auto saved = [&](int count)
    {
        AcquisitionPoint point;
        point.InspectionIndex = count;
        point.ProfilePointCount = count;
        EXPECT_TRUE(SaveProfileFrame({frames.pixels.data(), kSnapWidth, kHeight},
                                     folder.string() + "/", 7, point));
        std::ifstream in(folder / ("Anchor_7_" + std::to_string(count) + ".pgm"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string whole = saved(100);
    const std::string middle = saved(101);
    // A header shorter than a row, then the rows.
    const std::size_t rowBytes = kSnapWidth;
    ASSERT_GE(whole.size(), kHeight * rowBytes);
    EXPECT_LT(whole.size(), (kHeight + 1) * rowBytes);
    EXPECT_EQ(whole.substr(whole.size() - kHeight * rowBytes),
              std::string(frames.pixels.begin(), frames.pixels.end()));
    ASSERT_GE(middle.size(), 64 * rowBytes);
    EXPECT_LT(middle.size(), 65 * rowBytes);
    EXPECT_EQ(middle.substr(middle.size() - 64 * rowBytes),
              std::string(frames.pixels.begin() + 18 * kSnapWidth,
                          frames.pixels.begin() + 82 * kSnapWidth));
    std::filesystem::remove_all(folder);
}

TEST(LaserHeight, NoUsableLineGivesTheNominalRow)
{
    Frames border;
    border.Bright({3}); // within 10 rows of the border: 30 more snaps, then within 5
    const LaserRowMeasurement m = MeasureLaserRow(border.Snap(), border.Frame(), Settings());
    EXPECT_FALSE(m.measured);
    EXPECT_EQ(m.snaps, 31);
    EXPECT_DOUBLE_EQ(m.row, 70);
    EXPECT_NE(LogText().find("Failed to find laser line in image, using g_dNominalLaserY as "
                             "default Z height"),
              std::string::npos);

    Frames failing;
    failing.Bright({60});
    failing.snapWorks = false;
    const LaserRowMeasurement f = MeasureLaserRow(failing.Snap(), failing.Frame(), Settings());
    EXPECT_FALSE(f.measured);
    EXPECT_EQ(f.snaps, 1);
    EXPECT_DOUBLE_EQ(f.row, 70);

    // A line 8 rows from the border is found again after one more snap.
    Frames moving;
    moving.Bright({8});
    auto snap = [&moving]
    {
        if (++moving.snaps == 2)
            moving.Bright({50});
        return true;
    };
    const LaserRowMeasurement again = MeasureLaserRow(snap, moving.Frame(), Settings());
    EXPECT_TRUE(again.measured);
    EXPECT_EQ(again.snaps, 2);
    EXPECT_DOUBLE_EQ(again.row, 50);
}

TEST(LaserHeight, NominalRowAndWhereAHeightGoes)
{
    // One nominal row, whatever type the offset is given in: a calibration
    // without the factors gives none, never the window's end.
    EXPECT_EQ(NominalLaserRow(200.0, 100, 0.5, 8.0), std::optional<double>(175));
    EXPECT_EQ(std::optional<double>(NominalLaserRow(200.0, 100.0, 0.5, 8.0)), 175);
    EXPECT_EQ(NominalLaserRow(200.0, 100, 0.0, 8.0), std::nullopt);
    EXPECT_EQ(std::optional<double>(NominalLaserRow(200.0, 100.0, 0.0, 8.0)), std::nullopt);

    std::vector<Point3> measured;
    AcquisitionPoint frame;
    frame.Type = AcquisitionPoint::Frame;
    frame.SetPosition(0, 1000, 2000);
    RecordProfileHeight(frame, -35.5, measured);
    ASSERT_EQ(measured.size(), 1u);
    EXPECT_DOUBLE_EQ(measured[0].x, 1000);
    EXPECT_DOUBLE_EQ(measured[0].y, 2000);
    EXPECT_DOUBLE_EQ(measured[0].z, -35.5);

    AcquisitionPoint extra;
    extra.Type = AcquisitionPoint::FrameExtra;
    RecordProfileHeight(extra, 42.9, measured);
    EXPECT_EQ(extra.ScanProfileOffset, 42);
    EXPECT_EQ(measured.size(), 1u);
}

} // namespace
