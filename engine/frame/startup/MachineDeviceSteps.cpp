// The machine's own devices: machine type, digital I/O, the conveyor-width
// PLC, the machine I/O PLC with its AWA widths, and the rails' busy states.

#include "engine/frame/legacy/ZodeShell.h"
#include "engine/frame/links/DeviceFactories.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/startup/DeviceStep.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/frame/startup/ZQXFrame.h"

#include <cstdint>

namespace
{

// Handed by name to the PLC and the machine I/O. ServiceSteps.cpp defines the same text for the
// lighting controller, so a change here has to be made there too if the devices are to go on
// sharing one name.
constexpr const char* kKillEvent = "EvZqxKillRequest";
constexpr const char* kMachineIOKey = "KT-4\\MachineIO";
constexpr int kAwaQuery = 3;

} // namespace

// Returns 1 only when the "Type" text was read. theMachineType then holds it as the registry has
// it, without the lower-casing that ListDeviceType() does for device types.
int CZQXFrame::InitialiseMachineType()
{
    DeviceStep step(*this, "CZQXFrame::InitialiseMachineType", "KT-4\\MachineType");
    step.Enter();
    // The variable is process-wide and could still hold the text of an earlier start. Clearing it
    // first means each failure return below leaves it empty.
    theMachineType.clear();
    StartupInfo("Initialising RWSeries key in Registry");
    if (!step.Connect())
        return step.Exit(0, "Couldn't open HKEY_LOCAL_MACHINE");
    if (!step.OpenKey())
        return step.Exit(0, DeviceStep::CouldNotOpen(step.KeyPath()));
    std::string type;
    if (!step.ReadText("Type", type))
        return step.Exit(0, "Couldn't get RWSeriesMachineType's 'Type'");
    theMachineType = type;
    return step.Exit(1);
}

int CZQXFrame::InitialiseDigitalIO()
{
    zode_main();
    DeviceStep step(*this, "CZQXFrame::InitialiseDigitalIO", "KT-4\\DigitalIO");
    step.Enter();
    StartupInfo("Initialising DigitalIO");
    std::string type;
    if (!step.Connect() || !step.OpenKey() || !step.ReadText("Type", type))
        return 0;
    // Lower-cases `type` in place, so it has to come before the lookup and the comparisons with
    // "none": a registry text "None" matches only after this call.
    ListDeviceType(type);
    MachineDeviceFactory& factory = machine_device_factory();
    kyv::devices::DeviceMade<CBaseDigitalIO> made =
        kyv::devices::MakeDevice(kyv::devices::FindDeviceType(factory.DigitalIOTypes(), type),
                                 kyv::devices::DigitalIORequest{}, step);
    if (!made.device)
    {
        // The device class is not part of this build. "none" asks for no
        // digital I/O, so nothing is missing then.
        step.Trace("the digital I/O device of type " + type + " is not available in this build");
        if (type == "none")
            return step.Exit(1);
        errorText_ = "Can't initialise Digital IO - " + type;
        return 0;
    }
    // "none" keeps a device that cannot open.
    if (!factory.InitialiseDigitalIO(*made.device).ok && type != "none")
    {
        errorText_ = "Can't initialise Digital IO - " + type;
        return 0;
    }
    // Ownership passes on only after a successful start, or for "none". On the failure returns
    // above `made` still owns the device and destroys it on the way out. From here TearDown()
    // finds it through GetDigitalIO() and releases it.
    globalInfo_->SetDigitalIO(std::move(made.device));
    return step.Exit(1);
}

