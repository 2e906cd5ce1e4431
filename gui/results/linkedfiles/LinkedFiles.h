#pragma once
// The files that belong to one board program, listed in the engineering
// window's side panel: files of its name in the cad and the data folder
// (database files and folders excepted), the component database the engine
// maps to it and the machine's "Config.txt", each with the icon of its
// extension; the first is opened in the window's text view. The text view's
// current file is the window's own (frmEngineer::Set_Current_Text_File).

#include <QString>

namespace gui
{

class ListViewControl;
class frmEngineer;

namespace LinkedFiles
{

// Icons of theImageList.
inline constexpr int kDatabaseIcon = 9;
inline constexpr int kTextIcon = 18;
inline constexpr int kOtherIcon = 19;

void View_Linked_Files(frmEngineer& window);
QString Get_SelectedFile();
void Set_SelectedFile(const QString& name);
// The folder of the database file: never set, always empty; the database
// entry opens from the path the engine named (MappedDatabasePath).
QString Get_LocationOfDatFile();
// Everything after the name's first "." into the extension (empty without
// one).
void GetExtension(const QString& fileName);
QString Get_Extension();
// The icon of an extension, compared with case ("FID" is no fiducial file).
int IconOfExtension(const QString& extension);

void FillListviewWithFoldersOrFiles(ListViewControl& list, const QString& pattern,
                                    const QString& folder1, const QString& folder2);
void SearchForFileWithName(const QString& pattern, ListViewControl& list, const QString& folder);
// Asks the engine for the board's database and lists it by the last part of
// the answer; an answer without "/" (a refused request answers "temp") or
// with a last part that is no plain name raises error 9.
void ListDatabaseWithLinkedFiles(const QString& pattern, ListViewControl& list);

} // namespace LinkedFiles

} // namespace gui
