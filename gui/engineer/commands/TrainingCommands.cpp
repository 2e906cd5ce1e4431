// The training and device-type commands: the rows of the dispatch and the
// window's tree procedures they call.

#include "gui/engineer/commands/CommandSteps.h"
#include "gui/engineer/commands/DeviceTypeCommands.h"
#include "gui/engineer/commands/ToolCommands.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/globals/Globals.h"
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

void TrainOrRetrain(frmEngineer& window)
{
    const QString type = General::GetAlgorithmFromLocation(window.selectedLocation);
    if (type == QLatin1String("n0000"))
        RW38General::Train(QString(), kTrainItemLocation, window.selectedLocation, true);
    else
        RW38General::ReTrain(window.selectedLocation, kyvLocation, true);
}

template <int Mode> void EditDeviceTypeBy(frmEngineer& window)
{
    programmingMode = Mode;
    window.mnuEditDeviceType();
}

void ProgramByTypeOfLocation(frmEngineer& window)
{
    programmingMode = 0;
    RW38General::SetDeviceTypeByLocation(window.selectedLocation, true);
}

} // namespace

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
             CommandSteps::ShowLaterWindow(SeamOf<ExportDeviceTypesLink>().Find(), window,
                                           QStringLiteral("ID_ExportDeviceType"),
                                           "frmExportDeviceTypes");
         }},
        {"ID_GotoView", [](frmEngineer& window) { window.mnuGotoViewUT(); }},
        {"ID_Inspectview", [](frmEngineer& window) { window.mnuInspectUT(); }},
        {"ID_Inspect(Goto)onTree", [](frmEngineer& window) { window.mnuGotoFiducial(); }},
        {"ID_EditFid", nullptr, "frmFidEditor"},
    };
    return commands;
}

void frmEngineer::mnuEditDeviceType()
{
    TraceScope trace("frmEngineer::mnuEditDeviceType", Procedure::Sub);
    DeviceTypeCommands(*this, WindowTreeSelection(*this)).EditDeviceType();
}

void frmEngineer::mnuEditFiducial()
{
    TraceScope trace("frmEngineer::mnuEditFiducial", Procedure::Sub);
    SetView(4);
    CommandSteps::TracePending(QStringLiteral("ID_EditFid"), "frmFidEditor");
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

void frmEngineer::mnuRetrain()
{
    TraceScope trace("frmEngineer::mnuRetrain", Procedure::Sub);
    DeviceTypeCommands(*this, WindowTreeSelection(*this)).Retrain();
}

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

void frmEngineer::mnuTrainShape()
{
    TraceScope trace("frmEngineer::mnuTrainShape", Procedure::Sub);
    DeviceTypeCommands(*this, WindowTreeSelection(*this)).Train(kyvShape, false);
}

} // namespace gui
