#pragma once
// The engineering window a tool window acts on: the one that owns it, else
// the one loaded now; null when there is none.

class QWidget;

namespace gui
{

class frmEngineer;

frmEngineer* EngineerWindowFor(const QWidget* owner);

} // namespace gui
