/*
 * Passes machine and lighting requests to the calibration and lighting controller interfaces,
 * converting between Qt types and engine types on the way. Each method makes one engine call,
 * passes its result through Check and keeps nothing for a later call.
 */
#include "gui/startup/client/StartupClient.h"

#include "gui/runtime/engine/EngineText.h"

namespace gui
{

bool StartupClient::MachineIOOutputStatus(const QString& name) const
{
    VARIANT_BOOL on = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::calibration).GetMachineIOOutputStatus(ToEngineText(name), &on));
    // Comparing with VARIANT_FALSE is the reliable test, because VARIANT_TRUE is -1 and not 1.
    return on != VARIANT_FALSE;
}

void StartupClient::SetMachineIOOutput(const QString& name, bool on) const
{
    // The call takes the state by address, so the converted flag needs a variable of its own. What
    // the call may write back is not used.
    VARIANT_BOOL status = ToEngineBool(on);
    Check(Need(&EngineInterfaces::calibration)
              .GetSetMachineIOOutput(ToEngineText(name), &status, VARIANT_TRUE));
}

void StartupClient::PulseMachineIOOutput(const QString& name, int milliseconds) const
{
    Check(Need(&EngineInterfaces::calibration)
              .PulseMachineIOOutput(ToEngineText(name), milliseconds));
}

void StartupClient::SetAWAWidth(double width) const
{
    // The caller chooses only the width; the operation sChangeAWAWidth and the last argument 0.0
    // are fixed here.
    Check(Need(&EngineInterfaces::calibration).SetAWAWidth(sChangeAWAWidth, width, 0.0));
}

StartupClient::WidthLimits StartupClient::AWAMinMaxWidth() const
{
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    Check(Need(&EngineInterfaces::calibration).GetAWAMinMaxWidth(&minimum, &maximum));
    return {minimum, maximum};
}

void StartupClient::SetLightingRingsForQM(bool rings) const
{
    Check(Need(&EngineInterfaces::lightingController).SetLightingRingsForQM(ToEngineBool(rings)));
}

QString StartupClient::LightingControllerRevisions() const
{
    kyv::com::Bstr reply;
    Check(Need(&EngineInterfaces::lightingController).GetLQCQueryResponse(sLQCRevNumbers, &reply));
    return FromEngineText(reply);
}

StartupClient::LightingFiles StartupClient::LightingControllerFiles() const
{
    kyv::com::Bstr configuration;
    kyv::com::Bstr targetMeans;
    // The call needs a place for the ring names, but the result is built from the two texts alone.
    kyv::com::Variant rings;
    Check(Need(&EngineInterfaces::lightingController)
              .GetLightingControllerFileAndRingNames(&configuration, &targetMeans, &rings));
    return {FromEngineText(configuration), FromEngineText(targetMeans)};
}

} // namespace gui
