#pragma once
// Typing into a row of a property list as the user does: the row made
// current, each character typed with QTest keys (the first one that the list
// takes starts the edit, the rest go to its editor) and Enter to end the
// edit.

#include <QString>

namespace gui
{
class PropertyList;
class PropertyRow;
} // namespace gui

namespace guitest
{

void TypeIntoRow(gui::PropertyList& list, gui::PropertyRow& row, const QString& text);

} // namespace guitest
