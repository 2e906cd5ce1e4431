// The classification of a name the engineer picked in frmEngineer, and the
// program-by and history commands of the pop-up menus that follow from it.

#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/inspection/BoardProgram.h"

namespace gui
{

void frmEngineer::FindSelectedItem(const QString& item)
{
    packageStyleSelected = false;
    packageTypeSelected = false;
    trainedItemSelected = false;
    untrainedItemSelected = false;
    packageStyleSelected = General::IsPackageStyleName(item);
    if (packageStyleSelected)
        return;
    if (item.contains(QLatin1String("pa_")))
    {
        packageTypeSelected = true;
        return;
    }
    // "n0000", the type of a location without a known type, counts as a type.
    if (!StartupClient().TypeAssociatedWithLocation(item).isEmpty())
        trainedItemSelected = true;
    else
        untrainedItemSelected = true;
}

void frmEngineer::SetProgramByMenuItems(bool onComponentMenu, const QString& selectedItem)
{
    FindSelectedItem(selectedItem);
    ToolBarControl& bar = *SSActiveToolBars1;
    const QString typeTool = onComponentMenu ? QStringLiteral("ID_ProgramByTypeRef")
                                             : QStringLiteral("ID_ProgramByType");
    const bool typed = packageStyleSelected || trainedItemSelected || packageTypeSelected;
    bar.Tools(QStringLiteral("ID_ProgramByPackage")).SetEnabled(!typed);
    bar.Tools(typeTool).SetEnabled(typed);
    bar.Tools(QStringLiteral("ID_ProgramByHeight")).SetEnabled(typed);
    const bool package = packageStyleSelected || packageTypeSelected;
    bar.Tools(QStringLiteral("ID_DepositHistory")).SetVisible(!package && trainedItemSelected);
    bar.Tools(QStringLiteral("ID_PartHistory")).SetVisible(package && pyramidFileEnabled);
}

} // namespace gui
