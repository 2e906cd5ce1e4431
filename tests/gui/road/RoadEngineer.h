#pragma once
// The engineering window of the road cases as its load will make it: bound
// to the engine's display, its picture the view port's size, its display
// and window seams installed while the handle lives. The window unloads
// itself at the end of the test (or with the fixture's tear-down).

#include "RoadFixture.h"

#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/services/ScriptedServices.h"

#include <optional>

namespace guitest
{

struct EngineerOnDisplay
{
    gui::frmEngineer* window = nullptr;
    int viewWidth = 0;
    int viewHeight = 0;
};

EngineerOnDisplay ShowEngineerOnDisplay();
// The engine at rest, then the engineering window on the display.
void ToTheEngineeringWindow(EngineerOnDisplay& engineer);
// The "DEVICE" lines' type names of a library file, in file order.
QStringList DeviceLines(const QString& file);

// Where the table stands once two readings a little apart agree.
MachinePoint SettledTable();

// The engine's machine point of a display point (GetRealPoint) and the
// location at a display point (empty: bare board); a refused call fails the
// test.
MachinePoint RealPoint(QPoint at);
QString LocationAt(QPoint at);
// A point of the view (its corners' insides first) where no location is.
std::optional<QPoint> BareBoardPoint(int viewWidth, int viewHeight);

// The next board, started over the bus as the demo driver starts one, and
// waited for until its request ends or it stops at an action on failure;
// a refusal or no end within the guard fails the test (false).
bool InspectNextBoardOverTheBus(int guardMs);

// A file of the road board's program in the installation's cad folder
// (".plx", ".home", ".clr", ...).
QString CadFile(const char* extension);
// The table's origin: the board's point 0, 0 on the table (the home file).
std::optional<MachinePoint> Origin();
// A location's point in the placement file ("d <x> <y> <name> ...").
std::optional<MachinePoint> Placed(const QString& location);
// The machine's first engineer created from the task chooser and logged in
// at the engineer level: the engineering window, null when it did not open
// (the step that failed has failed the test).
gui::frmEngineer* LogInAsFirstEngineer(gui::ScriptedDialogs& dialogs);

} // namespace guitest
