/*
 * Turns the item selected in a side panel tree into an engine or training action. For editing,
 * FindDeviceType works out a device type from the inspection tree or the board tree, and
 * OpenEditor then adapts it to programmingMode and hands it to the editor. The two halves also
 * talk through shared global flags that say what sort of item was selected, so EditDeviceType
 * resets them before the search. The fiducial, view and training commands check the selected
 * item's kind before they act.
 */
#include "gui/engineer/commands/DeviceTypeCommands.h"

#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/inspection/BoardProgram.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/stage/DisplayHelpers.h"
#include "gui/startup/training/RW38General.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

namespace
{

constexpr int kResultsTreePanel = 3;
constexpr int kUntrained = 1;
const QString kGlobalOfHeight = QStringLiteral("pa_9999x9999f999x");
// Differs from the global type above in the character after 9999: an underscore here, an x there,
// so a height's global type does not match this prefix.
const QString kUntrainedShapePrefix = QStringLiteral("pa_9999_");

} // namespace

void SetEditingGlobalType(bool editing)
{
    // The global is set first and unconditionally, so an editor created later can still pick the
    // value up.
    editingGlobalType = editing;
    if (DeviceEditorLink* editor = SeamOf<DeviceEditorLink>().Find())
        editor->SetEditingGlobalType(editing);
}

bool WindowTreeSelection::SelectedNode(int& category, QString& name, int& designator) const
{
    return window_.GetSelectedTreeNode(category, name, designator);
}

bool WindowTreeSelection::ParentNode(int& designator, QString& name, int& index) const
{
    return window_.GetParentNode(designator, name, index);
}

// Takes what stands between the first x after the first f and the next underscore or the end. In
// "pa_0120x0080f090x150" the f is at 12 and the x at 16, so the height is "150"; a suffix such as
// "_A" would be cut off.
QString GlobalTypeOfHeight(const QString& deviceType)
{
    const qsizetype f = deviceType.indexOf(u'f');
    // Searching from the f skips the x between the first two sizes. Without an f, or without an x
    // after it, the result ends in 999.
    const qsizetype x = f < 0 ? -1 : deviceType.indexOf(u'x', f);
    if (x < 0)
        return kGlobalOfHeight + QStringLiteral("999");
    const qsizetype end = deviceType.indexOf(u'_', x + 1);
    // A length of -1 makes mid take the rest of the text. An x with nothing behind it gives an
    // empty height, which also becomes 999.
    const QString height = deviceType.mid(x + 1, end < 0 ? -1 : end - x - 1);
    return kGlobalOfHeight + (height.isEmpty() ? QStringLiteral("999") : height);
}

void DeviceTypeCommands::EditDeviceType()
{
    // Cleared before the search because the finders set some of these flags and OpenEditor reads
    // them; a value left from an earlier command would pick the wrong kind of type.
    packageNameSelected = false;
    globalTypeSelected = false;
    locationTypeSelected = false;
    paTypeSelected = false;
    QString deviceType;
    const bool found = FindDeviceType(deviceType);
    // Cleared after the search but before OpenEditor, which may set it again, and cleared even
    // when nothing was found.
    untrainedTypeSelected = false;
    if (!found)
        return;
    OpenEditor(deviceType);
}

bool DeviceTypeCommands::FindDeviceType(QString& deviceType)
{
    if (window_.sidePanelView == kResultsTreePanel)
        return FindInInspectionTree(deviceType);
    const TreeNode* node = window_.theTreeView->SelectedItem();
    const TreeNode* parent = node ? node->Parent() : nullptr;
    const TreeNode* grandparent = parent ? parent->Parent() : nullptr;
    if (grandparent && grandparent->Key() == QLatin1String("tpart"))
    {
        // A location under a trained part number; a part number's own
        // name there finds nothing.
        if (node->Text().startsWith(u'P'))
            return false;
        // Counts as found even if the type stays empty, and returns without the unique-type
        // reduction that FindInBoardTree does.
        SkipOnError([&] { deviceType = StartupClient().TypeAssociatedWithLocation(node->Text()); });
        return true;
    }
    return FindInBoardTree(deviceType);
}

bool DeviceTypeCommands::FindInInspectionTree(QString& deviceType)
{
    const TreeNode* node = window_.theInspectionTreeView_->SelectedItem();
    const QString key = node ? node->Key() : QString();
    if (key.isEmpty())
        return false;
    // The comparison is case-sensitive, so a key starting with a capital P is a part number and
    // one starting with "pa" is itself the device type. Other keys are looked up as locations.
    if (key.startsWith(u'P'))
        SkipOnError([&] { deviceType = StartupClient().AssignedDeviceType(key); });
    else if (key.startsWith(QLatin1String("pa")))
    {
        paTypeSelected = true;
        deviceType = key;
    }
    else
        SkipOnError([&] { deviceType = StartupClient().TypeAssociatedWithLocation(key); });
    // Found even when the engine gave no type: the editor is asked anyway.
    return true;
}

