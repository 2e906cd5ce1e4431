// The service steps: host event actions, file backup, the serial lighting
// controller, the inspection reports and the reference planes. Only the
// lighting controller (a device the registry selects) and the reference
// planes can fail the start-up.

#include "engine/frame/links/DeviceFactories.h"
#include "engine/frame/links/OlderStartupLinks.h"
#include "engine/frame/links/ServiceFactories.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/DeviceStep.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/frame/startup/ZQXFrame.h"

namespace
{

constexpr const char* kKillEvent = "EvZqxKillRequest";

// The optional settings of a service key: configuration file, logging flag
// and log file, read only when the key can be opened.
struct ServiceSettings
{
    bool keyOpen = false;
    std::string configFile;
    bool log = false;
    std::string logFile;
};

// Leaves the choice of defaults partly to the caller. If the key cannot be opened, keyOpen is
// false and both texts stay empty, the default configuration file included; the defaults passed in
// apply only once the key is open.
ServiceSettings ReadServiceSettings(DeviceStep& step, const std::string& defaultConfig,
                                    const std::string& defaultLogFile)
{
    ServiceSettings settings;
    settings.keyOpen = step.Connect() && step.OpenKey();
    if (!settings.keyOpen)
        return settings;
    settings.configFile = step.TextOr("configFile", defaultConfig);
    // Only the number 1 turns logging on; 2 counts as off. With logging off, logFile stays empty.
    settings.log = step.NumberOr("logging", 0) == 1;
    if (settings.log)
        settings.logFile = step.TextOr("logFile", defaultLogFile);
    return settings;
}

} // namespace

void CZQXFrame::InitialiseComm()
{
    DeviceStep step(*this, "CZQXFrame::InitialiseComm", "KT-4\\Comm");
    step.Enter();
    StartupInfo("Initialising Comm");
    const std::string defaultConfig = MakeRootedPath("config\\commConfig.xml");
    ServiceSettings settings = ReadServiceSettings(step, defaultConfig, "log\\comm.log");
    // Two separate gaps are filled here. A closed key leaves both texts empty, while an open key
    // with logging off leaves only logFile empty. With the key open and "logging" 0, the
    // configuration file comes from the registry settings and the log file is log\comm.log, with
    // `log` false.
    if (!settings.keyOpen)
        settings.configFile = defaultConfig;
    if (!settings.log)
        settings.logFile = "log\\comm.log";
    ResultsServiceFactory& factory = results_service_factory();
    // A processor that is already set is kept and only loaded again with the settings just read.
    if (!TheEventProcessor())
        SetEventProcessor(factory.MakeEventProcessor());
    // The control object is fetched at this moment, so one made later would not reach the
    // processor through this step. That is why the control object has to exist before this runs.
    if (CEventProcessor* processor = TheEventProcessor())
        factory.LoadEventProcessor(*processor, globalInfo_->GetControl(), settings.configFile,
                                   settings.log, settings.logFile);
    else
        StartupInfo("Event actions not available in this build, skipped");
    StartupInfo("Finished Initialising Comm");
    step.Exit(1);
}

void CZQXFrame::InitialiseBackup()
{
    DeviceStep step(*this, "CZQXFrame::InitialiseBackup", "KT-4\\Backup");
    step.Enter();
    StartupInfo("Initialising Backup");
    const ServiceSettings settings = ReadServiceSettings(
        step, MakeRootedPath("config\\BackupFiles.xml"), "log\\BackupFiles.log");
    // Having no backup object is not an error: the step logs it and the global information object
    // is left as it was.
    if (DevicePtr<CFileBackup> backup = results_service_factory().MakeBackup(
            settings.configFile, settings.log, settings.logFile))
        globalInfo_->SetBackup(std::move(backup));
    else
        StartupInfo("File backup not available in this build, skipped");
    StartupInfo("Finished Initialising Backup");
    step.Exit(1);
}

void CZQXFrame::InitialiseInspectionReports()
{
    DeviceStep step(*this, "CZQXFrame::InitialiseInspectionReports", "KT-4\\InspectionReports");
    step.Enter();
    StartupInfo("Initialising Inspection Reports");
    const std::string defaultConfig = MakeRootedPath("config\\InspectionReportsConfig.xml");
    ServiceSettings settings =
        ReadServiceSettings(step, defaultConfig, "log\\InspectionReports.log");
    // The key must be known to be open before "active" is read from it. Only the number 1 makes
    // the reports active, and a missing value counts as 0.
    const bool active = settings.keyOpen && step.NumberOr("active", 0) == 1;
    if (!settings.keyOpen)
        settings.configFile = defaultConfig;
    StartupInfo(active ? "\t Inspection Reports are active"
                       : "\t Inspection Reports are not active");
    if (active)
    {
        if (DevicePtr<InspectionReportWriter> writer = results_service_factory().MakeReportWriter(
                settings.configFile, settings.log, settings.logFile))
        {
            // The layout writer has to be taken before the report writer is moved into the global
            // information object, because `writer` is empty after the move and could not be
            // dereferenced.
            globalInfo_->SetBoardLayoutWriter(
                results_service_factory().TakeBoardLayoutWriter(*writer));
            globalInfo_->SetReportWriter(std::move(writer));
        }
        else
            StartupInfo("Inspection reports not available in this build, skipped");
    }
    StartupInfo("Finished Initialising Inspection Reports");
    step.Exit(1);
}

