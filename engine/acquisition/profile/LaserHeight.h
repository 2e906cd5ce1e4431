#pragma once
// The surface height under a profile point, from the row of the laser line
// in a single frame (laser triangulation), and the nominal row of the laser
// line at zero height.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class AcquisitionPoint;
struct Point3;

// The frame store's current image.
struct ProfileFrame
{
    const std::uint8_t* pixels = nullptr; // rows of width bytes
    int width = 0;
    int height = 0;
};

// The figures a profile point's height is computed from.
struct LaserHeightSettings
{
    double laserAngle = 0.5;         // radians, of the 3-D calibration
    double yPixelMicrons = 0;        // d: the Y size of one camera pixel
    double nominalRow = 0;           // theLaserNominalY
    int nominalLineMeanModeDiff = 0; // the point's limit between mean and busiest row, microns
};

// Where the laser line was found.
struct LaserRowMeasurement
{
    double row = 0;        // the row used for the height
    bool measured = false; // false: the nominal row was taken
    int firstRow = 0;
    int lastRow = 0;
    int busiestRow = 0;
    double meanRow = 0;
    int snaps = 0; // snaps taken
};

// The row of the laser line: snaps a frame (snap() false: the snap failed),
// locates the line, snaps again while it lies within 10 rows of the image
// border (at most 30 more times), then takes the mean row, or the busiest
// row when the two differ by more than the point's limit. A failed snap, or
// a line within 5 rows of the border, gives the nominal row instead. Logs
// as it goes; never fails.
LaserRowMeasurement MeasureLaserRow(const std::function<bool()>& snap,
                                    const std::function<ProfileFrame()>& frame,
                                    const LaserHeightSettings& settings);

// The height in microns of a surface whose laser line runs along `row`,
// with the window of interest ending at windowBottomRow.
double LaserHeightAtRow(double row, int windowBottomRow, const LaserHeightSettings& settings,
                        int laserBottomOffset);

// The profile frame's image file ("<img>Anchor_<report>_<index>.pgm") and the
// rows saved: only the 64 middle rows of a point of more than 100 profile
// points. False when the file could not be written.
bool SaveProfileFrame(const ProfileFrame& frame, const std::string& imageFolder, int reportNumber,
                      const AcquisitionPoint& point);

// Files a measured height: a FrameExtra point takes it as its scan profile
// offset, a Frame point adds (x0, y0, z) to the measured points.
void RecordProfileHeight(AcquisitionPoint& point, double z, std::vector<Point3>& measured);
