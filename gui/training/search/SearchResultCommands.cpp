// What the engineer does with a search result: a left click makes it the
// current component and shows its data, a right click opens its menu, and
// the menu's commands inspect, edit, train or save its image.

#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/commands/DeviceTypeCommands.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/stage/DisplayHelpers.h"
#include "gui/startup/training/RW38General.h"
#include "gui/training/search/SearchResultMenus.h"
#include "gui/training/search/frmFindNew.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

namespace
{

constexpr int kRightButton = 2;
// Marks a device type name as untrained: a left click on such a type shows no data, and its
// inspect entry stays disabled.
const QString kUntrainedPrefix = QStringLiteral("pa_9999_");
// The type a location carries while it is untrained; it decides between the Train and ReTrain
// entries.
const QString kUntrainedType = QStringLiteral("n0000");

bool SameText(const QString& text, int stringId)
{
    return text.compare(TextOrEmpty(stringId), Qt::CaseInsensitive) == 0;
}

// The engineering window's data panel, when the window is loaded.
void ShowCurrentData(bool wantCompleteBoard, QString name)
{
    if (frmEngineer* engineer = LoadedInstance<frmEngineer>())
        engineer->DisplayCurrentData(wantCompleteBoard, name);
}

// The device editor's mode and the name a shape result's command acts on,
// from the search type the label shows.
void PrepareEditorMode(const QString& searchType, bool shapeResult, QString& commandName)
{
    // With text 586, an untrained selection and no automatic assignment, a shape result "R0603"
    // becomes "pa_9999_r0603". If a trained item is selected instead, no branch applies, and both
    // the mode and the name stay as they were.
    if (searchType == TextOrEmpty(586) && !trainedItemSelected && !autoAssignToPartNumAlg)
    {
        programmingMode = 2;
        if (shapeResult)
            commandName = kUntrainedPrefix + commandName.toLower();
    }
    else if (searchType == TextOrEmpty(586) && autoAssignToPartNumAlg)
    {
        // Automatic assignment wins whether or not a trained item is selected, and a shape's own
        // name is dropped for the fixed word.
        programmingMode = 0;
        if (shapeResult)
            commandName = QStringLiteral("untrained");
    }
    else if (searchType == TextOrEmpty(1618) && !autoAssignToPartNumAlg)
        programmingMode = 2;
    else if (searchType == TextOrEmpty(1631) || searchType == TextOrEmpty(56))
        programmingMode = 0;
}

} // namespace

// The click handler receives no button, so the press is remembered here for it to tell left from
// right.
void frmFindNew::TheSearchTree_MouseDown(int button)
{
    searchTreeMouseButton = button;
}

void frmFindNew::TheSearchTree_Click()
{
    TraceScope trace("frmFindNew::TheSearchTree_Click", Procedure::Sub);
    const TreeNode* node = TheSearchTree->SelectedItem();
    if (!node)
        return trace.Exit();
    const SearchResult result = SplitSearchResult(node->Text());
    if (searchTreeMouseButton == kRightButton)
    {
        // Only needed to satisfy the call: the type found for a location is not used after the
        // menu closes.
        QString typeName;
        ManageSearchTreeRightClick(result.name, typeName, result.status);
        return trace.Exit();
    }
    const StartupClient engine;
    if (node->Tag() == QLatin1String("Shape"))
    {
        engine.SetCurrentComponent(result.name, kyvShape);
        ShowCurrentData(true, result.name);
    }
    else if (node->Tag() == QLatin1String("DeviceType"))
    {
        // No SetCurrentComponent here, unlike the other two branches: GetFirstLocationForSelection
        // already makes the location it finds the current component. When it finds none, the data
        // panel is asked for an empty name.
        if (!result.name.startsWith(kUntrainedPrefix))
            ShowCurrentData(true, GetFirstLocationForSelection(result.name));
    }
    else
    {
        engine.SetCurrentComponent(result.name, kyvLocation);
        ShowCurrentData(true, result.name);
    }
}

