// The commands of a point on the bare board: the fiducial auto-check at the
// pressed point, going to the fiducials, and the laser-line positions of the
// dual-lane set-up (the display's own commands set a fiducial there).

#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/commands/CommandSteps.h"
#include "gui/engineer/commands/ToolCommands.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/links/Seam.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/stage/DisplayHelpers.h"

namespace gui
{

namespace
{

template <int Fiducial> void GotoFiducial(frmEngineer&)
{
    General::GotoFiducial(Fiducial);
}

template <int Line> void TestLine(frmEngineer&)
{
    EngineerClient().TestLinePositions(Line);
}

void SetFiducialOfFirstBoard(frmEngineer& window)
{
    General::SetFiducialAtPoint(1, window.mouseDownX, window.mouseDownY);
    EngineerClient().SetLinePosition(1, window.mouseDownX, window.mouseDownY);
}

// The second board's fiducial itself is not set: only its line position.
void SetLineOfSecondBoard(frmEngineer& window)
{
    EngineerClient().SetLinePosition(2, window.mouseDownX, window.mouseDownY);
}

// Brought forward while loaded: the marks are inspected once per opening.
void ShowBlockSkips(frmEngineer& window)
{
    CommandSteps::ShowLaterWindow(SeamOf<BlockSkipsWindowLink>().Find(), window,
                                  QStringLiteral("ID_InspectBlockSkipMarks"), "frmBlockSkips");
}

} // namespace

const std::vector<ToolCommand>& FiducialCommands()
{
    static const std::vector<ToolCommand> commands = {
        {"ID_AutoCheck", [](frmEngineer& window)
         { General::AutoCheckFiducial(window.mouseDownX, window.mouseDownY); }},
        {"ID_GotoFiducial1", &GotoFiducial<1>},
        {"ID_GotoFiducial2", &GotoFiducial<2>},
        {"ID_GotoFiducial3", &GotoFiducial<3>},
        {"ID_InspectBlockSkipMarks", &ShowBlockSkips},
        {"ID_SetFiducial1Board1", &SetFiducialOfFirstBoard},
        {"ID_SetFiducial1Board2", &SetLineOfSecondBoard},
        {"ID_GotoFiducial1Board1", &TestLine<1>},
        {"ID_GotoFiducial1Board2", &TestLine<2>},
    };
    return commands;
}

} // namespace gui
