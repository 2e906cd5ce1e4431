// CZQXFrame::Initialise: the engine's start-up in its fixed order. Each step
// that fails ends the start-up with its code, except the machine type (the
// start-up goes on) and the barcode reader (the dummy reader stands in and
// the code becomes 10 unless a later step fails).

#include "engine/frame/config/InspUnitConfigFile.h"
#include "engine/frame/config/LogConfig.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/links/DeviceFactories.h"
#include "engine/frame/links/FrameHost.h"
#include "engine/frame/links/OlderStartupLinks.h"
#include "engine/frame/links/ServiceFactories.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/CrashLog.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/frame/startup/ZQXFrame.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "platform/paths/Paths.h"

#include <filesystem>
#include <system_error>

namespace
{

constexpr const char* kTag = "CZQXFrame::Initialise";
constexpr int kMessageListLines = 50;
constexpr int kRequestSlots = 10;
constexpr std::uint64_t kStartupLogLimit = 200000;

// A null text logs the bare direction, as on entry and exit; any other text is passed as an
// argument, not as the format.
void Trace(int direction, const char* text)
{
    if (text)
        LogMessage(kTag, "initial", LOG_LEVEL_INITIAL, direction, "%s", text);
    else
        LogMessage(kTag, "initial", LOG_LEVEL_INITIAL, direction, nullptr);
}

// The error_code overload reports a folder that cannot be entered as false instead of throwing, so
// the caller can turn it into a start-up code.
bool SetWorkingFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::current_path(kyv::paths::ToNative(folder), error);
    return !error;
}

} // namespace

// Runs three phases. The first two answer -1 to go on, and 0 or more is the final start-up code;
// the last phase's answer is returned as it is.
int CZQXFrame::Initialise(std::int32_t displayWindow, std::int32_t listBoxWindow)
{
    const int early = InitialiseBeforeControl(displayWindow, listBoxWindow);
    if (early >= 0)
        return early;
    const int control = InitialiseControl();
    if (control >= 0)
        return control;
    // Set once the control object and its event pump are running, before the services: a service
    // that fails afterwards still leaves the flag at 1.
    initialised_ = 1;
    StartupInfo("Initialised Lighting Calibration");
    return InitialiseServices();
}

// Sets up everything that must exist before the control object: configuration, message list,
// working folder, start-up log, and the devices from digital I/O to the reference plane. A failing
// step returns at once and leaves what earlier steps stored in globalInfo_ for its destructor.
int CZQXFrame::InitialiseBeforeControl(std::int32_t displayWindow, std::int32_t listBoxWindow)
{
    LoadLogConfig();
    Trace(LOG_ENTERING, nullptr);
    // Emptied so that a text left from before this start-up is not taken for the cause of a new
    // failure.
    errorText_.clear();
    if (!globalInfo_)
        return Fail(kStartupGeneralError, nullptr, "m_pGlobalInfo == NULL");

    if (!IsDirectory("c:\\temp"))
        MakeDirectoryTree("c:\\temp");
    // The process keeps its priority: the engine shares the machine with its
    // GUI and must not starve it.
    CheckOsVersion();

    if (!InitialiseConfigFile(startupLog_.get()))
    {
        errorText_ = "Could Not open config file: inspUnitConfig.xml";
        return Fail(kStartupConfig, nullptr, "Couldn't read inspUnitConfig.xml");
    }
    // Without a host the list box is still made, with a null sink.
    globalInfo_->SetMessageListBox(std::make_shared<CMessageListBox>(
        host_ ? host_->MakeMessageListSink(listBoxWindow) : nullptr, kMessageListLines));
    globalInfo_->SetDisplayWindow(displayWindow);

    const std::string installation = MakeRootedPath("");
    if (!SetWorkingFolder(installation))
    {
        errorText_ = "Could Not Set Working Directory to " + installation;
        return Fail(kStartupWorkingDirectory, nullptr, "Couldn't set directory to C:\\zqx");
    }
    // The log name and the two file names checked below are relative, so the working folder has to
    // be set before this point.
    startupLog_ = std::make_unique<CFileLog>();
    startupLog_->Open("log\\Initialise.log", kStartupLogLimit, false);

    if (!CheckForFile("asalrc"))
    {
        errorText_ = "Could Not find file asalrc";
        return Fail(kStartupAsalrc, errorText_.c_str(), "Couldn't find asalrc");
    }
    if (!CheckForFile("data\\config.txt"))
    {
        errorText_ = "Could Not find configuration file - data\\config.txt";
        StartupInfo(errorText_);
        return Fail(kStartupConfig, nullptr, "Couldn't find config.txt");
    }
    if (!InitialiseDigitalIO())
        return Fail(kStartupDigitalIO, "Failed to initialise DigitalIO",
                    "Couldn't initialise DigitalIO");
    if (!InitialiseMachineType())
    {
        StartupError("Failed to initialise MachineType");
        Trace(LOG_NEITHER, "Couldn't initialise RWSeries");
    }
    int frameStore = 0;
    try
    {
        frameStore = InitialiseFrameStore();
    }
    catch (...)
    {
        // An exception leaving the frame-store step is dropped; the display
        // step then finds no frame store if it was not made.
        frameStore = 1;
    }
    // Only a step that returned 0 ends here. One that threw before storing its device arrives with
    // 1, and the start-up then ends in the display step with kStartupDisplay.
    if (!frameStore)
        return Fail(kStartupFrameStore, "Failed to initialise FrameStore",
                    "Couldn't initialise FrameStore");
    // Must follow the frame store: the display takes its frame size and display buffer from the
    // stored device.
    if (!InitialiseDisplay())
        return Fail(kStartupDisplay, "Failed to initialise Display", "Couldn't initialise Display");
    if (!InitialisePLC())
        return Fail(kStartupPLC, "Failed to initialise PLC", "Couldn't initialise PLC");
    if (!InitialiseReferencePlane())
        return Fail(kStartupReferencePlane, "Failed to initialise Reference Plane",
                    "Couldn't initialise Ref Plane");
    if (older_image_startup().AllocImage() < 0)
    {
        // The older code cannot work without its work buffer: the fatal-error
        // path decides how the engine ends.
        StartupError("Failed to allocate the image work buffer");
        WriteCrashLog(__FILE__, __LINE__);
        HandleFatalError(true);
        // Reached only if HandleFatalError returns; the start-up then still ends with a failure
        // code.
        return Fail(kStartupGeneralError, nullptr, "Couldn't allocate the image work buffer");
    }
    return -1;
}