// Sets the entries' enabled state from the result's status before opening the menu for its kind.
// Typename is filled only for a location; for a shape or a device type it is left untouched.
void frmFindNew::ManageSearchTreeRightClick(const QString& name, QString& typeName,
                                            const QString& status)
{
    TraceScope trace("frmFindNew::ManageSearchTreeRightClick", Procedure::Sub,
                     "Entering with parameters (%, %)", name, status);
    const TreeNode* node = TheSearchTree->SelectedItem();
    if (!node)
        return trace.Exit();
    ToolBarControl& menus = *StandardSearchResults;
    const auto fiducialsInspected = [] { return StartupClient().HasInspectedFids(); };
    if (node->Tag() == QLatin1String("Shape"))
    {
        if (status.toLower() == QLatin1String("untrained"))
        {
            menus.Tools(QStringLiteral("ID_InspectShape")).SetEnabled(false);
            // The shape and device type menus share this one tool, so its state must be set again
            // before either menu opens; otherwise the last result's state would show.
            menus.Tools(QStringLiteral("ID_EditDevice")).SetEnabled(false);
        }
        else
        {
            menus.Tools(QStringLiteral("ID_InspectShape")).SetEnabled(fiducialsInspected());
            menus.Tools(QStringLiteral("ID_EditDevice")).SetEnabled(true);
        }
        menus.PopupMenu(kShapeMenu);
    }
    else if (node->Tag() == QLatin1String("DeviceType"))
    {
        if (SameText(status, 581))
        {
            menus.Tools(QStringLiteral("ID_InspectDevice")).SetEnabled(false);
            menus.Tools(QStringLiteral("ID_EditDevice")).SetEnabled(false);
        }
        else if (SameText(status, 580))
        {
            // Inspecting needs inspected fiducials and a type name without the untrained prefix;
            // editing needs neither.
            menus.Tools(QStringLiteral("ID_InspectDevice"))
                .SetEnabled(fiducialsInspected() && !name.startsWith(kUntrainedPrefix));
            menus.Tools(QStringLiteral("ID_EditDevice")).SetEnabled(true);
        }
        menus.PopupMenu(kDeviceTypeMenu);
    }
    else
    {
        typeName = StartupClient().TypeAssociatedWithLocation(name);
        // Training and retraining exclude each other: type "n0000" enables Train and disables Edit
        // and ReTrain, and any other type does the reverse.
        const bool untrained = typeName == kUntrainedType;
        menus.Tools(QStringLiteral("ID_EditRefDesDevice")).SetEnabled(!untrained);
        menus.Tools(QStringLiteral("ID_TrainComponent")).SetEnabled(untrained);
        menus.Tools(QStringLiteral("ID_ReTrainComponent")).SetEnabled(!untrained);
        menus.Tools(QStringLiteral("ID_InspectLocation")).SetEnabled(fiducialsInspected());
        menus.PopupMenu(kLocationMenu);
    }
}

// Finds the first location that uses the selected result and makes it the current component, so
// callers rely on more than the returned name. A result with status text 580 is looked up as a
// device type; otherwise, under the caption of text 586, the name is taken as a shape. In other
// cases the answer is empty and the current component is unchanged.
QString frmFindNew::GetFirstLocationForSelection(const QString& name)
{
    TraceScope trace("frmFindNew::GetFirstLocationForSelection", Procedure::Function,
                     "Entering with parameters (%)", name);
    const TreeNode* node = TheSearchTree->SelectedItem();
    const QString status = node ? SplitSearchResult(node->Text()).status : QString();
    const StartupClient engine;
    QStringList locations;
    if (status == TextOrEmpty(580))
        locations = engine.AssociatedLocations(name, kyvDeviceType, kyvAll);
    else if (SSPanel1->Caption() == TextOrEmpty(586))
    {
        const EngineerClient engineer;
        const QStringList partNumbers = engineer.PartNumbersOfShape(name);
        // An absent or empty list has no first element: no location then.
        if (partNumbers.isEmpty() || partNumbers.first().isEmpty())
            return QString();
        // Only the shape's first part number is followed, so a location found under a later one is
        // never returned.
        locations = engineer.LocationsOfShapeAndPart(name, partNumbers.first());
    }
    const QString first = locations.isEmpty() ? QString() : locations.first();
    if (!first.isEmpty())
        engine.SetCurrentComponent(first, kyvDeviceType);
    return first;
}