int CZQXFrame::InitialisePLC()
{
    DeviceStep step(*this, "CZQXFrame::InitialisePLC", "KT-4\\PLC");
    step.Enter();
    StartupInfo("Initialising PLC");
    std::string type;
    SerialSettings serial;
    // A value here means the step has already ended: it is the return code and goes straight back
    // to the caller. Without one the step goes on with `type` and `serial`.
    if (const auto ended = step.OpenSerialDevice("PLC", type, serial))
        return *ended;
    std::string init;
    if (!step.ReadText("InitString", init))
        return step.Exit(0, DeviceStep::CouldNotGet("InitString"));
    MachineDeviceFactory& factory = machine_device_factory();
    const kyv::devices::PLCType* kind = kyv::devices::FindDeviceType(factory.PLCTypes(), type);
    // A type that is not in the factory's list ends here, with its name in the error text. A
    // listed type for which no device can be made gets past this and ends at the check of
    // `made.device`.
    if (!kind)
    {
        errorText_ = "Unknown PLC Type - " + type;
        return step.Exit(0, "Unknown PLC Type");
    }
    kyv::devices::DeviceMade<CBasePLC> made =
        kyv::devices::MakeDevice(kind, kyv::devices::SerialDeviceRequest{kKillEvent}, step);
    if (!made.device)
    {
        step.Trace("the " + type + " PLC is not available in this build");
        return step.Exit(0, "pPLC->Initialise() failed");
    }
    kyv::devices::SerialDevice settings;
    settings.killEventName = kKillEvent;
    settings.serial = serial;
    settings.init = init;
    // Any non-zero number turns logging on and is passed on as 1, so a registry value of 5 gives
    // 1. A missing or empty "LogFile" ends in the fallback Log\PLC.log.
    if (step.NumberOr("LogEnabled", 0) != 0)
    {
        settings.logEnabled = 1;
        settings.logFile = step.TextOr("LogFile", "");
        if (settings.logFile.empty())
            settings.logFile = "Log\\PLC.log";
    }
    if (!factory.InitialisePLC(*made.device, settings).ok)
        return step.Exit(0, "pPLC->Initialise() failed");
    globalInfo_->SetPLC(std::move(made.device));
    StartupInfo("Finished Initialising PLC");
    return step.Exit(1);
}

int CZQXFrame::InitialiseMachineIO()
{
    DeviceStep step(*this, "CZQXFrame::InitialiseMachineIO", kMachineIOKey);
    step.Enter();
    StartupInfo("Initialising MachineIO");
    std::string type;
    SerialSettings serial;
    if (const auto ended = step.OpenSerialDevice("MachineIO", type, serial))
        return *ended;
    // Required here, unlike in InitialisePLC(): without "LogEnabled" the step fails, and the
    // number goes into the settings as read, not reduced to 0 or 1.
    int logEnabled = 0;
    if (!step.ReadNumber("LogEnabled", logEnabled))
        return step.Exit(0, DeviceStep::CouldNotGet("LogEnabled"));
    MachineDeviceFactory& factory = machine_device_factory();
    const kyv::devices::MachineIOType* kind =
        kyv::devices::FindDeviceType(factory.MachineIOTypes(), type);
    if (!kind)
    {
        errorText_ = "Unknown MachineIO Type - " + type;
        return step.Exit(0, "Unknown MachineIO Type");
    }
    kyv::devices::DeviceMade<CBaseMachineIO> made =
        kyv::devices::MakeDevice(kind, kyv::devices::SerialDeviceRequest{kKillEvent}, step);
    if (!made.device)
    {
        step.Trace("the " + type + " machine I/O is not available in this build");
        return step.Exit(0, "pPLCMachineIO->Initialise() failed");
    }
    kyv::devices::SerialDevice settings;
    settings.killEventName = kKillEvent;
    settings.serial = serial;
    settings.logEnabled = logEnabled;
    const kyv::devices::DeviceStatus started = factory.InitialiseMachineIO(*made.device, settings);
    if (!started.ok)
    {
        errorText_ = started.text;
        return step.Exit(0, "pPLCMachineIO->Initialise() failed");
    }
    // The hand-over comes before the AWA part, which reaches the device through GetMachineIO(). If
    // a width is then missing, the step returns 0 with the device already stored, and TearDown()
    // releases it.
    globalInfo_->SetMachineIO(std::move(made.device));
    // A 0 for whatever reason, a failed registry read included, only skips the widths and does not
    // fail this step.
    if (IsAWAEnabled())
    {
        std::uint32_t maximum = 0, minimum = 0;
        if (!step.ReadNumber("Maximum AWA Width", maximum))
            return step.Exit(0, DeviceStep::CouldNotGet("Maximum AWA Width"));
        if (!step.ReadNumber("Minimum AWA Width", minimum))
            return step.Exit(0, DeviceStep::CouldNotGet("Minimum AWA Width"));
        // The maximum is read first but the minimum is passed first: widths of 100 and 400 go in
        // as 100.0, 400.0. A double holds each 32-bit unsigned value exactly.
        factory.QueryAWAOutputs(*globalInfo_->GetMachineIO(), kAwaQuery,
                                static_cast<double>(minimum), static_cast<double>(maximum));
    }
    StartupInfo("Finished Initialising MachineIO");
    return step.Exit(1);
}

