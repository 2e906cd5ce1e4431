// The training and device-type commands: the rows of the dispatch and the
// window's tree procedures they call.

#include "gui/engineer/commands/CommandSteps.h"
#include "gui/engineer/commands/DeviceTypeCommands.h"
#include "gui/engineer/commands/ToolCommands.h"
#include "gui/engineer/links/DisplayToolLinks.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/inspection/BoardProgram.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/training/RW38General.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

namespace
{

constexpr int kTrainItemLocation = 1;

// The location's present algorithm chooses the path: "n0000" starts a first training of the
// location, and any other name retrains what is there. Both work on selectedLocation, not on the
// tree's selection.
void TrainOrRetrain(frmEngineer& window)
{
    const QString type = General::GetAlgorithmFromLocation(window.selectedLocation);
    if (type == QLatin1String("n0000"))
        RW38General::Train(QString(), kTrainItemLocation, window.selectedLocation, true);
    else
        RW38General::ReTrain(window.selectedLocation, kyvLocation, true);
}

// The mode is a template argument because a table row holds a plain function pointer, which cannot
// carry a value. The mode is stored before the edit starts, so code reached from there reads the
// new one: ID_ProgramByHeight stores 1 and then edits.
template <int Mode> void EditDeviceTypeBy(frmEngineer& window)
{
    programmingMode = Mode;
    window.mnuEditDeviceType();
}

// The colour tools and the insertion window, modeless over the window; a
// second click brings the loaded one forward.
template <class Link> void ShowDisplayTool(frmEngineer& window, const char* id, const char* tool)
{
    // The link is looked up on each click, so a provider that registers or leaves between two
    // clicks is noticed. Without one the click is traced under the tool's id and the window's
    // name.
    if (Link* link = SeamOf<Link>().Find())
        link->ShowModeless(&window);
    else
        CommandSteps::TracePending(QString::fromLatin1(id), tool);
}

// Resetting the mode first keeps a 1 or 2, left by an earlier programming by height or package,
// from applying to this location.
void ProgramByTypeOfLocation(frmEngineer& window)
{
    programmingMode = 0;
    RW38General::SetDeviceTypeByLocation(window.selectedLocation, true);
}

} // namespace

// The static vector is built on the first call and lives until the program ends, which keeps the
// row pointers handed out by FindToolCommand valid. The lambdas must stay without captures, or
// they would no longer convert to the function pointer in ToolCommand.
const std::vector<ToolCommand>& TrainingCommands()
{
    static const std::vector<ToolCommand> commands = {
        {"ID_TrainCompManual", &TrainOrRetrain},
        {"ID_TrainLocation", [](frmEngineer& window)
         { RW38General::Train(QString(), kTrainItemLocation, window.selectedLocation, true); }},
        {"ID_TrainRefDes", [](frmEngineer& window) { window.mnuTrainLocation(); }},
        {"ID_TrainShape", [](frmEngineer& window) { window.mnuTrainShape(); }},
        {"ID_TrainPartNumber", [](frmEngineer& window) { window.mnuTrainPartNumber(); }},
        {"ID_Retrain", [](frmEngineer& window) { window.mnuRetrain(); }},
        {"ID_EditDevice", &EditDeviceTypeBy<0>},
        {"ID_ProgramByType", &EditDeviceTypeBy<0>},
        {"ID_ProgramByHeight", &EditDeviceTypeBy<1>},
        {"ID_ProgramByPackage", &EditDeviceTypeBy<2>},
        {"ID_ProgramByTypeRef", &ProgramByTypeOfLocation},
        {"ID_ExportDeviceType",
         [](frmEngineer& window)
         {
             // This row has an action although its window may be absent: the helper gets the
             // result of Find, with the id and window name beside it, so the choice is made at
             // each click.
             CommandSteps::ShowLaterWindow(SeamOf<ExportDeviceTypesLink>().Find(), window,
                                           QStringLiteral("ID_ExportDeviceType"),
                                           "frmExportDeviceTypes");
         }},
        {"ID_GotoView", [](frmEngineer& window) { window.mnuGotoViewUT(); }},
        {"ID_Inspectview", [](frmEngineer& window) { window.mnuInspectUT(); }},
        {"ID_Inspect(Goto)onTree", [](frmEngineer& window) { window.mnuGotoFiducial(); }},
        {"ID_EditFid", [](frmEngineer& window) { window.mnuEditFiducial(); }},
        {"ID_ColourTools", [](frmEngineer& window)
         { ShowDisplayTool<ColourToolOpenLink>(window, "ID_ColourTools", "frmColour"); }},
        {"ID_InsertRefDesBox",
         [](frmEngineer& window) {
             ShowDisplayTool<RefDesInsertOpenLink>(window, "ID_InsertRefDesBox", "frmInsertRefDes");
         }},
    };
    return commands;
}

