#include "engine/program/EngineLinks.h"

#include "engine/acquisition/framestore/FrameStoreForFrame.h"
#include "engine/acquisition/framestore/GlobalFrameStoreLink.h"
#include "engine/board/legacy/BoardStartupForFrame.h"
#include "engine/board/legacy/FrameBridge.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/frame/legacy/ZodeShell.h"
#include "engine/frame/legacy/startup/OlderStartup.h"
#include "engine/frame/links/DeviceFactories.h"
#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/frame/links/OlderStartupLinks.h"
#include "engine/frame/log/CrashLog.h"
#include "engine/image/ImageCalibration.h"
#include "engine/image/display/DisplayForFrame.h"
#include "engine/image/links/AcquisitionLink.h"
#include "engine/image/links/ImageStartupForFrame.h"
#include "engine/image/links/OlderImageLinks.h"
#include "engine/lighting/device/ControllerForFrame.h"
#include "engine/lighting/wiring/LightingForOlderCode.h"
#include "engine/machineio/ControlMachineControlLink.h"
#include "engine/machineio/devices/MachineDevicesForFrame.h"
#include "engine/machineio/legacy/StageStartupForFrame.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/legacy/mei/MeiDriver.h"
#include "engine/paste/calibration/PasteStartupForFrame.h"
#include "engine/paste/calibration/ScalesForBoard.h"
#include "engine/program/ImageCalibrationFromEngine.h"
#include "engine/program/LightingForFrameStore.h"

namespace
{

// The links live for the process.
struct EngineLinkSet
{
    FrameStoreForFrame frameStores;
    DisplayForFrame displays;
    MachineDevicesForFrame machineDevices;
    GlobalFrameStoreLink frameStoreForDisplay;
    ControlMachineControlLink machineControl;
    ScalesForBoard scales;
    BoardStartupForFrame boardStartup;
    StageStartupForFrame stageStartup;
    ImageStartupForFrame imageStartup;
    PasteStartupForFrame pasteStartup;
    ControllerForFrame lightingController;
    LightingStartupForFrame lightingStartup;
    LightingForBoard lightingForBoard;
    LightingForOlderImage lightingForOlderImage;
    LightingForFrameStore lightingForFrameStore;
};

// The component library's loader found no database at all: the older code's
// shut-down, then the fatal-error path decides how the engine ends (the
// loader itself never ends the process).
void NoComponentDatabase(int /*code*/)
{
    quick_zqx_exit();
    WriteCrashLog(__FILE__, __LINE__);
    HandleFatalError(true);
}

EngineLinkSet& TheLinks()
{
    static EngineLinkSet links;
    return links;
}

} // namespace

void InstallEngineLinks()
{
    EngineLinkSet& links = TheLinks();
    install_frame_store_factory(&links.frameStores);
    install_display_factory(&links.displays);
    install_machine_device_factory(&links.machineDevices);
    install_acquisition_link(&links.frameStoreForDisplay);
    install_machine_control_link(&links.machineControl);
    install_scale_link(&links.scales);
    install_board_access_for_frame();
    install_older_board_startup(&links.boardStartup);
    install_older_stage_startup(&links.stageStartup);
    install_older_image_startup(&links.imageStartup);
    install_older_paste_startup(&links.pasteStartup);
    install_lighting_controller_factory(&links.lightingController);
    install_older_lighting_startup(&links.lightingStartup);
    install_lighting_link(&links.lightingForBoard);
    install_older_image_services(&links.lightingForOlderImage);
    install_frame_store_link(&links.lightingForFrameStore);
    SetImageCalibrationSource(&ImageCalibrationFromEngine);
    install_zode_command("MEI", &mei_command);
    install_zode_command("stage", &stage_command);
    set_no_database_exit(&NoComponentDatabase);
}

void RemoveEngineLinks()
{
    install_frame_store_factory(nullptr);
    install_display_factory(nullptr);
    install_machine_device_factory(nullptr);
    install_acquisition_link(nullptr);
    install_machine_control_link(nullptr);
    install_scale_link(nullptr);
    install_older_board_access(nullptr);
    install_older_board_startup(nullptr);
    install_older_stage_startup(nullptr);
    install_older_image_startup(nullptr);
    install_older_paste_startup(nullptr);
    install_lighting_controller_factory(nullptr);
    install_older_lighting_startup(nullptr);
    install_lighting_link(nullptr);
    install_older_image_services(nullptr);
    install_frame_store_link(nullptr);
    SetImageCalibrationSource(nullptr);
    install_zode_command("MEI", nullptr);
    install_zode_command("stage", nullptr);
    set_no_database_exit(nullptr);
}