void frmFindNew::StandardSearchResults_ToolClick(const Tool& tool)
{
    TraceScope trace("frmFindNew::StandardSearchResults_ToolClick", Procedure::Sub,
                     "Entering with parameters (%)", tool.Id());
    // Cleared at each command, so a flag set for an earlier result cannot carry over to this one.
    untrainedTypeFromSearch = false;
    const TreeNode* node = TheSearchTree->SelectedItem();
    // Without a selected node, or without a tab in its text, both names stay empty and the command
    // still runs with them.
    const SearchResult result = node ? SplitSearchResult(node->Text()) : SearchResult();
    QString commandName;
    if (result.hasTab)
    {
        commandName = result.name;
        if (frmEngineer* engineer = LoadedInstance<frmEngineer>())
            engineer->FindSelectedItem(commandName);
        // Tested before PrepareEditorMode, which may add the same prefix to a shape's name;
        // afterwards such a shape would also set the flag.
        if (commandName.startsWith(kUntrainedPrefix) && packageTypeSelected)
            untrainedTypeFromSearch = true;
        // The node cannot be null here, since hasTab is true only for text taken from a node.
        PrepareEditorMode(lblSearchTypeStandard->text(), node->Tag() == QLatin1String("Shape"),
                          commandName);
    }
    RunResultCommand(tool.Id(), result.name, commandName);
}

// Carries out the chosen menu entry; an unknown id does nothing. The result name is the one in the
// tree, while the command name may have been rewritten for the editor, so the shape lookup uses
// the former.
void frmFindNew::RunResultCommand(const QString& toolId, const QString& resultName,
                                  const QString& commandName)
{
    const auto is = [&toolId](const char* id)
    { return toolId.compare(QLatin1String(id), Qt::CaseInsensitive) == 0; };
    if (is("ID_InspectShape"))
    {
        const QString location = GetFirstLocationForSelection(resultName);
        // Without a location there is nothing to inspect: inspecting would
        // act on whatever component was current before.
        if (location.isEmpty())
            return General::TraceLog("frmFindNew::RunResultCommand", 0,
                                     QStringLiteral("No location to inspect for ") + resultName);
        const StartupClient engine;
        // The lookup has set this component as kyvDeviceType; it is set again as kyvLocation
        // before the inspection, which takes no name and works on the current component.
        engine.SetCurrentComponent(location, kyvLocation);
        engine.InspectCurDevType(true, false);
    }
    else if (is("ID_InspectDevice"))
        General::JogToComponent(GetFirstLocationForSelection(commandName), kyvDeviceType, false,
                                true, true);
    else if (is("ID_EditDevice"))
    {
        SetEditingGlobalType(false);
        RW38General::SetDeviceType(commandName, true);
    }
    else if (is("ID_InspectLocation"))
    {
        General::JogToComponent(commandName, kyvLocation, false, true, true);
        // Comes after the jog, so the panel is refreshed once the location has been handled.
        ShowCurrentData(false, QString());
    }
    else if (is("ID_EditRefDesDevice"))
        RW38General::SetDeviceTypeByLocation(commandName, true);
    else if (is("ID_TrainComponent"))
        RW38General::Train(commandName, 0, QString(), true);
    else if (is("ID_ReTrainComponent"))
        RW38General::ReTrain(commandName, 0, true);
    else if (is("ID_SaveImage"))
        General::SaveImageInDir(commandName);
}

// Runs a reference designator search for the location as if it had been typed in, then shows the
// window over the engineering window.
void frmFindNew::ListSimilarComponents(const QString& location)
{
    TraceScope trace("frmFindNew::ListSimilarComponents", Procedure::Sub,
                     "Entering with parameters (%)", location);
    // Each step runs even when the one before failed.
    const auto step = [](const std::function<void()>& run)
    {
        // Only a RuntimeError is swallowed; any other exception leaves the method and ends the
        // remaining steps.
        try
        {
            run();
        }
        catch (const RuntimeError&)
        {
        }
    };
    // Outside the steps: the controls they use must exist first, and a failed load reaches the
    // caller.
    Load();
    step([this] { SSTab1->setCurrentIndex(0); });
    step([this]
         { ToolbarSearchType->Tools(QStringLiteral("ID_FindReferenceDesignator")).SetState(1); });
    step([this, &location] { cbSearchStringStandard->setEditText(location); });
    // The search takes its input from the window, so the type and the text have to be set before
    // it.
    step([this] { GetResultsForStandardSearch(); });
    step(
        [this]
        {
            ShowModeless(LoadedInstance<frmEngineer>());
            raise();
        });
}

} // namespace gui