// Makes the event pump, builds the control object around it and starts both, answering -1 when
// they run. No host and a host that makes no pump are the same failure.
int CZQXFrame::InitialiseControl()
{
    std::unique_ptr<CTransmitQueue> pump = host_ ? host_->MakeEventPump() : nullptr;
    if (!pump)
    {
        errorText_ = "Failed to initialise the event pump";
        return Fail(kStartupGeneralError, errorText_.c_str(), "Couldn't make the event pump");
    }
    // Ownership of the pump passes to the control object, so the local pointer is not used again
    // and the pump is reached through EventPump(). The object is stored before it is initialised,
    // so after a failure below it stays owned by globalInfo_.
    globalInfo_->SetControl(std::make_unique<CControl>(std::move(pump), kRequestSlots));
    CControl& control = *globalInfo_->GetControl();
    if (!control.Initialise())
    {
        errorText_ = "Failed to initialise CControl";
        return Fail(kStartupGeneralError, errorText_.c_str(), "Couldn't initialise CControl");
    }
    // The pump starts last, when the control object behind it has been initialised.
    if (!control.EventPump()->Start())
    {
        errorText_ = "Failed to start the event pump";
        return Fail(kStartupGeneralError, errorText_.c_str(), "Couldn't start the event pump");
    }
    return -1;
}

// Brings up the services once control is running. Machine control, machine I/O and the lighting
// controller can end the start-up; the comm, backup and report calls have no say in the result.
int CZQXFrame::InitialiseServices()
{
    InitialiseComm();
    // The busy states are set up only under the default registry root; with another root this
    // block is skipped and is not an error.
    if (!IsNonDefaultRegistryRoot())
    {
        LogMessage("CZQXFrame::InitialiseMachineControl", "initial", LOG_LEVEL_INITIAL, LOG_NEITHER,
                   "%s", "Initialising the machine busy states");
        if (!InitialiseMachineControl())
            return Fail(kStartupMachineIO, "Failed to initialise MachineControl",
                        "Couldn't initialise MachineIO");
        LogMessage("CZQXFrame::InitialiseMachineControl", "initial", LOG_LEVEL_INITIAL, LOG_NEITHER,
                   "%s", "The machine busy states are initialised");
        LogMessage("CZQXFrame::InitialiseMachineControl == true", "initial", LOG_LEVEL_INITIAL,
                   LOG_NEITHER, nullptr);
    }
    if (IsMachineIOEnabled())
    {
        StartupInfo("MachineIO is enabled");
        if (!InitialiseMachineIO())
            return Fail(kStartupMachineIO, "Failed to initialise MachineIO",
                        "Couldn't initialise MachineIO");
    }
    // Holds the code for a start-up that reaches the end. A barcode failure changes it to
    // kStartupBarcode, but a lighting controller that then fails returns its own code instead.
    int result = kStartupOK;
    if (!InitialiseBarcode(false))
    {
        StartupError("Failed to initialise Barcode");
        // The argument true selects the dummy reader. This second call's result is not looked at,
        // since the code is set to the barcode failure either way.
        InitialiseBarcode(true);
        Trace(LOG_NEITHER, "Couldn't initialise Barcode");
        result = kStartupBarcode;
    }
    if (!InitialiseLightingController())
        return Fail(kStartupLightingController, "Failed to initialise LightingController",
                    "Couldn't initialise LightingController");
    InitialiseBackup();
    // A results store that is already set is kept. If the factory makes none, that is only noted
    // and the start-up goes on.
    if (!TheResultsStore())
    {
        if (DevicePtr<ResultsStore> store = results_service_factory().MakeResultsStore())
            SetResultsStore(std::move(store));
        else
            StartupInfo("Results store not available in this build, skipped");
    }
    InitialiseInspectionReports();
    // Sent after the results store and report steps, so the actions for the start-up event run
    // with those already set up. Without a processor the event is dropped.
    if (CEventProcessor* processor = TheEventProcessor())
        processor->ProcessEvent(CEventProcessor::kStartUp);
    // The machine's inputs now reach the engine: alarms and automatic board
    // starts.
    if (CBaseMachineIO* machineIO = globalInfo_->GetMachineIO())
        machine_device_factory().InstallInputChangeHandler(*machineIO);
    Trace(LOG_EXITING, nullptr);
    return result;
}
