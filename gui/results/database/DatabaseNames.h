#pragma once
// The names of the component type libraries ("databases") as the database
// window handles them: the engine's list rows, the names the engineer types
// and the dated names of backup copies. The engine's rows are outside input:
// a row that does not name one library file of data/ or cad/ is skipped and
// traced, so no key ever leads outside those folders.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace gui::DatabaseNames
{

// The longest row taken from the engine.
inline constexpr qsizetype kLongestRow = 1024;
// The most rows taken from the engine.
inline constexpr qsizetype kMostRows = 10000;

struct ListRow
{
    QString key;  // "data/name.dat"
    QString text; // the whole row
};
// The engine's rows ("%-30s %4d %4d") split at single blanks: a row whose
// second field is not empty (its key holds a blank) is skipped, as is a row
// whose key is not "data/" or "cad/" followed by a plain file name, a key
// seen before, an over-long row and the rows beyond kMostRows.
std::vector<ListRow> ListRows(const QStringList& rows);

// The key of a selected row: its text up to the first blank.
QString KeyOf(const QString& rowText);

// One plain library file name: letters, digits, "_", "-" and "." only,
// ending ".dat" with a base before it, and no "..".
bool IsPlainName(const QString& name);

// The typed name as Create takes it: without ".dat" (letter case counts)
// it is cut before its first "." and ".dat" is appended.
QString NormalisedName(const QString& typed);

// The file name's base (up to its first "."), "_", the date "yyyy-mm-dd",
// "_", the time ("hh-mm-ss" separated, else "hhmmss"), ".dat".
QString BackupName(const QString& fileName, const QDateTime& local, bool separated);

} // namespace gui::DatabaseNames
