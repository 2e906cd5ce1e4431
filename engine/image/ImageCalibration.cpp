/*
 * Keeps one replaceable calibration source behind a mutex and asks it afresh on each request.
 */
#include "engine/image/ImageCalibration.h"

#include <mutex>

namespace
{

std::mutex g_mutex;
ImageCalibrationSource g_source;

} // namespace

void SetImageCalibrationSource(ImageCalibrationSource source)
{
    std::lock_guard lock(g_mutex);
    g_source = std::move(source);
}

std::optional<ImageCalibration> CurrentImageCalibration()
{
    ImageCalibrationSource source;
    {
        std::lock_guard lock(g_mutex);
        // Copied under the lock but called outside it, so a source may itself install another
        // without deadlock.
        source = g_source;
    }
    if (!source)
    {
        return std::nullopt;
    }
    return source();
}
