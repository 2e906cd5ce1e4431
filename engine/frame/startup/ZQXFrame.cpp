#include "engine/frame/startup/ZQXFrame.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/legacy/startup/OlderStartup.h"
#include "engine/frame/links/DeviceFactories.h"
#include "engine/frame/links/ServiceFactories.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/frame/utilities/FileUtilities.h"

#include <cctype>
#include <locale>

namespace
{

constexpr int kRecordedWindowsVersion = 5;

} // namespace

CZQXFrame::CZQXFrame(FrameHost* host) : globalInfo_(std::make_unique<CGlobalInfo>()), host_(host)
{
    theGlobalInfo.store(globalInfo_.get());
}

CZQXFrame::~CZQXFrame()
{
    TearDown();
}

void CZQXFrame::ListDeviceType(std::string& type)
{
    const std::locale& classic = std::locale::classic();
    for (char& c : type)
        c = std::tolower(c, classic);
    StartupInfo("\tType = " + type);
}

void CZQXFrame::ListDeviceSetting(const std::string& setting)
{
    StartupInfo("\tActive = " + setting);
}

int CZQXFrame::CheckForFile(const std::string& path)
{
    LogMessage("CZQXFrame::CheckForFile", "initial", LOG_LEVEL_INITIAL, LOG_ENTERING,
               "sFilePath = %s", path.c_str());
    if (!PathExists(path))
    {
        LogMessage("CZQXFrame::CheckForFile", "initial", LOG_LEVEL_INITIAL, LOG_EXITING, "%s",
                   "Couldn't find file");
        return 0;
    }
    LogMessage("CZQXFrame::CheckForFile", "initial", LOG_LEVEL_INITIAL, LOG_EXITING, nullptr);
    return 1;
}

int CZQXFrame::CheckOsVersion()
{
    if (globalInfo_)
        globalInfo_->SetWindowsMajorVersion(kRecordedWindowsVersion);
    return 1;
}

void CZQXFrame::StartupInfo(const std::string& text)
{
    if (startupLog_ && startupLog_->IsOpen())
        startupLog_->Write(text, false);
}

void CZQXFrame::StartupError(const std::string& text)
{
    if (startupLog_ && startupLog_->IsOpen())
        startupLog_->Write(text, true);
}

int CZQXFrame::Fail(int code, const char* logLine, const char* trace)
{
    if (logLine)
        StartupError(logLine);
    LogMessage("CZQXFrame::Initialise", "initial", LOG_LEVEL_INITIAL, LOG_EXITING, "%s", trace);
    return code;
}

int CZQXFrame::Release()
{
    if (initialised_ == 0)
        return 0;
    LogMessage("CZQXFrame::Release", "general", LOG_LEVEL_GENERAL, LOG_ENTERING, nullptr);
    if (CEventProcessor* processor = TheEventProcessor())
        processor->ProcessEvent(CEventProcessor::kShutDown);
    // The shutdown saves what a running request may still be changing (a
    // start-up still loading the scales, say): it waits for every engine
    // thread to end.
    if (CControl* control = globalInfo_ ? globalInfo_->GetControl() : nullptr)
        control->EndEngineThreads();
    quick_zqx_exit();
    TearDown();
    LogMessage("CZQXFrame::Release", "general", LOG_LEVEL_GENERAL, LOG_EXITING, nullptr);
    return 1;
}

void CZQXFrame::TearDown()
{
    if (!globalInfo_)
        return;
    CGlobalInfo& info = *globalInfo_;
    // Every engine thread ends and is joined before anything it uses goes.
    // Every wait of a request includes the kill request, so it ends the
    // running request too, which then sees that it was killed (setting the
    // asynchronous stop as well would make it read "stopped").
    if (CControl* control = info.GetControl())
    {
        control->RequestKill();
        info.TakeControl().reset();
    }
    if (info.GetFrameStore())
        frame_store_factory().Release(*info.GetFrameStore());
    if (info.GetDigitalIO())
        machine_device_factory().ReleaseDigitalIO(*info.GetDigitalIO());
    if (info.GetDisplay())
        display_factory().Release(*info.GetDisplay());
    if (info.GetBarcode())
        info.GetBarcode()->Release();
    if (info.GetMachineIO())
        machine_device_factory().ReleaseMachineIO(*info.GetMachineIO());

    SetEventProcessor(nullptr);
    if (older_config().dualFileProcessing)
        results_service_factory().DeleteDualFiles();
    if (LightingController_IO* lighting = TheLightingControllerIO())
    {
        lighting_controller_factory().Release(*lighting);
        SetLightingControllerIO(nullptr);
    }
    SetResultsStore(nullptr);

    // The older code lets go of the display and the image planes before
    // they are deleted.
    display_factory().AttachToOlderCode(nullptr);
    frame_store_factory().WithdrawImagePlanes();
    theGlobalInfo.store(nullptr);
    globalInfo_.reset();
    initialised_ = 0;
}
