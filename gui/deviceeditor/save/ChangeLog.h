#pragma once
// The lines of the device editor's change log (log\device_editor.log):
// fixed columns, left-aligned and padded on the right; a field longer than
// its column is written whole and moves the rest of its line right.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace gui
{

struct ChangeRecord;

// The text padded with blanks to `width` characters (longer stays whole).
QString PadField(const QString& text, int width);

// The board name as the heading shows it: no control characters, no path
// separators.
QString CleanBoardName(const QString& board);

// The empty line, the "DE" line with the board and the date and time, and
// the column line.
QStringList ChangeLogHeading(const QString& board, const QDateTime& now);

// One changed parameter at the time of day.
QString ChangeLogLine(const ChangeRecord& record, const QTime& time);

} // namespace gui
