#pragma once
// The device editor in the road cases: opened on a location's type from the
// engineering window's board tree, typed into as the engineer types, and a
// type's values read back over the bus as an outside client reads them.

#include "gui/deviceeditor/window/frmDeviceEditor.h"
#include "gui/engineer/window/frmEngineer.h"

#include <QString>
#include <QVariant>

#include <map>

namespace guitest
{

// A type's parameter values by engine index, read with busctl
// (IAlgorithm::GetAlgorithmValues); empty when the call failed.
std::map<int, QVariant> BusTypeValues(const QString& type);
// The engine index of a parameter in the editor's list; -1 when not there.
int EditorIndexOf(const gui::frmDeviceEditor& editor, const QString& name);
gui::PropertyRow* EditorRow(gui::frmDeviceEditor& editor, const QString& name);
// Types into a row of the editor; the row's value afterwards.
QString TypeIntoEditor(gui::frmDeviceEditor& editor, const QString& name, const QString& text);
// The location chosen in the board tree, then the tree's edit command: the
// editor opened on its type; null when it did not open.
gui::frmDeviceEditor* EditLocationType(gui::frmEngineer& window, const QString& location);

} // namespace guitest
