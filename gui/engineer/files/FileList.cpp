// The file list of frmEngineer's side panel: what a click, double click,
// key, right click and column click do for board programs, saved images and
// linked files, and the way back from the linked files to the programs.

#include "gui/dialogs/lists/DriveScan.h"
#include "gui/dialogs/lists/ListViewMod.h"
#include "gui/dialogs/utilities/FormMod.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/files/EditorFile.h"
#include "gui/engineer/files/LinkedDatabase.h"
#include "gui/engineer/window/EngineerTools.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/files/FileQueries.h"
#include "gui/runtime/files/TextFile.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/inspection/BoardProgram.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/training/RW38General.h"

#include "platform/paths/Paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

namespace gui
{

namespace
{

// These three are values of engineerPanelContent, which says what the rows of the list stand for
// and so what a click does.
constexpr int kBoardPrograms = 0;
constexpr int kSavedImages = 1;
constexpr int kLinkedFiles = 2;
// A value of sidePanelView, not of engineerPanelContent, although it equals kSavedImages.
constexpr int kBoardProgramsPanel = 1;
constexpr int kEnterKey = 13;
constexpr int kLeftButton = 1;
constexpr int kProgramIcon = 5;

// A name from a folder the user picked; only a plain file name may become
// a board program the engine is asked to load.
bool IsPlainName(const QString& name)
{
    return kyv::paths::IsSafeName(name.toStdString());
}

} // namespace

// Connects the list's events to the handlers below, each run through Guarded under the handler's
// name.
void frmEngineer::WireFileList()
{
    theListView->OnItemClick(
        [this](ListItem&, int button)
        {
            // Other buttons are left to the mouse-up handler, which opens the context menus.
            if (button == kLeftButton)
                Guarded("theListView_Click", [this] { theListView_Click(); });
        });
    theListView->OnDblClick(
        [this] { Guarded("theListView_DblClick", [this] { theListView_DblClick(); }); });
    theListView->OnKeyDown(
        [this](int& keyCode, int&)
        {
            // Copied, so the handler works on a value and cannot change the control's key code
            // through the reference.
            const int key = keyCode;
            Guarded("theListView_KeyPress", [this, key] { theListView_KeyPress(key); });
        });
    theListView->OnMouseUp(
        [this](int button, int, int, int)
        { Guarded("theListView_MouseUp", [this, button] { theListView_MouseUp(button); }); });
    theListView->OnColumnClick(
        [this](int column) {
            // The control counts columns from 1 and the handler from 0: the first column arrives
            // as 1 and is passed on as 0.
            Guarded("theListView_ColumnClick",
                    [this, column] { theListView_ColumnClick(column - 1); });
        });
}

// The common action behind click, double click, key and drop: it acts on the selected row
// according to the panel's content. Without a selection nothing happens. The key is looked at only
// for board programs, where any key but Enter is ignored.
void frmEngineer::ManageListView(bool fromKeyboard, int keyAscii)
{
    TraceScope trace("frmEngineer::ManageListView", Procedure::Sub,
                     "Entering with parameters (%, %)", fromKeyboard, keyAscii);
    const ListItem* selected = theListView->SelectedItem();
    if (!selected)
        return trace.Exit();
    const QString name = selected->Text();
    switch (engineerPanelContent)
    {
    case kBoardPrograms:
        if (name.isEmpty() || sidePanelView != kBoardProgramsPanel ||
            (fromKeyboard && keyAscii != kEnterKey))
            break;
        // A refused name is traced and no program is loaded.
        if (!IsPlainName(name))
        {
            General::TraceLog("frmEngineer::ManageListView", 0,
                              QStringLiteral("Not a plain file name: ") + name);
            break;
        }
        General::SetBoardTemplate(name, 2, this);
        General::CheckDatabaseSize();
        bInspectionComplete = false;
        break;
    case kLinkedFiles:
        // With true as second argument SetViewMode records the mode and checks its tool but
        // returns before switching the widgets, so the strip is hidden here.
        SetViewMode(kViewTextEditor, true);
        picToolBar->hide();
        OpenLinkedFile(name);
        break;
    case kSavedImages:
        if (theListView->ListItems().Count() > 0)
            ShowSavedImage(name);
        break;
    default:
        break;
    }
}

// Resolves a row to a path, first match wins: Config.txt, the mapped database, then cadFolder
// before dataFolder. A file present in both folders opens from cadFolder. The test for an empty
// name keeps a blank row from matching an empty database name.
void frmEngineer::OpenLinkedFile(const QString& name)
{
    QString path;
    if (name == QLatin1String("Config.txt"))
        path = installRoot + QStringLiteral("data\\Config.txt");
    else if (!name.isEmpty() && name == MappedDatabaseName())
    {
        // The database entry opens from the one path the engine named.
        const std::optional<QString> database = MappedDatabasePath();
        if (!database)
            return;
        path = *database;
    }
    else if (FileExists(cadFolder + name))
        path = cadFolder + name;
    else if (FileExists(dataFolder + name))
        path = dataFolder + name;
    else
        return; // in neither folder: nothing is shown
    // An unreadable or too large file gives no text; the display and the current file then stay as
    // they were.
    if (const std::optional<QString> text = OpenEditorFile(path))
    {
        rtxTextDisplay->setPlainText(*text);
        // Set together with the text, so that the recorded path belongs to what the editor shows.
        Set_Current_Text_File(path);
    }
}

// Online, the row is a bare name: board1 becomes img\board1.pgm under installRoot. Offline, the
// name is used as it stands in the engine's image directory, and with frmDeviceEditor loaded the
// image is inspected instead of merely displayed.
void frmEngineer::ShowSavedImage(const QString& name)
{
    const EngineerClient engine;
    if (!engineOffline)
        return engine.DisplayImage(installRoot + QStringLiteral("img\\") + name +
                                   QStringLiteral(".pgm"));
    const QString file = engine.ImageDirectory() + u'\\' + name;
    if (!FormMod::IsFormLoaded(QStringLiteral("frmDeviceEditor")))
        return engine.DisplayImage(file);
    if (!engine.InspectImage(file, QString(), true))
        return;
    QString none;
    DisplaySavedData(false, none);
    // Set directly instead of through SetViewMode, so no view tool is checked and nothing is
    // redrawn.
    displayViewMode = kViewDeveloperTools;
    if (DeviceEditorLink* editor = SeamOf<DeviceEditorLink>().Find())
        editor->SetEditingGlobalType(false);
    // The editor's refresh clicks the list: that click is swallowed.
    ignoreListClick = true;
    RW38General::SetDeviceType(General::GetCurrentType(), true);
    // The click handler clears the flag itself when it swallows a click. Clearing it here covers a
    // refresh that raised none, which would otherwise cost the user the next click.
    ignoreListClick = false;
}

// Only saved images open on a single click; board programs and linked files wait for a double
// click or a key.
void frmEngineer::theListView_Click()
{
    TraceScope trace("frmEngineer::theListView_Click", Procedure::Sub);
    if (engineerPanelContent != kSavedImages)
        return trace.Exit();
    if (ignoreListClick)
    {
        ignoreListClick = false;
        return trace.Exit();
    }
    ManageListView(false, 0);
}

void frmEngineer::theListView_DblClick()
{
    TraceScope trace("frmEngineer::theListView_DblClick", Procedure::Sub);
    ManageListView(false, 0);
}

void frmEngineer::theListView_KeyPress(int keyAscii)
{
    TraceScope trace("frmEngineer::theListView_KeyPress", Procedure::Sub,
                     "Entering with parameters (%)", keyAscii);
    ManageListView(true, keyAscii);
}

// Opens the context menu that fits the panel's content. Saved images have one only offline; online
// the menu name stays empty and nothing opens.
void frmEngineer::theListView_MouseUp(int button)
{
    TraceScope trace("frmEngineer::theListView_MouseUp", Procedure::Sub,
                     "Entering with parameters (%)", button);
    if (!theListView->SelectedItem() || button == kLeftButton)
        return trace.Exit();
    QString menu;
    if (engineerPanelContent == kBoardPrograms)
        menu = QStringLiteral("ID_Board");
    else if (engineerPanelContent == kLinkedFiles)
        menu = QStringLiteral("ID_File");
    else if (engineerPanelContent == kSavedImages && engineOffline)
        menu = QStringLiteral("ID_ImageInspect");
    if (!menu.isEmpty())
        SSActiveToolBars1->PopupMenu(menu);
}

void frmEngineer::theListView_ColumnClick(int column)
{
    TraceScope trace("frmEngineer::theListView_ColumnClick", Procedure::Sub,
                     "Entering with parameters (%)", column);
    QCoreApplication::processEvents();
    ListModel& rows = theListView->ListItems();
    // One order for the whole list: the first click sorts descending and
    // every later one, on any column, flips it.
    const int order = rows.SortOrder() == 1 ? 0 : 1;
    rows.SetSortKey(column);
    rows.SetSortOrder(order);
    // Indexed by column: 0 sorts as text, 1 as numbers, 2 as dates. For a further column the key
    // and order are stored but LVSortC is not called.
    constexpr int kKinds[] = {ListViewMod::kSortByText, ListViewMod::kSortByNumber,
                              ListViewMod::kSortByDate};
    if (column >= 0 && column < 3)
        ListViewMod::LVSortC(*theListView, column, kKinds[column], order);
}

// Does nothing unless linked files are shown, so it can be called repeatedly.
void frmEngineer::ClearLinkedFiles()
{
    TraceScope trace("frmEngineer::ClearLinkedFiles", Procedure::Sub);
    if (!linkedFilesShown)
        return trace.Exit();
    SetView(kBoardProgramsPanel);
    DriveScan::SearchFileSpec(*theListView, cadFolder, QStringLiteral("*.plx"), kProgramIcon);
    linkedFilesShown = false;
    // Must go back along with the rows, or a click would treat a board program as a linked file.
    engineerPanelContent = kBoardPrograms;
}

void frmEngineer::picMainDisplay_OLEDragDrop(const QMimeData* data)
{
    TraceScope trace("frmEngineer::picMainDisplay_OLEDragDrop", Procedure::Sub);
    // A drop without a file address skips the search and acts on the row already selected.
    if (data && data->hasUrls() && !data->urls().isEmpty())
    {
        // Only the dropped file's plain name counts, and only a row the
        // list holds is opened.
        const QFileInfo dropped(data->urls().constFirst().toLocalFile());
        const ListModel& rows = theListView->ListItems();
        // Tried with the suffix first, then without the last one: board.v2.plx is looked up as
        // such and then as board.v2.
        ListItem* row = rows.FindItem(dropped.fileName());
        if (!row)
            row = rows.FindItem(dropped.completeBaseName());
        if (!row)
            return trace.Exit();
        theListView->SetSelectedItem(row);
    }
    ManageListView(false, 0);
}

} // namespace gui
