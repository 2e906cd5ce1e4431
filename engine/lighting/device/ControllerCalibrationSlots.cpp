// LightingController_IO: the automatic light calibration, the grey-card
// location, the ring images and the ring statistics keep their slots but are
// not part of this build: each logs that it is not available and changes
// nothing.

#include "engine/lighting/device/LightingControllerIO.h"

#include "engine/lighting/device/OperationTrace.h"

int LightingController_IO::NotAvailable(const char* operation)
{
    LogMessage(operation, kLightCalibration, LOG_LEVEL_GENERAL, LOG_NEITHER, "%s",
               "not available in this build");
    Log(std::string(operation) + ": not available", true);
    return -1;
}

int LightingController_IO::AutoCalibrate(std::vector<int>& /*achievedMeans*/,
                                         std::vector<int>& /*currents*/)
{
    return NotAvailable("AutoCalibrate");
}

int LightingController_IO::CalibrateOnLocation(std::vector<int>& /*achievedMeans*/,
                                               std::vector<int>& /*currents*/)
{
    return NotAvailable("CalibrateOnLocation");
}

bool LightingController_IO::LocateCardPosition(int& /*x*/, int& /*y*/)
{
    NotAvailable("LocateCardPosition");
    return false;
}

void LightingController_IO::CreateLocationFile(int /*x*/, int /*y*/, double /*conveyorWidth*/)
{
    NotAvailable("CreateLocationFile");
}

void LightingController_IO::ReadLocationFile(int& /*x*/, int& /*y*/)
{
    NotAvailable("ReadLocationFile");
}

void LightingController_IO::SetGrayCardLocation(int /*x*/, int /*y*/, double /*conveyorWidth*/)
{
    NotAvailable("SetGrayCardLocation");
}

void LightingController_IO::GetRingImagesOverBallbearing()
{
    NotAvailable("GetRingImagesOverBallbearing");
}

void LightingController_IO::LogLightStatsForLQC410ToFile()
{
    NotAvailable("LogLightStatsForLQC410ToFile");
}

void LightingController_IO::LogCalibratedCurrentsToFile()
{
    NotAvailable("LogCalibratedCurrentsToFile");
}
