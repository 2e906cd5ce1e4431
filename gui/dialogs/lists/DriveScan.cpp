/*
 * Fills and searches file list views, creates missing subfolders and turns file times into text.
 * SearchFileSpec rebuilds a list from a folder listing, and SelectListItemByText works on whatever
 * rows a list holds; the other functions do not touch a list. A folder that cannot be made is
 * reported through Raise, a time that cannot be shown by a false result.
 */
#include "gui/dialogs/lists/DriveScan.h"

#include "gui/dialogs/client/DialogsClient.h"
#include "gui/dialogs/lists/ListViewMod.h"
#include "gui/runtime/controls/listview/ListViewControl.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/files/FileQueries.h"
#include "gui/runtime/trace/TraceScope.h"
#include "platform/paths/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QTimeZone>

namespace gui::DriveScan
{

namespace
{

constexpr int kErrBadFileName = 52;

QString WithBackslash(const QString& folder)
{
    return folder.endsWith(u'\\') || folder.endsWith(u'/') ? folder : folder + u'\\';
}

} // namespace

void SearchFileSpec(ListViewControl& list, const QString& folder, const QString& pattern,
                    int imageIndex)
{
    TraceScope trace("DriveScan::SearchFileSpec", Procedure::Sub,
                     "Entering with parameters (%, %, %, %)", list.objectName(), folder, pattern,
                     imageIndex);
    ListModel& rows = list.ListItems();
    rows.Clear();
    list.SetSelectedItem(nullptr);
    long long added = 0;
    for (const FileEntry& entry : ListFiles(folder, pattern))
    {
        // Skipped entries do not advance the counter, so the row keys have no gaps: Row0, Row1 and
        // so on.
        if (entry.name.contains(u' '))
            continue;
        // Four characters go, enough for a dot and three letters: "board.plx" becomes "board", but
        // "notes.html" becomes "notes.". The lower bound of 0 matters, as QString::left returns
        // the whole string for a negative length; a name like "abc" gives an empty text.
        ListItem& row = rows.Add(QStringLiteral("Row") + QString::number(added),
                                 entry.name.left(std::max<qsizetype>(entry.name.size() - 4, 0)),
                                 imageIndex, imageIndex);
        rows.SetSubItem(row, 1, QString::number(entry.size));
        rows.SetSubItem(row, 2, DateTimeText(entry.modified));
        ++added;
    }
    ListViewMod::LVSetAllColWidths(list, -2);
    // The comparison is case-sensitive, so "*.PLX" ends here with no row selected.
    if (pattern != QLatin1String("*.plx"))
        return;
    if (ListItem* loaded = rows.FindItem(DialogsClient().LoadedBoardTemplate()))
    {
        list.SetSelectedItem(loaded);
        list.EnsureVisible(*loaded);
    }
}

void SelectListItemByText(ListViewControl& list, const QString& text)
{
    TraceScope trace("DriveScan::SelectListItemByText", Procedure::Sub,
                     "Entering with parameters (%, %)", list.objectName(), text);
    list.SetSelectedItem(nullptr);
    // Both sides are trimmed and lowered, so " Board1 " finds "BOARD1"; a blank text finds rows
    // whose text is blank.
    const QString wanted = text.trimmed().toLower();
    const ListModel& rows = list.ListItems();
    for (int i = 1; i <= rows.Count(); ++i)
    {
        ListItem& row = rows.Item(i);
        if (row.Text().trimmed().toLower() == wanted)
        {
            list.EnsureVisible(row);
            list.SetSelectedItem(&row);
        }
    }
}

void CheckForDir(const QString& folder, const QString& name)
{
    TraceScope trace("DriveScan::CheckForDir", Procedure::Sub, "Entering with parameters (%, %)",
                     folder, name);
    if (!kyv::paths::IsSafeName(name.toStdString()))
        Raise(kErrBadFileName);
    // A plain file of that name does not end the search; mkdir then fails on it and error 75 is
    // raised.
    for (const FileEntry& entry : ListFiles(folder, QStringLiteral("*")))
        if (entry.isFolder && entry.name == name)
            return;
    const QString path = WithBackslash(folder) + name;
    const QString native =
        QString::fromStdString(kyv::paths::ToNative(path.toStdString()).string());
    if (!QDir().mkdir(native))
        Raise(kErrPathFileAccess);
}

OleDate GetLastModified(const QString& path)
{
    TraceScope trace("DriveScan::GetLastModified", Procedure::Function,
                     "Entering with parameters (%)", path);
    return LastModified(path);
}

bool FormatWIN32TimeDate(std::uint64_t fileTime, QString& text)
{
    TraceScope trace("DriveScan::FormatWIN32TimeDate", Procedure::Function);
    // 100-nanosecond intervals from 1601-01-01 to 1970-01-01.
    constexpr std::uint64_t kUnixEpoch = 116444736000000000ULL;
    constexpr std::uint64_t kTicksPerMs = 10000;
    // Both terms are divided before the subtraction so that they fit a signed 64-bit number, and
    // times before 1970 come out negative. One second after the epoch, 116444736010000000, gives
    // 11644473601000 - 11644473600000 = 1000 ms; parts below a millisecond are cut off.
    const qint64 ms =
        static_cast<qint64>(fileTime / kTicksPerMs) - static_cast<qint64>(kUnixEpoch / kTicksPerMs);
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    // The largest 64-bit file time lies far beyond the year 9999 and can still be a valid
    // QDateTime, so the year is checked too.
    if (!time.isValid() || time.date().year() > 9999)
        return false;
    text = DateTimeText(time);
    return true;
}

} // namespace gui::DriveScan
