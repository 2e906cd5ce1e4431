/*
 * Routes calibration loading through one file-local slot and supplies base-class loaders that log
 * the file name and load nothing.
 */
#include "engine/inspection/links/CalibrationFilesLink.h"

#include "engine/acquisition/UnitLog.h"

namespace
{

constinit LinkSlot<CalibrationFilesLink> filesSlot;

void NotAvailable(const std::string& file)
{
    UnitLogInfo("ReadyControl", "Calibration file loading not available: " + file);
}

} // namespace

// The kind is ignored here. The empty optional keeps "no loader" apart from a loader's own true or
// false.
std::optional<bool> CalibrationFilesLink::LoadHeightCalibration(const std::string& file, int)
{
    NotAvailable(file);
    return std::nullopt;
}

std::optional<bool> CalibrationFilesLink::LoadAreaCalibration(const std::string& file)
{
    NotAvailable(file);
    return std::nullopt;
}

CalibrationFilesLink& calibration_files_link()
{
    return filesSlot.Get();
}

LinkInstallation<CalibrationFilesLink> install_calibration_files_link(CalibrationFilesLink& link)
{
    return filesSlot.Install(link);
}
