#include "gui/setup/client/SetupClient.h"

namespace gui
{

void SetupClient::ToggleRailOutput(RailOutput output, int nCode) const
{
    ICalibration& calibration = Need(&EngineInterfaces::calibration);
    switch (output)
    {
    case RailOutput::Rail1Stop:
        Check(calibration.ToggleRail1Stop(nCode));
        return;
    case RailOutput::Rail2Stop:
        Check(calibration.ToggleRail2Stop(nCode));
        return;
    case RailOutput::Rail1Clamp:
        Check(calibration.ToggleRail1Clamp(nCode));
        return;
    case RailOutput::Rail2Clamp:
        Check(calibration.ToggleRail2Clamp(nCode));
        return;
    }
}

std::array<int, 4> SetupClient::MaintanenceStatus() const
{
    std::int32_t stop1 = 0;
    std::int32_t stop2 = 0;
    std::int32_t clamp1 = 0;
    std::int32_t clamp2 = 0;
    Check(Need(&EngineInterfaces::calibration)
              .GetMaintanenceStatus(&stop1, &stop2, &clamp1, &clamp2));
    return {stop1, stop2, clamp1, clamp2};
}

void SetupClient::ResetPLCAfterError(int module) const
{
    Check(Need(&EngineInterfaces::calibration).ResetPLCAfterError(module));
}

} // namespace gui
