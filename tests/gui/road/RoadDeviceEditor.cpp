/*
 * Works the device editor as an engineer would and fetches the same type's values from the engine
 * for comparison. EditLocationType opens the editor from the board tree, and TypeIntoEditor then
 * changes a row that EditorRow finds by name. EditorIndexOf turns a parameter's name into its
 * engine index, which is the key of the map BusTypeValues returns, so a typed value can be looked
 * up on the engine's side.
 */
#include "RoadDeviceEditor.h"

#include "RoadBus.h"
#include "RoadFixture.h"

#include "PropertyTyping.h"

#include "gui/runtime/controls/propertylist/PropertyList.h"
#include "gui/runtime/controls/toolbar/ToolBarControl.h"
#include "gui/runtime/controls/tree/TreeModel.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"

#include <QAction>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace gui;

namespace guitest
{

// A type's parameter values by engine index, read with busctl
// (IAlgorithm::GetAlgorithmValues, both lists passed empty: a variant of the
// empty signature); empty when the call failed.
std::map<int, QVariant> BusTypeValues(const QString& type)
{
    // The signature "svv" is a string and two variants; an empty variant is passed as two words,
    // its own signature "g" and an empty value.
    const QJsonArray reply =
        BusCall(QStringLiteral("IAlgorithm"), QStringLiteral("GetAlgorithmValues"),
                {QStringLiteral("svv"), type, QStringLiteral("g"), QString(), QStringLiteral("g"),
                 QString()});
    // A failed call arrives here as an empty reply, so it records this failure as well as the one
    // from BusCall.
    if (reply.size() != 2)
    {
        ADD_FAILURE() << "GetAlgorithmValues answered " << reply.size() << " lists";
        return {};
    }
    const QJsonArray values = BusArrayElements(reply[0]);
    const QJsonArray indices = BusArrayElements(reply[1]);
    std::map<int, QVariant> byIndex;
    // Both lists run in step: values [1.5, 2] with indices [10, 12] give 10 -> 1.5 and 12 -> 2.
    // The loop ends with the shorter list, and a repeated index keeps its last value.
    for (qsizetype k = 0; k < values.size() && k < indices.size(); ++k)
        byIndex[BusPlainValue(indices[k]).toInt()] = BusPlainValue(values[k]).toVariant();
    return byIndex;
}

// The engine index of a parameter in the editor's list.
int EditorIndexOf(const frmDeviceEditor& editor, const QString& name)
{
    // AlgorithmProperties and AlgorithmIndices are parallel lists, so the position of the name in
    // one is the position of its index in the other.
    for (std::size_t k = 0; k < editor.AlgorithmProperties.size(); ++k)
        if (editor.AlgorithmProperties[k].name == name)
            return editor.AlgorithmIndices[k];
    return -1;
}

PropertyRow* EditorRow(frmDeviceEditor& editor, const QString& name)
{
    const PropertyListModel& rows = editor.suiPropertyList->Rows();
    // Row positions run from 1 to Count() inclusive. A heading with the wanted name is passed
    // over, since it is not the parameter's row.
    for (int position = 1; position <= rows.Count(); ++position)
        if (rows.At(position)->Name() == name && !rows.At(position)->IsHeading())
            return rows.At(position);
    return nullptr;
}

// Types into a row of the editor; the row's value afterwards.
QString TypeIntoEditor(frmDeviceEditor& editor, const QString& name, const QString& text)
{
    PropertyRow* row = EditorRow(editor, name);
    if (!row)
        return QStringLiteral("no row ") + name;
    guitest::TypeIntoRow(*editor.suiPropertyList, *row, text);
    DoEvents();
    // The row is looked up afresh, so the answer does not rest on a pointer taken before the
    // events ran.
    return EditorRow(editor, name)->ValueText();
}

frmDeviceEditor* EditLocationType(frmEngineer& window, const QString& location)
{
    TreeNode* byDeposit = window.theTreeView->Nodes().Find(QStringLiteral("tlocation"));
    if (!byDeposit)
        return nullptr;
    window.theTreeView->SetExpanded(*byDeposit, true);
    TreeNode* node = nullptr;
    for (int i = 0; i < byDeposit->Children(); ++i)
        if (byDeposit->Child(i)->Text() == location)
            node = byDeposit->Child(i);
    if (!node)
        return nullptr;
    // The click handler is called directly, without a mouse event, so the button it belongs to is
    // set by hand first.
    window.treeMouseButton = 1;
    window.theTreeView->SetSelectedItem(node);
    window.theTreeView_NodeClick(*node);
    QAction* edit =
        MenuEntryAction(*window.SSActiveToolBars1, QStringLiteral("Tree"),
                        QStringLiteral("ID_DeviceType"), QStringLiteral("ID_EditDevice"));
    if (!edit)
        return nullptr;
    edit->trigger();
    DoEvents();
    return LoadedInstance<frmDeviceEditor>();
}

} // namespace guitest
