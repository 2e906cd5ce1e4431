// The search of the component search window and the results tree it fills.

#include "gui/dialogs/lists/TreeViewMod.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/inspection/BoardProgram.h"
#include "gui/training/client/TrainingClient.h"
#include "gui/training/search/frmFindNew.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

namespace
{

// Joined with the lowercased shape name in ShapeStatus to form the status of a shape.
const QString kUntrainedPrefix = QStringLiteral("pa_9999_");
constexpr int kShapeImage = 1;
constexpr int kLocationImage = 3;
constexpr int kAlgorithmImage = 4;

// The right column of a shape result: fixed by the option at search time.
QString ShapeStatus(const QString& shape)
{
    // The option decides the whole text: with it on, the column reads UnTrained whatever the
    // shape; with it off, a shape SOT23 reads pa_9999_sot23.
    return autoAssignToPartNumAlg ? QStringLiteral("UnTrained")
                                  : kUntrainedPrefix + shape.toLower();
}

} // namespace

void frmFindNew::GetResultsForStandardSearch()
{
    TraceScope trace("frmFindNew::GetResultsForStandardSearch", Procedure::Sub);
    TheSearchTree->Nodes().Clear();
    const QString text = cbSearchStringStandard->Text();
    // The code comes from the Tag that SetSearchTypeTag wrote, so the search follows the type last
    // set and does not depend on the label's translated text.
    const int code = SearchTypeCode();
    if (!text.isEmpty())
    {
        // Storing the code beside the text lets cbSearchStringStandard_Click read it back when the
        // entry is picked again.
        recentStandard_.AddValue(text, QString::number(code));
        for (const QString& name : TrainingClient().Find(text, code, kyvNormal))
        {
            if (code == kShape)
                AddShapeResult(name);
            else if (code == kAlgorithm)
                AddAlgorithmResult(name);
            else if (code == kDeposit)
                AddDepositResult(name);
        }
    }
    // Runs for an empty text too; the window then grows to show the tree cleared above.
    ShowResultsPanel();
}

void frmFindNew::AddShapeResult(const QString& shape)
{
    if (shape == QLatin1String("CALIBRATION"))
        return;
    QStringList entries;
    // GetLocationTypes fills two outputs, but the right column of a shape comes from ShapeStatus,
    // so the second is dropped here. AddAlgorithmResult does show it.
    QString unusedStatus;
    General::GetLocationTypes(StartupClient().AssociatedLocations(shape, kyvShape, kyvAll), entries,
                              unusedStatus, false, QString());
    TreeModel& tree = TheSearchTree->Nodes();
    TreeNode& node = tree.Add(nullptr, QString(), shape + u'\t' + ShapeStatus(shape), kShapeImage);
    tree.SetTag(node, QStringLiteral("Shape"));
    // The node has to be in the tree first, because the entries are inserted at it.
    TreeViewMod::Insert_End_String_Array_At_Node(tree, node, entries);
}

void frmFindNew::AddAlgorithmResult(const QString& type)
{
    QStringList entries;
    QString status;
    General::GetLocationTypes(StartupClient().AssociatedLocations(type, kyvDeviceType, kyvAll),
                              entries, status, true, type);
    TreeModel& tree = TheSearchTree->Nodes();
    TreeNode& node = tree.Add(nullptr, QString(), type + u'\t' + status, kAlgorithmImage);
    tree.SetTag(node, QStringLiteral("DeviceType"));
    TreeViewMod::Insert_End_String_Array_At_Node(tree, node, entries);
}

void frmFindNew::AddDepositResult(const QString& location)
{
    const QString type = StartupClient().TypeAssociatedWithLocation(location);
    // Locations whose type has the key letters "c" are left out.
    if (EngineerClient().KeyLettersForAlgorithm(type) == QLatin1String("c"))
        return;
    // The row ends in a tab, which leaves a third, empty field; deposits get neither a tag nor
    // entries beneath them.
    TheSearchTree->Nodes().Add(nullptr, QString(), location + u'\t' + type + u'\t', kLocationImage);
}

} // namespace gui
