#pragma once
// The shared keyboard shortcuts of the main windows (General.ProcessKeyDown
// for the engineer window, its inspection tree, the device editor and the
// action-on-failure window's buttons; General.OperatorProcessKeyDown for the
// operator window), the error and view stepping they lead to, and the
// Previous and Next buttons of the failure steps.
//
// Keys come as the window's key-down event gives them: the key code (letters
// by their capital's code, 13 Enter, 37-40 arrows, 93 the menu key, 96-105
// keypad 0-9, 114 F3) and the shift state (1 Shift, 2 Ctrl, 4 Alt). A key
// the procedure handles is swallowed: both are set to 0.

class QWidget;

namespace gui::General
{

void ProcessKeyDown(int& keyCode, int& shift);
// False when the key has been used up (the part mover, the pick-area view).
bool ProcessArrowKeys(int& keyCode, int& shift, bool& moved);
void OperatorProcessKeyDown(int& keyCode, int& shift);
void GotoNextView();
void GotoPreviousView();
// Enables the two buttons by the node selected in the engineer window's
// inspection tree: the first of its siblings has no Previous, the last no
// Next, a top-level node neither.
void ProcessPrevNext(QWidget& previous, QWidget& next);

} // namespace gui::General
