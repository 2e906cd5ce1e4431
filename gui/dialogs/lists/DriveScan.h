#pragma once
// Folder helpers of the windows' file lists: a list view filled with the
// entries of a folder that match a pattern (name, size and date columns),
// rows selected by their text, a subfolder created when missing, a file's
// last-modified date, and the text of a file time.

#include "gui/runtime/files/FileDates.h"

#include <QString>

#include <cstdint>

namespace gui
{
class ListViewControl;
}

namespace gui::DriveScan
{

// One row per matching file or folder whose name has no space: key "Row<n>"
// (n from 0), text the name without its last four characters, sub-item 1 the
// size in bytes (64-bit), sub-item 2 the date text. With the pattern exactly
// "*.plx" the loaded board program's row is selected and shown.
void SearchFileSpec(ListViewControl& list, const QString& folder, const QString& pattern,
                    int imageIndex);
// Selects every row whose text, trimmed, equals the text trimmed, without
// regard to case (the last such row stays selected).
void SelectListItemByText(ListViewControl& list, const QString& text);
// Creates folder + name unless a folder of exactly that name is there. A
// name that is not a plain file name is error 52; a failed creation 75.
void CheckForDir(const QString& folder, const QString& name);
// Date 0 when there is no ordinary file at the path.
OleDate GetLastModified(const QString& path);
// A file time (100 ns since 1 January 1601, UTC) as the list's date text,
// without time-zone conversion; false (text unchanged) for a time the
// calendar cannot hold.
bool FormatWIN32TimeDate(std::uint64_t fileTime, QString& text);

} // namespace gui::DriveScan
