/*
 * Builds the log's text lines from fixed-width columns; PadField sets the widths, and the
 * heading's literals are spaced to match ChangeLogLine, so both must change together.
 */
#include "gui/deviceeditor/save/ChangeLog.h"

#include "gui/deviceeditor/window/frmDeviceEditor.h"
#include "gui/runtime/text/TextFilters.h"

#include <QLocale>

namespace gui
{

namespace
{

QString TimeOfDay(const QTime& time)
{
    // 24-hour time, eight characters wide, which the columns count on.
    return time.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

QString PadField(const QString& text, int width)
{
    return text.leftJustified(width, u' ', false);
}

QString CleanBoardName(const QString& board)
{
    return WithoutControlsOr(board, u"\\/");
}

QStringList ChangeLogHeading(const QString& board, const QDateTime& now)
{
    // The month's abbreviation as the machine's locale writes it.
    const QString date = QLocale().toString(now.date(), QStringLiteral("dd-MMM-yyyy"));
    return {QString(),
            QStringLiteral("DE       ") + PadField(CleanBoardName(board), 20) + date +
                QStringLiteral("   ") + TimeOfDay(now.time()),
            QStringLiteral("Time     Algorithm Type      Item Changed                  Old  New")};
}

QString ChangeLogLine(const ChangeRecord& record, const QTime& time)
{
    // Eight characters of time and a blank put the type at offset 9; 20, 30 and 5 more give 29, 59
    // and 64, where the column titles stand.
    return TimeOfDay(time) + u' ' + PadField(record.DeviceType, 20) +
           PadField(record.ItemChanged, 30) + PadField(record.OldValue, 5) +
           PadField(record.NewValue, 5);
}

} // namespace gui
