// The engine's start-up request: after the frame's start-up, the older
// code's start-up, the inspection unit, the off-line image sets, the default
// board, the dual files and the lights, then the machine waits for boards.

#include "engine/cominterfaces/kt4/CIKT4.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/cominterfaces/kt4/EngineUnitHolder.h"
#include "engine/cominterfaces/kt4/OfflineImageSets.h"
#include "engine/cominterfaces/kt4/RingTest.h"
#include "engine/cominterfaces/kt4/links/StartupLinks.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/legacy/startup/OlderStartup.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/OfflineDirectory.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/inspection/unit/engineunit/DefaultBoard.h"
#include "engine/lighting/device/LightingControllerIO.h"
#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/status/InputChangeHandler.h"
#include "engine/machineio/status/ProcessStates.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <string>

namespace
{

constexpr const char* kStartup = "CIKT4::ThreadStartKT4";
constexpr const char* kImageSourceSection =
    "/Config/InspectionUnit/Acquisition/ImageSources/ImageSource";

void WaitMilliseconds(int milliseconds)
{
    kyv::timing::SleepFor(std::chrono::milliseconds(milliseconds));
}

// Boards are noticed by the machine I/O's input changes, or by the machine
// watcher where there is none. The command file dropped into the log folder
// is polled by the watcher on every machine.
void WatchForBoards(CControl& control, CBaseMachineIO* machineIO)
{
    if (machineIO != nullptr)
    {
        install_input_change_handler(*machineIO);
        control.StartCommandFileWatcher();
    }
    else
        control.StartMachineWatcher();
}

// The older code's start-up in user mode 1; false when its machine check
// failed (the machine I/O is released then).
bool StartOlderCode(CBaseMachineIO* machineIO)
{
    char program[] = "";
    char userMode[] = "1";
    char* arguments[] = {program, userMode, nullptr};
    if (zqx_init(2, arguments) != -3)
        return true;
    WaitMilliseconds(2000);
    if (machineIO != nullptr)
        machineIO->Release();
    return false;
}

// An off-line station finds its saved image sets; false when its
// configuration names no image source.
bool FindOfflineImageSets(CGlobalInfo* info)
{
    if (!IsOffline())
        return true;
    ConfigSectionPtr config = info != nullptr ? info->GetConfigPointer() : ConfigSectionPtr();
    ConfigSectionPtr source = config ? config->GetSection(kImageSourceSection) : ConfigSectionPtr();
    if (!source || !source->IsValid())
    {
        ConsolePrintf("Could not initialise Scan File Names\n");
        return false;
    }
    const std::string directory = GetOfflineDirectory();
    ScanOfflineImageFolders(directory);
    if (!HasOfflineImageSets())
        ConsolePrintf("No Images in the directory %s \n", directory.c_str());
    return true;
}

void StartDualFiles()
{
    if (older_config().dualFileProcessing == 0)
        return;
    std::string board = get_view_file_name();
    board = board.substr(0, board.find('.'));
    dual_files_link().Start(board);
}

void SetLightsForProduct(CGlobalInfo* info)
{
    LightingController_IO* controller = TheLightingControllerIO();
    if (controller == nullptr)
        return;
    RunRu101RingTest(*controller, info != nullptr ? info->GetFrameStore() : nullptr);
    controller->SetLightingRingsAndLasersForQM(true);
}

void RunStartup(CControl& control)
{
    CGlobalInfo* info = TheGlobalInfo();
    CBaseMachineIO* machineIO = info != nullptr ? info->GetMachineIO() : nullptr;
    display_attach(0, 0, 0, 0);
    WaitMilliseconds(500);
    WatchForBoards(control, machineIO);
    WaitMilliseconds(0);
    if (!StartOlderCode(machineIO))
        return;
    if (!StartEngineInspectionUnit(info != nullptr ? info->GetConfigPointer() : nullptr))
        return;
    if (!FindOfflineImageSets(info))
        return;
    LoadDefaultBoard();
    resume_waiting_for_board();
    StartDualFiles();
    SetLightsForProduct(info);
    SetStatus(0);
}

} // namespace

void CIKT4::ThreadStartKT4(CAsynchRequest& request)
{
    LogMessage(kStartup, "initial", LOG_LEVEL_INITIAL, LOG_ENTERING, nullptr);
    if (CControl* control = request.Guard() != nullptr ? request.Guard()->Control() : nullptr)
        RunStartup(*control);
    LogMessage(kStartup, "initial", LOG_LEVEL_INITIAL, LOG_EXITING, nullptr);
}
