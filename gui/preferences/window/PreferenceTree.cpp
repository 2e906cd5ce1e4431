#include "gui/preferences/window/PreferenceTree.h"

#include "gui/engineer/window/EngineerOwner.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/preferences/bridging/frmPrefAutoBridging.h"
#include "gui/preferences/calibration/frmPrefCalibrate.h"
#include "gui/preferences/camera/frmPrefCamera.h"
#include "gui/preferences/client/PreferencesClient.h"
#include "gui/preferences/digitalio/frmPrefDigitalIO.h"
#include "gui/preferences/dualfiles/frmPrefDualFiles.h"
#include "gui/preferences/globalthresh/frmPrefGlobalThresh.h"
#include "gui/preferences/imagesave/frmPrefImageSave.h"
#include "gui/preferences/inspection/frmPrefInspection.h"
#include "gui/preferences/intensity/frmPrefIntensity.h"
#include "gui/preferences/interface/frmPrefInterface.h"
#include "gui/preferences/laser/frmPrefLaser.h"
#include "gui/preferences/maintenance/frmPrefMaintenance.h"
#include "gui/preferences/options2d/frmPref2DOptions.h"
#include "gui/preferences/priority/frmPrefPriority.h"
#include "gui/preferences/repeatability/frmPrefTwoDCalib.h"
#include "gui/preferences/reports/frmPrefReports.h"
#include "gui/preferences/threshold/frmPrefThreshold.h"
#include "gui/preferences/tileboard/frmPrefTileBoard.h"
#include "gui/preferences/visualisation/frmPrefVisualisation.h"
#include "gui/preferences/xytable/frmPrefXYTable.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/setup/bareboard/frmPrefDummyRefPlaneForm.h"
#include "gui/setup/lighting/frmLightingController.h"
#include "gui/setup/machineio/frmPrefMachineIO.h"
#include "gui/setup/refplane/frmPrefRefPlane.h"
#include "gui/setup/rotation/frmPref090Calibration.h"
#include "gui/setup/scanposition/frmPrefPASCalibration.h"
#include "gui/setup/staging/frmPrefMessage.h"
#include "gui/startup/general/MachineIOSetting.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/training/RW38General.h"

#include <QTimer>