// The commands object and its view of the tree selection are temporaries that live for this one
// statement. Each tree procedure below builds its own pair, so nothing about the selection is kept
// from one click to the next.
void frmEngineer::mnuEditDeviceType()
{
    TraceScope trace("frmEngineer::mnuEditDeviceType", Procedure::Sub);
    DeviceTypeCommands(*this, WindowTreeSelection(*this)).EditDeviceType();
}

void frmEngineer::mnuEditFiducial()
{
    TraceScope trace("frmEngineer::mnuEditFiducial", Procedure::Sub);
    // The view changes before the editor is looked for, so the display has switched even when no
    // editor is found and only a trace line follows.
    SetView(4);
    if (FiducialEditorOpenLink* editor = SeamOf<FiducialEditorOpenLink>().Find())
        editor->ShowFiducialEditor(this);
    else
        General::TraceLog("frmEngineer::mnuEditFiducial", 0,
                          QStringLiteral("The fiducial editor is not available"));
}

void frmEngineer::mnuGotoFiducial()
{
    TraceScope trace("frmEngineer::mnuGotoFiducial", Procedure::Sub);
    DeviceTypeCommands(*this, WindowTreeSelection(*this)).GotoFiducial();
}

void frmEngineer::mnuGotoViewUT()
{
    TraceScope trace("frmEngineer::mnuGotoViewUT", Procedure::Sub);
    DeviceTypeCommands(*this, WindowTreeSelection(*this)).GotoView();
}

void frmEngineer::mnuInspectUT()
{
    TraceScope trace("frmEngineer::mnuInspectUT", Procedure::Sub);
    DeviceTypeCommands(*this, WindowTreeSelection(*this)).InspectView();
}

// Works from the tree's selection, unlike TrainOrRetrain above, which takes selectedLocation and
// may choose a first training instead.
void frmEngineer::mnuRetrain()
{
    TraceScope trace("frmEngineer::mnuRetrain", Procedure::Sub);
    DeviceTypeCommands(*this, WindowTreeSelection(*this)).Retrain();
}

// Reached from ID_TrainRefDes and based on the tree's selection. ID_TrainLocation does not come
// through here: its row trains selectedLocation directly.
void frmEngineer::mnuTrainLocation()
{
    TraceScope trace("frmEngineer::mnuTrainLocation", Procedure::Sub);
    DeviceTypeCommands(*this, WindowTreeSelection(*this)).Train(kyvLocation, true);
}

void frmEngineer::mnuTrainPartNumber()
{
    TraceScope trace("frmEngineer::mnuTrainPartNumber", Procedure::Sub);
    DeviceTypeCommands(*this, WindowTreeSelection(*this)).Train(kyvPartNumber, true);
}

// Passes false as the second argument, where the location and part number procedures pass true;
// keep the difference when merging these three.
void frmEngineer::mnuTrainShape()
{
    TraceScope trace("frmEngineer::mnuTrainShape", Procedure::Sub);
    DeviceTypeCommands(*this, WindowTreeSelection(*this)).Train(kyvShape, false);
}

} // namespace gui