// The registry is read afresh on each call and the text must be exactly "1", so "01", "true" and a
// missing value all give 0. A key that cannot be opened gives 0 too, which only the exit trace
// tells apart.
int CZQXFrame::IsMachineIOEnabled()
{
    DeviceStep step(*this, "CZQXFrame::IsMachineIOEnabled", kMachineIOKey);
    step.Enter();
    if (!step.Connect())
        return step.Exit(0, "Couldn't open 'HKEY_LOCAL_MACHINE'");
    if (!step.OpenKey())
        return step.Exit(0, DeviceStep::CouldNotOpen(step.KeyPath()));
    if (step.TextOr("Enabled", "") == "1")
        return step.Exit(1, "Enabled == 1");
    return step.Exit(0, "Enabled != 1");
}

int CZQXFrame::IsAWAEnabled()
{
    DeviceStep step(*this, "CZQXFrame::IsAWAEnabled", kMachineIOKey);
    step.Enter();
    // IsMachineIOEnabled() opens the key in a step of its own, so this step still has to connect
    // and open it for itself below.
    if (!IsMachineIOEnabled())
        return step.Exit(0, DeviceStep::CouldNotOpen(step.KeyPath()));
    StartupInfo("Initialising AWA in Machine IO registry key");
    if (!step.Connect())
        return step.Exit(0, "Couldn't open HKEY_LOCAL_MACHINE");
    if (!step.OpenKey())
        return step.Exit(0, DeviceStep::CouldNotOpen(step.KeyPath()));
    std::string type;
    if (!step.ReadText("Type", type))
        return step.Exit(0, DeviceStep::CouldNotGet("Type"));
    if (const auto ended = step.OpenActiveKey())
        return *ended;
    std::string awa;
    if (!step.ReadText("AWAEnabled", awa))
        return step.Exit(0, "Couldn't get AWAEnabled field info from MachineIO registry key");
    if (awa == "1")
        return step.Exit(1, "AWA Menu enabled in GUI");
    return step.Exit(0, "AWA Menu not enabled in GUI");
}

bool CZQXFrame::InitialiseMachineControl()
{
    DeviceStep step(*this, "CZQXFrame::InitialiseMachineControl", kMachineIOKey);
    step.Enter();
    // Called for its side effect: the first use makes the static notifier, so it exists before the
    // busy states that report to it are started.
    theMachineControlNotifier();
    MachineBusyState* rail1 = globalInfo_->GetBusyState(1);
    MachineBusyState* rail2 = globalInfo_->GetBusyState(2);
    // Both rails are started by one call that needs two references, so with only one state present
    // neither is started and the result is still true.
    if (!rail1 || !rail2)
    {
        // The machine-I/O subsystem provides no busy states in this build:
        // there is nothing to start.
        step.Trace("no machine busy states in this build: nothing to start");
        return true;
    }
    if (machine_device_factory().InitialiseBusyStates(*rail1, *rail2).ok)
    {
        LogMessage("CZQXFrame::InitialiseMachineControl == true", "initial", LOG_LEVEL_INITIAL,
                   LOG_EXITING, nullptr);
        return true;
    }
    LogMessage("CZQXFrame::InitialiseMachineControl == false", "initial", LOG_LEVEL_INITIAL,
               LOG_EXITING, nullptr);
    return false;
}
