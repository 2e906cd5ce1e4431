// The main display's commands: the views, the zoom and saving the view.

#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/commands/CommandSteps.h"
#include "gui/engineer/commands/ToolCommands.h"
#include "gui/engineer/window/EngineerTools.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/stage/DisplayHelpers.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

namespace
{

using namespace CommandSteps;

// Makes one plain function per mode, so that a row can name the view in the table itself. These
// views go through the shared ShowView step, whereas SetMode below calls the window's SetViewMode
// directly.
template <int Mode> void Show(frmEngineer& window)
{
    ShowView(window, Mode);
}

template <int Mode> void SetMode(frmEngineer& window)
{
    window.SetViewMode(Mode, false);
}

template <int Factor> void Zoom(frmEngineer&)
{
    General::ZoomDisplay(Factor);
}

// Zooms about the last press on the display. The press handler stores that point before any of its
// own checks, so it is up to date even when the press itself was refused.
template <int Factor> void ZoomAtPress(frmEngineer& window)
{
    EngineerClient().ZoomAtPoint(window.mouseDownX, window.mouseDownY, Factor);
}

// The flag is raised before the view is shown, so code run by the switch already finds the stage
// keys active.
void CameraView(frmEngineer& window)
{
    stageKeysActive = true;
    ShowView(window, kViewCamera);
}

void EntireFrame(frmEngineer& window)
{
    window.ClearLinkedFiles();
    {
        // Only the mark: the camera view's own command does not run.
        ToolClickGuard quiet(*window.SSActiveToolBars1);
        // Setting a tool's state from code can arrive as a click. The guard's block covers just
        // this line and closes before SetViewMode, so clicks are ignored no longer than needed.
        window.SSActiveToolBars1->Tools(QStringLiteral("ID_CameraView")).SetState(1);
    }
    window.SetViewMode(kViewEntireFrame, false);
}

// Uses clickedLocation, which a right press on the display records, not selectedLocation. The
// device editor is hidden before the stage moves and brought back last, once the panel holds the
// new data.
void InspectLocation(frmEngineer& window)
{
    window.SetViewMode(kViewInspect3D, false);
    HideDeviceEditor();
    General::JogToComponent(window.clickedLocation, 0, false, false, true);
    window.DisplayCurrentData(false, QString());
    ReshowDeviceEditor(window);
}

} // namespace

// Built once, on the first call. A new view needs a row here, and its id must differ from those in
// the tables searched earlier, since the first match wins.
const std::vector<ToolCommand>& ViewCommands()
{
    static const std::vector<ToolCommand> commands = {
        {"ID_CameraView", &CameraView},
        {"ID_ResultsView", &Show<kViewResults>},
        {"ID_Charts", &Show<kViewCharts>},
        {"ID_BoardGraphic", &Show<kViewBoardGraphic>},
        {"ID_ErrorImages1", &Show<kViewErrorImages>},
        {"ID_TextEditor", &SetMode<kViewTextEditor>},
        {"ID_EntireFrame", &EntireFrame},
        {"ID_WindChart", &Show<kViewWindChart>},
        {"ID_WindChartAnim", &Show<kViewWindChartAnimated>},
        {"ID_SkewHistory", [](frmEngineer&) { EngineerClient().DrawStencilSkew(); }},
        {"ID_InspectLocation2D", &SetMode<kView2D>},
        {"ID_InspectLocation", &InspectLocation},
        {"ID_PickAreaToVerify", &SetMode<kViewPickAreaToVerify>},
        {"ID_2DCadVerification", &SetMode<kView2DCadVerification>},
        {"ID_LocationOnBoard", [](frmEngineer& window)
         { EngineerClient().DrawInspectionResults(true, window.selectedLocation); }},
        {"ID_x1", &Zoom<kyvTimesOne>},
        {"ID_x2", &Zoom<kyvTimesTwo>},
        {"ID_x4", &Zoom<kyvTimesFour>},
        {"ID_Zoomx1", &ZoomAtPress<kyvTimesOne>},
        {"ID_Zoomx2", &ZoomAtPress<kyvTimesTwo>},
        {"ID_Zoomx4", &ZoomAtPress<kyvTimesFour>},
        {"ID_SaveViewImage", [](frmEngineer&) { EngineerClient().SaveView(); }},
    };
    return commands;
}

} // namespace gui
