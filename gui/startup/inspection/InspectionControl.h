#pragma once
// The shared procedures through which every window starts and ends an
// inspection, releases the board, sets the engine's inspection mode and asks
// what the machine does as the GUI last heard it; and the texts of a machine
// state and of a failed component's error bits.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace gui::General
{

// Remakes the board program if pending, puts the engine in manual mode
// (unless automatic inspect and release is on) and starts the inspection.
void StartManualInspection();
// Releases the board while the machine is in use or has an error on board;
// a board held for the decision (action on failure) is left to Pass or Fail.
void EndInspection();
// Ends the inspection, waits for the engine to wait for a board again,
// releases the board once more and snaps the display. The wait ends also on
// an emergency stop, an error in machine or the wait bound, with a message.
// Nothing while a board is held for the decision.
void EjectBoard();
void SetManualInspectMode();
void SetAutomaticInspectMode();

bool InFiducialFailure();
bool InAOF();
bool NotAfterFiducialFailure();
// Whether the GUI may switch between operator and engineer level now.
bool SwitchAllowed();

QString GetMachineState(std::int32_t state, std::int32_t cause);
// The text number that names a machine state in the windows' status lines:
// 173 waiting for a board, 176 error on board (177 for a fiducial error),
// 175 machine in use, 83 emergency stop, 174 pass-through; 0 for any other.
int MachineStateTextId(std::int32_t state, std::int32_t cause);
// Hands "waiting for a board" to the bare-board training wizard, as a window
// does while its wizard flag is set; traces under traceSource when the
// wizard is not loaded.
void HandWaitingForBoardToWizard(const char* traceSource);
// The error names of the bits set, in their display order; a name the
// engine's list lacks adds nothing.
QString GetErrorString(std::int32_t errorBits);
// The same over a name list already fetched (the engine's, in code order).
QString ErrorStringFromNames(std::int32_t errorBits, const QStringList& names);

} // namespace gui::General
