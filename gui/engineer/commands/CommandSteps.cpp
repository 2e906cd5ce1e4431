/*
 * Carries out the small steps that toolbar commands combine: reading the file list's selection,
 * listing a folder's images, switching views and handling the device editor or a window that may
 * not exist. The image folder is held by the engine: ListImages sets it and ImagePath reads it
 * back, so listing has to come before a path is built. Names that end up in a path should come
 * through SelectedPlainName, which rejects and traces those that are not plain.
 */
#include "gui/engineer/commands/CommandSteps.h"

#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/startup/links/LaterWindows.h"
#include "platform/paths/Paths.h"

namespace gui::CommandSteps
{

namespace
{
const QString kDeviceEditor = QStringLiteral("frmDeviceEditor");
}

void LeaveLinkedFiles()
{
    linkedFilesShown = false;
    EngineerClient().EnableXYTable(true);
}

void CloseDeviceEditor()
{
    // The editor is looked up by form name each time, so no pointer to it is kept that could
    // outlive the form.
    if (Form* editor = FormRegistry::Find(kDeviceEditor))
        editor->Unload(UnloadMode::Code);
}

void HideDeviceEditor()
{
    if (Form* editor = FormRegistry::Find(kDeviceEditor))
    {
        editor->setFocus();
        editor->hide();
    }
}

void ReshowDeviceEditor(frmEngineer& window)
{
    if (Form* editor = FormRegistry::Find(kDeviceEditor))
    {
        // Shows whichever editor is registered, without knowing whether it was visible before.
        // Focus goes back to the engineering window afterwards because showing the editor can take
        // it.
        editor->ShowModeless(&window);
        window.setFocus();
    }
}

void ListImages(frmEngineer& window, const QString& folder)
{
    window.SetView(2);
    // The engine gets the same folder that fills the list, because ImagePath and
    // InspectImageFolder later ask the engine for it rather than the window.
    EngineerClient().SetImageDirectory(folder);
    window.SearchFileWithExtension(*window.theListView, folder, QStringLiteral("*.p*"), 15);
    window.ClearPlacementData();
    engineerPanelContent = 1;
}

std::optional<QString> SelectedItem(const frmEngineer& window)
{
    const ListItem* item = window.theListView->SelectedItem();
    if (!item)
        return std::nullopt;
    return item->Text();
}

std::optional<QString> SelectedPlainName(const frmEngineer& window, const char* command)
{
    std::optional<QString> item = SelectedItem(window);
    // A missing selection skips this check and is returned as nothing without a trace; a rejected
    // name is traced.
    if (item && !kyv::paths::IsSafeName(item->toStdString()))
    {
        General::TraceLog(command, 0, QStringLiteral("Not a plain file name: %"), {*item});
        return std::nullopt;
    }
    return item;
}

QString ImagePath(const QString& name)
{
    // The folder is expected without a closing backslash: "C:\img" and "a.png" give
    // "C:\img\a.png".
    return EngineerClient().ImageDirectory() + QStringLiteral("\\") + name;
}

void ShowView(frmEngineer& window, int mode)
{
    window.ClearLinkedFiles();
    window.SetViewMode(mode, false);
}

void ShowInformation(const QString& prompt)
{
    Dialogs().StandardBox({prompt, box::kInformation, QString(), QString(), 0});
}

void TracePending(const QString& id, const char* window)
{
    General::TraceLog("frmEngineer::SSActiveToolBars1_ToolClick", 0,
                      QStringLiteral("% is not available yet (%)"),
                      {id, QString::fromLatin1(window)});
}

void ShowLaterWindow(LaterWindowLink* link, frmEngineer& window, const QString& id,
                     const char* name)
{
    if (link)
        link->ShowModeless(&window);
    else
        TracePending(id, name);
}

} // namespace gui::CommandSteps
