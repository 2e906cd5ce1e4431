#pragma once
// What the package and reload windows show while the engine works for
// them: the arrow-and-hourglass pointer over the window, and, at the end,
// the engineering window's display pointer and progress bar put back.

class QWidget;

namespace gui
{

void SetBusyPointer(QWidget& window, bool busy);
// The engineering window's progress bar at 0 and its display's normal
// pointer; nothing while it is not loaded.
void ResetEngineerProgress(const QWidget* owner);

} // namespace gui