namespace gui
{

namespace
{

template <class Page> PreferencePage* Make(PreferencePageHost& host)
{
    return new Page(host);
}

// While manual bare-board training runs, the page that ends it.
PreferencePage* MakeRefPlanePage(PreferencePageHost& host)
{
    const frmEngineer* engineer = EngineerWindowFor(nullptr);
    if (engineer && engineer->inManualBareBoardTraining)
        return new frmPrefDummyRefPlaneForm(host);
    return new frmPrefRefPlane(host);
}

// The lighting controller is a window of its own: the node checks its files
// and opens it, and the preference window steps aside (it is unloaded when
// a file is missing, hidden otherwise). No page is shown.
PreferencePage* OpenLightingController(PreferencePageHost& host)
{
    if (RW38General::LightingControllerFilesCheck())
        QTimer::singleShot(0, &host.Window(),
                           []
                           {
                               if (PreferencesWindowLink* window =
                                       SeamOf<PreferencesWindowLink>().Find())
                                   window->Close();
                           });
    else
        host.Window().hide();
    return nullptr;
}

} // namespace

// The full tree, in order: Interface; Inspection; Automatic Bridging;
// online: Reference Plane, Reports, 2DCalibration, XYTable, Laser Setup,
// Camera Settings (child LightingController while the controller is
// enabled); Visualisation; Priority; online: Digital IO; Machine IO and
// AutoWidthAdjust with machine I/O on; online: TileBoard, Maintenance, Dual Files
// (while the board has dual files), XY Calibration (child of
// 2DCalibration). Each row below is a page that is built; the others take
// their place in this order when their pages are.
const std::vector<PreferenceNode>& PreferenceNodes()
{
    static const std::vector<PreferenceNode> nodes{
        {"Interface", 199, nullptr, nullptr, nullptr, Make<frmPrefInterface>, false},
        {"Inspection", 200, nullptr, nullptr, nullptr, Make<frmPrefInspection>, false},
        {"Automatic Bridging", 1730, nullptr, nullptr, nullptr, Make<frmPrefAutoBridging>, false},
        {"Reference Plane", 1879, nullptr, nullptr, [] { return !engineOffline; }, MakeRefPlanePage,
         false},
        {"Reports", 1980, nullptr, nullptr, [] { return !engineOffline; }, Make<frmPrefReports>,
         false},
        {"2DCalibration", 203, nullptr, nullptr, [] { return !engineOffline; },
         Make<frmPrefTwoDCalib>, true},
        {"XYTable", 204, nullptr, nullptr, [] { return !engineOffline; }, Make<frmPrefXYTable>,
         false},
        {"Laser Setup", 1223, nullptr, nullptr, [] { return !engineOffline; }, Make<frmPrefLaser>,
         false},
        {"Camera Settings", 205, nullptr, nullptr, [] { return !engineOffline; },
         Make<frmPrefCamera>, true},
        {"LightingController", 1542, nullptr, "Camera Settings",
         [] { return !engineOffline && frmLightingController::IsLightingControllerEnabled(); },
         OpenLightingController, false},
        {"Visualisation", 1923, nullptr, nullptr, nullptr, Make<frmPrefVisualisation>, false},
        {"Priority", 4028, nullptr, nullptr, nullptr, Make<frmPrefPriority>, false},
        {"Digital IO", 207, nullptr, nullptr, [] { return !engineOffline; }, Make<frmPrefDigitalIO>,
         false},
        {"Machine IO", 0, "Machine IO", nullptr, [] { return MachineIOSetting::MCIO_ON(); },
         Make<frmPrefMachineIO>, false},
        // Shown by the engineering window's tile command, before the
        // maintenance slot: its page drives the machine, like the online
        // pages above.
        {"TileBoard", 1157, nullptr, nullptr, [] { return !engineOffline; }, Make<frmPrefTileBoard>,
         false},
        {"AutoWidthAdjust", 1621, nullptr, nullptr,
         [] { return MachineIOSetting::MCIO_ON() && frmPrefMachineIO::IsAWAEnabled(); },
         Make<frmPrefMessage>, false},
        {"Maintenance", 208, nullptr, nullptr, [] { return !engineOffline; },
         Make<frmPrefMaintenance>, true},
        // Offered by the tree (the window's own load has no node for it):
        // the lighting trials of a calibration, online only.
        {"Intensity", 0, "Intensity", nullptr, [] { return !engineOffline; },
         Make<frmPrefIntensity>, false},
        {"XY Calibration", 1231, nullptr, "2DCalibration", [] { return !engineOffline; },
         Make<frmPrefCalibrate>, false},
        // The measurement calibrations drive the engine's own runs, online.
        {"Rotation Calibration", 0, "Rotation Calibration", nullptr, [] { return !engineOffline; },
         Make<frmPref090Calibration>, false},
        {"Scan Position Calibration", 0, "Scan Position Calibration", nullptr,
         [] { return !engineOffline; }, Make<frmPrefPASCalibration>, false},
        // Reads thresholds off the engine's display: online only.
        {"Threshold", 1107, nullptr, nullptr, [] { return !engineOffline; }, Make<frmPrefThreshold>,
         false},
        // The machine's library-wide 2-D paste settings and the saving of
        // chosen components' images, online, before the dual files.
        {"2DPasteInspection", 236, nullptr, nullptr, [] { return !engineOffline; },
         Make<frmPref2DOptions>, false},
        {"2DThresholds", 0, "2D Thresholds", nullptr, [] { return !engineOffline; },
         Make<frmPrefGlobalThresh>, false},
        {"Image Save", 0, "Image Save", nullptr, [] { return !engineOffline; },
         Make<frmPrefImageSave>, false},
        {"Dual Files", 1258, nullptr, nullptr,
         [] { return !engineOffline && PreferencesClient().IsDualFilesEnabled(); },
         Make<frmPrefDualFiles>, false},
    };
    return nodes;
}

const PreferenceNode* FindPreferenceNode(const QString& key)
{
    for (const PreferenceNode& node : PreferenceNodes())
        if (key == QLatin1String(node.key))
            return &node;
    return nullptr;
}

QString NodeText(const PreferenceNode& node)
{
    return node.textId == 0 ? QString::fromLatin1(node.fixedText) : TextOrEmpty(node.textId);
}

} // namespace gui
