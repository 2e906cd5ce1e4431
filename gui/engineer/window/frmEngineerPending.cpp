// Members of the display, SOIC mode and the file list that the toolbar's
// commands call; their own work replaces these empty bodies.

#include "gui/engineer/window/frmEngineer.h"

namespace gui
{

void frmEngineer::EnterSOICMode(const QString&) {}
void frmEngineer::ExitSOICMode() {}
void frmEngineer::CancelSOICMode() {}
bool frmEngineer::DisplayPopupCommand(const QString&)
{
    return false;
}
void frmEngineer::theListView_ColumnClick(int) {}
void frmEngineer::ClearLinkedFiles() {}
bool frmEngineer::GetSelectedTreeNode(int&, QString&, int&) const
{
    return false;
}
bool frmEngineer::GetParentNode(int&, QString&, int&) const
{
    return false;
}

} // namespace gui
