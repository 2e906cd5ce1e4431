#include "gui/setup/client/SetupClient.h"

#include "gui/runtime/engine/EngineText.h"

namespace gui
{

namespace
{

// The texts of an array the engine returned; a non-text element reads as
// empty, anything but an array as no texts.
QStringList TextsOf(const kyv::com::Variant& value)
{
    QStringList texts;
    if (!value.IsArray())
        return texts;
    for (const kyv::com::Variant& element : value.GetArray().Variants())
        texts.append(element.Type() == kyv::com::VT_BSTR ? FromEngineText(element.GetBstr())
                                                         : QString());
    return texts;
}

} // namespace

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

QStringList SetupClient::BareBoardVendorList() const
{
    kyv::com::Variant names;
    kyv::com::Variant dates;
    Check(Need(&EngineInterfaces::calibration).GetBareBoardVendorList(&names, &dates));
    return TextsOf(names);
}

int SetupClient::ClosestRefPlaneVendor() const
{
    std::int32_t vendor = -1;
    Check(Need(&EngineInterfaces::calibration).GetClosestRefPlaneVendor(&vendor));
    return vendor;
}

void SetupClient::SetRefPlaneVendor(int vendor) const
{
    Check(Need(&EngineInterfaces::calibration).SetRefPlaneVendor(vendor));
}

} // namespace gui
