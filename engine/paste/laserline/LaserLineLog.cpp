// The laser-line log and the check on the engine's own objects.

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/paste/laserline/LaserValues.h"
#include "engine/paste/links/CalibrationWindowLink.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <sstream>
#include <system_error>

// Runs one laser-line check with the engine's shared configuration, height calibration, display
// and frame-store link, then saves the per-strip results of its across-image scan as text. A
// refused check returns before the log is written, so that run leaves the file untouched.
void write_laser_line_log(const LaserValues& values)
{
    std::ostringstream text;
    const auto& widths = values.Widths();
    const auto& peaks = values.Peaks();
    const auto& centroids = values.Centroids();
    // The scan adds one entry to each vector per strip, so the three bounds agree after a check. A
    // strip with no sample above the threshold still gets its line, with -1 as peak and centroid.
    for (std::size_t i = 0; i < widths.size() && i < peaks.size() && i < centroids.size(); ++i)
        text << widths[i] << "," << peaks[i] << "," << centroids[i] << "\n";
    const std::string path = MakeRootedPath("log\\LaserLine.log");
    std::error_code error;
    // A failed write is reported but does not change the result of the check.
    if (!kyv::files::WriteFileAtomic(kyv::paths::ToNative(path), text.str(), error))
        log_printf("LaserLine.log not written: %s", error.message().c_str());
}

bool check_laser_line(int firstRow, int endRow, const unsigned char* image, int imageWidth,
                      int imageHeight)
{
    CGlobalInfo* info = TheGlobalInfo();
    if (!info || !info->GetCalPaste() || !info->GetDisplay())
    {
        log_printf("Laser line check: no height calibration or display");
        return false;
    }
    LaserValues values(info->GetConfigPointer(), *info->GetCalPaste(), calibration_window_link());
    if (!values.CalculateAndDisplayLaserValues(*info->GetDisplay(), firstRow, endRow, image,
                                               imageWidth, imageHeight))
        return false;
    write_laser_line_log(values);
    return true;
}