bool DeviceTypeCommands::FindInBoardTree(QString& deviceType)
{
    int category = 0;
    int designator = 0;
    QString name;
    if (!selection_.SelectedNode(category, name, designator) || name.isEmpty())
        return false;
    const TreeNode* node = window_.theTreeView->SelectedItem();
    const QString text = node ? node->Text() : name;
    const TreeNode* parent = node ? node->Parent() : nullptr;
    const StartupClient startup;
    switch (designator)
    {
    case kyvLocation:
        SkipOnError([&] { deviceType = startup.TypeAssociatedWithLocation(text); });
        break;
    case kyvPartNumber:
        SkipOnError([&] { deviceType = startup.AssignedDeviceType(name); });
        break;
    case kyvShape:
        // A package style name is resolved by the engine from the parent's text as shape and the
        // node's own text as part number. Other shapes get a made-up untrained name.
        packageNameSelected = General::IsPackageStyleName(text);
        if (packageNameSelected)
            SkipOnError(
                [&] {
                    deviceType = EngineerClient().PackagePartNumAlg(
                        parent ? parent->Text() : QString(), text);
                });
        else
        {
            // Sends OpenEditor into its package branch and skips the reduction below. The mode is
            // global and stays at 2 after this command.
            programmingMode = 2;
            window_.MakeUntrainedTypeName(text, deviceType);
        }
        break;
    case kyvDeviceType:
        deviceType = name;
        break;
    default:
        break;
    }
    // Unlike the other two searches, an empty type here means not found, so the editor is not
    // opened.
    if (deviceType.isEmpty())
        return false;
    if (programmingMode == 0)
        SkipOnError([&] { window_.ReduceToUniqueType(deviceType); });
    SetEditingGlobalType(false);
    return true;
}

void DeviceTypeCommands::OpenEditor(const QString& deviceType)
{
    SetEditingGlobalType(false);
    QString opened = deviceType;
    switch (programmingMode)
    {
    case 0:
        break;
    case 1:
        SetEditingGlobalType(true);
        // An empty or heightless type still opens something in this mode: the global type ending
        // in 999.
        opened = GlobalTypeOfHeight(deviceType);
        break;
    case 2:
        // A type such as "pa_9999_X" is edited as global and marked untrained. Any other type
        // counts as a location's type unless the search flagged a package name or a "pa" key.
        globalTypeSelected = deviceType.startsWith(kUntrainedShapePrefix);
        if (globalTypeSelected)
            untrainedTypeSelected = true;
        SetEditingGlobalType(globalTypeSelected);
        if (!globalTypeSelected && !packageNameSelected && !paTypeSelected)
            locationTypeSelected = true;
        break;
    default:
        // An unknown mode opens nothing, though the editing flag has already been set to false.
        return;
    }
    SkipOnError([&] { RW38General::SetDeviceType(opened, true); });
}

// Fails on no selection, an empty name, another kind or a name that is not a whole number: " 12 "
// gives 12, "V3" gives false. The number is meaningful only when true is returned.
bool DeviceTypeCommands::SelectedNumber(int designator, int& number) const
{
    int category = 0;
    int kind = 0;
    QString name;
    if (!selection_.SelectedNode(category, name, kind) || name.isEmpty() || kind != designator)
        return false;
    bool whole = false;
    number = name.trimmed().toInt(&whole);
    return whole;
}

void DeviceTypeCommands::GotoFiducial()
{
    int fiducial = 0;
    if (SelectedNumber(kyvFiducial, fiducial))
        SkipOnError([&] { General::GotoFiducial(fiducial); });
}

void DeviceTypeCommands::GotoView()
{
    int view = 0;
    if (SelectedNumber(kyvView, view))
        SkipOnError([&] { EngineerClient().GotoView(view); });
}

void DeviceTypeCommands::InspectView()
{
    int view = 0;
    if (!SelectedNumber(kyvView, view))
        return;
    // The move must come first, because InspectCurrentView takes no view number and works on the
    // current one.
    SkipOnError([&] { EngineerClient().GotoView(view); });
    SkipOnError([] { StartupClient().InspectCurrentView(); });
}

void DeviceTypeCommands::Train(int designator, bool jog)
{
    int category = 0;
    int kind = 0;
    QString name;
    // The selection must be both untrained and of the requested kind; a trained item of that kind
    // is ignored.
    if (!selection_.SelectedNode(category, name, kind) || name.isEmpty() ||
        category != kUntrained || kind != designator)
        return;
    SkipOnError([&] { RW38General::Train(name, designator, QString(), jog); });
}

void DeviceTypeCommands::Retrain()
{
    int designator = 0;
    int index = 0;
    QString name;
    if (!selection_.ParentNode(designator, name, index))
        return;
    // The last argument is false for a shape and true for the other kinds. The name comes from the
    // trained item the selection belongs to, not from the selected node itself.
    RW38General::ReTrain(name, designator, designator != kyvShape);
}

} // namespace gui