// Checks run from the cheapest to the one with effects: type, settings and the already-running
// test come first, so a failure there leaves no controller behind. Each failure returns 0, while
// the type "none" returns 1 without making anything.
int CZQXFrame::InitialiseLightingController()
{
    DeviceStep step(*this, "CZQXFrame::InitialiseLightingController", "KT-4\\LightingController");
    step.Enter();
    StartupInfo("Initialising Lighting Controller");
    std::string type;
    if (const auto ended = step.OpenTypedKey(type, 1))
        return *ended;
    if (type == "none")
        return step.Exit(1, "'Type' = none");
    LightingControllerFactory& factory = lighting_controller_factory();
    const kyv::devices::LightingControllerType* kind =
        kyv::devices::FindDeviceType(factory.Types(), type);
    if (!kind)
    {
        errorText_ = "Unknown Lighting Controller type - " + type;
        StartupInfo(errorText_);
        return step.Exit(0, "Unknown Lighting Controller type");
    }
    if (const auto ended = step.OpenActiveKey())
        return *ended;
    const int delayBeforeAcquire = step.NumberOr("DelayBeforeAcquire", 0);
    // The type is in the list but has no make function, so it ends here before the serial settings
    // are read.
    if (!kind->make)
    {
        // A type the registry may name whose controller this build does
        // not have.
        errorText_ = "Unknown Lighting Controller Type - " + type;
        return step.Exit(0, "Unknown Lighting Controller Type");
    }
    kyv::devices::SerialDevice settings;
    settings.killEventName = kKillEvent;
    // ReadSerial() answers with the name of the setting it could not get, which goes into the exit
    // text; null means that the serial settings were read.
    if (const char* missing = step.ReadSerial(settings.serial))
        return step.Exit(0, DeviceStep::CouldNotGet(missing));
    settings.logEnabled = step.NumberOr("LogEnabled", 0);
    if (settings.logEnabled)
        settings.logFile = step.TextOr("logFile", "Log\\LightingController.log");
    // There is one controller per process. Without this test SetLightingControllerIO() would
    // replace the running one, destroying it without the factory's Release().
    if (TheLightingControllerIO())
        return step.Exit(0, "a lighting controller is already running");
    kyv::devices::DeviceMade<LightingController_IO> made =
        kyv::devices::MakeDevice(kind, kyv::devices::SerialDeviceRequest{kKillEvent}, step);
    if (!made.device)
    {
        step.Trace("the " + type + " lighting controller is not available in this build");
        return step.Exit(0, "pLightingController == NULL");
    }
    // Stored before it is initialised, so TheLightingControllerIO() already returns it while
    // Initialise() runs. A failed start therefore has to take it out again, which also deletes it
    // and leaves `controller` unusable.
    SetLightingControllerIO(std::move(made.device));
    LightingController_IO& controller = *TheLightingControllerIO();
    const kyv::devices::DeviceStatus started = factory.Initialise(controller, settings);
    if (!started.ok)
    {
        errorText_ = started.text;
        SetLightingControllerIO(nullptr);
        return step.Exit(0, "pLightingController->Initialise() failed");
    }
    // The older code is told of the controller only after a successful start, so none of the
    // failure returns has to take this back.
    older_stage_startup().SetLightingControllerPresent(1);
    // The delay goes to the frame store, so it takes effect only if a frame store was set before
    // this step. Without one the step still succeeds.
    if (CBaseFS* frameStore = globalInfo_->GetFrameStore())
        frame_store_factory().AttachCameraControl(*frameStore, delayBeforeAcquire);
    StartupInfo("Finished Initialising Lighting Controller");
    return step.Exit(1);
}

// Tells two cases apart: planes that are not built are skipped with 1, but a factory that says
// they are built and then makes no manager fails the step with 0.
int CZQXFrame::InitialiseReferencePlane()
{
    PasteServiceFactory& factory = paste_service_factory();
    if (!factory.RefPlanesBuilt())
    {
        StartupInfo("Reference planes not available in this build, skipped");
        return 1;
    }
    DevicePtr<RefPlaneManager> manager = factory.MakeRefPlaneManager();
    if (!manager)
        return 0;
    globalInfo_->SetRefPlaneManager(std::move(manager));
    return 1;
}
