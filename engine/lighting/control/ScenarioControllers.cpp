/*
 * Turns a light id into a machine output for the two controllers that switch something. The
 * default controller looks the id up in its table and drives the output through both the OPTO22
 * link and the machine I/O, while the PLC controller uses the id itself as the output name on the
 * machine I/O alone. Both refuse before Initialise, and the default one also until its
 * fiducial-LED mode has been turned on.
 */
#include "engine/lighting/control/ScenarioControllers.h"

#include "engine/frame/log/FileLog.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/links/Opto22Link.h"

namespace scenarios
{

namespace
{

// The machine output named `name`, on for `on`: the machine I/O's values
// are the complement of its bits. Without machine I/O nothing is switched.
void SwitchMachineOutput(const std::string& name, bool on)
{
    CGlobalInfo* info = TheGlobalInfo();
    if (CBaseMachineIO* machineIO = info ? info->GetMachineIO() : nullptr)
        machineIO->SetOutputByName(name, !on);
}

} // namespace

DefaultLightingController::~DefaultLightingController()
{
    Release();
}

bool DefaultLightingController::Initialise(ConfigSectionPtr /*section*/)
{
    // The section is not looked at, so even a null one is accepted.
    TraceInspectionUnit("LightingController", "Initialising Default LightingController", false);
    initialised_ = true;
    return true;
}

bool DefaultLightingController::Release()
{
    if (!initialised_)
        return false;
    TraceInspectionUnit("LightingController", "Releasing LightingController", false);
    initialised_ = false;
    return true;
}

bool DefaultLightingController::SetFiducialLeds(bool on)
{
    // Asking for the mode already set reports false, as does a first call with off, since the mode
    // starts off.
    if (!initialised_ || on == fiducialLedMode_)
        return false;
    // Turning the mode on sends nothing; it only raises the flag that IsReady tests. Outputs are
    // touched on the way back.
    if (!on)
    {
        // The older code's ring lights back, then the fiducial LEDs.
        set_ring_lights(get_current_light_mode_number());
        opto_set_output("fidleds", 1);
    }
    fiducialLedMode_ = on;
    return true;
}

void DefaultLightingController::SwitchOutput(const std::string& output, bool on)
{
    // The two links take opposite values: for on, the OPTO22 output gets 1 and the machine I/O
    // gets false; for off they get 0 and true.
    opto_set_output(output.c_str(), on ? 1 : 0);
    SwitchMachineOutput(output, on);
}

bool DefaultLightingController::SetLight(const std::string& id, bool on)
{
    if (!IsReady())
        return false;
    const auto entry = table_.find(id);
    if (entry == table_.end())
        return false;
    SwitchOutput(entry->second, on);
    return true;
}

bool DefaultLightingController::SetLights(const std::vector<std::string>& ids, bool on)
{
    if (!IsReady())
        return false;
    // An id missing from the table is passed over without stopping the rest or changing the
    // result.
    for (const std::string& id : ids)
        SetLight(id, on);
    return true;
}

bool DefaultLightingController::AllOff()
{
    if (!IsReady())
        return false;
    // Goes by the table and not by what was switched on, so outputs that are already off are sent
    // the command again.
    for (const auto& [id, output] : table_)
        SwitchOutput(output, false);
    return true;
}

PLCLightingController::~PLCLightingController()
{
    Release();
}

bool PLCLightingController::Initialise(ConfigSectionPtr section)
{
    // A valid section is required although nothing is read from it. A second call without a
    // Release between is refused.
    if (initialised_ || !section || !section->IsValid())
        return false;
    TraceInspectionUnit("PLCLightingController", "Initialising PLC LightingController", false);
    initialised_ = true;
    return true;
}

bool PLCLightingController::Release()
{
    if (!initialised_)
        return false;
    TraceInspectionUnit("PLCLightingController", "Releasing LightingController", false);
    initialised_ = false;
    return true;
}

bool PLCLightingController::SetFiducialLeds(bool /*on*/)
{
    return initialised_;
}

bool PLCLightingController::SetLight(const std::string& id, bool on)
{
    if (!initialised_)
        return false;
    SwitchMachineOutput(id, on);
    // True means only that the controller is initialised: the switching reports nothing back, not
    // even that there is no machine I/O.
    return true;
}

bool PLCLightingController::SetLights(const std::vector<std::string>& ids, bool on)
{
    if (!initialised_)
        return false;
    for (const std::string& id : ids)
        SetLight(id, on);
    return true;
}

bool PLCLightingController::AllOff()
{
    // No output is switched, as the controller keeps no list of the ids it has been given.
    return initialised_;
}

} // namespace scenarios
