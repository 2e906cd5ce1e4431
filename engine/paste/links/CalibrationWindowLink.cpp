/*
 * Holds the one slot through which the frame-store link is installed and then looked up by
 * callers.
 */
#include "engine/paste/links/CalibrationWindowLink.h"

namespace
{

constinit LinkSlot<CalibrationWindowLink> windowSlot;

} // namespace

CalibrationWindowLink& calibration_window_link()
{
    return windowSlot.Get();
}

LinkInstallation<CalibrationWindowLink> install_calibration_window_link(CalibrationWindowLink& link)
{
    return windowSlot.Install(link);
}
