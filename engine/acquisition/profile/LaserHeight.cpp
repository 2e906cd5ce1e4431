/*
 * Finds the laser line in camera frames and turns its row into a surface height by triangulation.
 * MeasureLaserRow drives the snap and frame callbacks and settles on the line's mean row, its
 * busiest row or the nominal row from the settings. LaserHeightAtRow converts a row to microns,
 * and RecordProfileHeight files a height in the point or in the list of measured points. These
 * functions do not call one another: the caller carries the row and the height from step to step.
 */
#include "engine/acquisition/profile/LaserHeight.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/acquisition/profile/ComputedProfile.h"
#include "engine/image/LaserLineProfile.h"
#include "engine/image/legacy/files/MappedPgm.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace
{

constexpr const char* kStem = "AcquisitionControl";
constexpr int kExtraSnaps = 30;

std::string Number(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string Rows(const LaserRowMeasurement& m)
{
    return std::to_string(m.firstRow) + " " + std::to_string(m.lastRow) + " " +
           std::to_string(m.busiestRow) + " " + Number(m.meanRow);
}

// The line's mean row in the current frame, filling the row figures.
double Locate(const ProfileFrame& frame, LaserRowMeasurement& m)
{
    CLaserLineProfile profile;
    profile.pixels = frame.pixels;
    profile.width = frame.width;
    profile.height = frame.height;
    profile.threshold = 100;
    profile.firstRow = 1024;
    profile.lastRow = 0;
    profile.busiestRow = 0;
    profile.meanRow = 0;
    // A frame without pixels gives row 0, which MeasureLaserRow takes for a line at the border: it
    // snaps again and finally falls back to the nominal row.
    const double row =
        profile.pixels && profile.width > 0 && profile.height > 0 ? profile.Locate() : 0.0;
    m.firstRow = profile.firstRow;
    m.lastRow = profile.lastRow;
    m.busiestRow = profile.busiestRow;
    m.meanRow = row;
    return row;
}

LaserRowMeasurement Nominal(LaserRowMeasurement m, const LaserHeightSettings& settings)
{
    // The cast drops the fraction, so a nominal row of 41.8 is used as 41. The row figures
    // gathered so far stay in the record.
    m.row = static_cast<int>(settings.nominalRow);
    m.measured = false;
    return m;
}

} // namespace

LaserRowMeasurement MeasureLaserRow(const std::function<bool()>& snap,
                                    const std::function<ProfileFrame()>& frame,
                                    const LaserHeightSettings& settings)
{
    const std::string snapFailure =
        "Async Snap Failure, using g_dNominalLaserY as default Z height";
    LaserRowMeasurement m;
    // Counted before the call, so a failed snap is included.
    ++m.snaps;
    if (!snap())
    {
        UnitLogError(kStem, snapFailure);
        return Nominal(m, settings);
    }
    double row = Locate(frame(), m);
    for (int again = 0; again < kExtraSnaps; ++again)
    {
        const int height = frame().height;
        // In a frame of 64 rows, a line from row 10 to row 54 ends the loop. A NaN row ends it
        // too, as both comparisons are false, and is caught by the check after the loop.
        if (!(row < 10 || row > height - 10))
            break;
        ++m.snaps;
        if (!snap())
        {
            UnitLogError(kStem, snapFailure);
            return Nominal(m, settings);
        }
        row = Locate(frame(), m);
        UnitLogInfo(kStem, "Computed Z profile point = " + Number(row));
    }
    const int height = frame().height;
    // The margin is narrower here than in the loop: a line still at row 7 after the last retry is
    // accepted, one at row 4 is not. The negated form also rejects NaN.
    if (!(row >= 5 && row <= height - 5))
    {
        UnitLogError(kStem, "iZ: " + Number(row) +
                                " Failed to find laser line in image, using g_dNominalLaserY as "
                                "default Z height");
        return Nominal(m, settings);
    }
    const int difference = std::abs(static_cast<int>(m.meanRow - m.busiestRow));
    const double perRow = settings.yPixelMicrons * std::tan(settings.laserAngle);
    // The limit is converted from microns of height to rows. With 20 micron pixels and an angle of
    // 0.5 a row is worth about 10.9 microns, so a limit of 300 allows 27 rows of difference, and
    // 28 selects the busiest row. When a row is worth 0, the mean is kept only for a difference
    // below one row.
    const double limit = perRow != 0 ? settings.nominalLineMeanModeDiff / perRow : 0.0;
    m.measured = true;
    if (limit >= difference)
    {
        m.row = m.meanRow;
        UnitLogInfo(kStem, "Using Mean Line Position for Z " + Rows(m));
    }
    else
    {
        m.row = m.busiestRow;
        UnitLogInfo(kStem, "Using Mode Line Position for Z " + Rows(m));
    }
    return m;
}

double LaserHeightAtRow(double row, int windowBottomRow, const LaserHeightSettings& settings,
                        int laserBottomOffset)
{
    return std::tan(settings.laserAngle) * (row - windowBottomRow) * settings.yPixelMicrons +
           laserBottomOffset;
}

bool SaveProfileFrame(const ProfileFrame& frame, const std::string& imageFolder, int reportNumber,
                      const AcquisitionPoint& point)
{
    if (!frame.pixels || frame.width < 1 || frame.height < 1)
        return false;
    char name[64];
    std::snprintf(name, sizeof name, "Anchor_%d_%d.pgm", reportNumber, point.InspectionIndex);
    const unsigned char* pixels = frame.pixels;
    int rows = frame.height;
    if (point.ProfilePointCount > 100 && frame.height > 64)
    {
        // For a frame of 200 rows this skips 68, so rows 68 to 131 are saved.
        pixels += static_cast<std::size_t>((frame.height - 64) / 2) *
                  static_cast<std::size_t>(frame.width);
        rows = 64;
    }
    // Folder and name are joined as they are, so imageFolder must end with its separator.
    return write_pgm_file(imageFolder + name, pixels, frame.width, rows, "");
}

void RecordProfileHeight(AcquisitionPoint& point, double z, std::vector<Point3>& measured)
{
    if (point.Type == AcquisitionPoint::FrameExtra)
    {
        // This also shifts the point's existing profile, by a height cut to whole microns.
        point.SetScanProfileOffset(static_cast<std::int32_t>(z));
        return;
    }
    // Heights for scan points and points of unknown type are dropped.
    if (point.Type != AcquisitionPoint::Frame)
        return;
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    point.GetPosition(0, x0, y0);
    measured.push_back({static_cast<double>(x0), static_cast<double>(y0), z});
}
