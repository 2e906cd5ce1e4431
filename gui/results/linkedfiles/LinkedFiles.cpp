/*
 * Fills the engineering window's side list with the files of one board program and opens the first
 * of them. View_Linked_Files takes the board name from the selected row, turns it into the pattern
 * "name.*" and has the list rebuilt from two folders plus the engine's mapped database. The
 * selected name and the last extension are kept in file-level variables shared by these
 * procedures, so a call to GetExtension replaces what Get_Extension returns.
 */
#include "gui/results/linkedfiles/LinkedFiles.h"

#include "gui/engineer/files/LinkedDatabase.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/results/client/DatabaseClient.h"
#include "gui/runtime/controls/listview/ListViewControl.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/files/FileQueries.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"

#include "platform/paths/Paths.h"

#include <map>

namespace gui::LinkedFiles
{

namespace
{

constexpr int kLinkedFilesContent = 2;

QString selectedFile;
QString fileExtension;
const QString datFileLocation; // no procedure writes it

} // namespace

QString Get_SelectedFile()
{
    TraceScope trace("LinkedFiles::Get_SelectedFile", Procedure::Function);
    return selectedFile;
}

void Set_SelectedFile(const QString& name)
{
    TraceScope trace("LinkedFiles::Set_SelectedFile", Procedure::Sub,
                     "Entering with parameters (%)", name);
    selectedFile = name;
}

QString Get_LocationOfDatFile()
{
    TraceScope trace("LinkedFiles::Get_LocationOfDatFile", Procedure::Function);
    return datFileLocation;
}

// The result goes into fileExtension instead of being returned. The first dot counts, not the
// last: "demo.plx" gives "plx", but "demo.old.plx" gives "old.plx", which has no icon of its own.
void GetExtension(const QString& fileName)
{
    TraceScope trace("LinkedFiles::GetExtension", Procedure::Sub, "Entering with parameters (%)",
                     fileName);
    const qsizetype dot = fileName.indexOf(u'.');
    fileExtension = dot < 0 ? QString() : fileName.mid(dot + 1);
}

QString Get_Extension()
{
    return fileExtension;
}

int IconOfExtension(const QString& extension)
{
    // Icons 9 and 19 are absent here because they are kDatabaseIcon, given directly to the
    // database row, and kOtherIcon, the fallback for an extension not found.
    static const std::map<QString, int> icons{
        {QStringLiteral("fid"), 1},         {QStringLiteral("home"), 2},
        {QStringLiteral("lead"), 3},        {QStringLiteral("pad"), 4},
        {QStringLiteral("plx"), 5},         {QStringLiteral("pls"), 6},
        {QStringLiteral("svc"), 7},         {QStringLiteral("vew"), 8},
        {QStringLiteral("skip"), 10},       {QStringLiteral("SCL"), 11},
        {QStringLiteral("tile"), 12},       {QStringLiteral("log"), 13},
        {QStringLiteral("tst"), 14},        {QStringLiteral("pgm"), 15},
        {QStringLiteral("rep"), 16},        {QStringLiteral("cpk"), 17},
        {QStringLiteral("txt"), kTextIcon}, {QStringLiteral("thd"), 20},
        {QStringLiteral("scn"), 21}};
    const auto found = icons.find(extension);
    return found == icons.end() ? kOtherIcon : found->second;
}

// Appends to the list without clearing it, so that two folders can be searched in turn; a name
// present in both is added twice.
void SearchForFileWithName(const QString& pattern, ListViewControl& list, const QString& folder)
{
    TraceScope trace("LinkedFiles::SearchForFileWithName", Procedure::Sub,
                     "Entering with parameters (%, %)", pattern, folder);
    list.SetSelectedItem(nullptr);
    for (const FileEntry& entry : ListFiles(folder, pattern))
    {
        // Keeps the part before the first null character, so the checks and the row work on the
        // same text.
        const QString name = entry.name.section(QChar(0), 0, 0);
        // A name no folder search of the machine could give is left out.
        if (entry.isFolder || !kyv::paths::IsSafeName(name.toStdString()))
            continue;
        GetExtension(name);
        // Database files are skipped here because ListDatabaseWithLinkedFiles adds the mapped one
        // itself. The match is exact: "demo.dat" is skipped, while "demo.dat.bak" has the
        // extension "dat.bak" and is listed.
        if (fileExtension == QLatin1String("dat"))
            continue;
        const int icon = IconOfExtension(fileExtension);
        list.ListItems().Add(QString(), name, icon, icon);
    }
    list.SetView(ListViewControl::View::Report);
}

void ListDatabaseWithLinkedFiles(const QString& pattern, ListViewControl& list)
{
    TraceScope trace("LinkedFiles::ListDatabaseWithLinkedFiles", Procedure::Sub,
                     "Entering with parameters (%)", pattern);
    // Cuts the pattern back to the board name at its first dot: "demo.*" gives "demo".
    const QString board = pattern.section(u'.', 0, 0);
    // The global must be replaced before MappedDatabaseName is called, since the name is taken
    // from it. It keeps the new value even when the check below raises an error.
    mappedDatabaseFile = DatabaseClient().MappedDatabaseFromFile(board, mappedDatabaseFile);
    const QString name = MappedDatabaseName();
    if (!kyv::paths::IsSafeName(name.toStdString()))
        Raise(kErrSubscript);
    list.ListItems().Add(QString(), name, kDatabaseIcon, kDatabaseIcon);
}

void FillListviewWithFoldersOrFiles(ListViewControl& list, const QString& pattern,
                                    const QString& folder1, const QString& folder2)
{
    TraceScope trace("LinkedFiles::FillListviewWithFoldersOrFiles", Procedure::Sub,
                     "Entering with parameters (%, %, %)", pattern, folder1, folder2);
    // Clearing destroys the old rows, so a caller must have read what it needs from them
    // beforehand. The order of the calls below is the order of the rows: first folder, second
    // folder, database.
    list.ListItems().Clear();
    SearchForFileWithName(pattern, list, folder1);
    SearchForFileWithName(pattern, list, folder2);
    ListDatabaseWithLinkedFiles(pattern, list);
}

void View_Linked_Files(frmEngineer& window)
{
    TraceScope trace("LinkedFiles::View_Linked_Files", Procedure::Sub);
    window.rtxTextDisplay->setPlainText(QString());
    window.picMainDisplay().hide();
    window.rtxTextDisplay->show();
    window.picToolBar->hide();
    window.picTextEditor->show();
    const ListItem* selected = window.theListView->SelectedItem();
    // The name comes from the selected row, so without a selection there is no board to list and
    // the error ends the procedure, with the text view already showing.
    if (!selected)
        Raise(kErrObjectNotSet);
    // Held as a string of its own because the refill below clears the list that the selected row
    // belongs to.
    const QString board = selected->Text();
    if (!kyv::paths::IsSafeName(board.toStdString()))
    {
        General::TraceLog("LinkedFiles::View_Linked_Files", 0,
                          QStringLiteral("Not a plain file name: %"), {board});
        return trace.Exit();
    }
    // Must come before the refill, whose pattern is built from selectedFile.
    Set_SelectedFile(board);
    window.Set_Current_Text_File(QString());
    FillListviewWithFoldersOrFiles(*window.theListView, selectedFile + QStringLiteral(".*"),
                                   cadFolder, installRoot + QStringLiteral("data\\"));
    window.theListView->ListItems().Add(QString(), QStringLiteral("Config.txt"), kTextIcon,
                                        kTextIcon);
    // The first row opens as a double click on it does: from the cad or the
    // data folder, the database entry from the path the engine named.
    engineerPanelContent = kLinkedFilesContent;
    // A first row exists even when neither folder holds a match: the database row was added, or an
    // error has already left this procedure, and "Config.txt" follows it.
    window.theListView->SetSelectedItem(window.theListView->ListItems().At(1));
    window.ManageListView(false, 0);
}

} // namespace gui::LinkedFiles
