#pragma once
// Dates as the window code holds them: a number of days since 30 December
// 1899, 00:00, with the time of day as its fraction (date 0 is that
// midnight; -1.25 is 29 December 1899, 06:00). Texts of dates are written
// in one fixed locale, "05-Mar-2024 14:07", so that they read back the same
// on every machine and sort by their value.

#include <QDateTime>
#include <QString>

#include <optional>

namespace gui
{

using OleDate = double;

// The date of a date and time as it stands (no time-zone conversion).
OleDate ToOleDate(const QDateTime& dateTime);
// The date and time of a date (local time, no conversion).
QDateTime FromOleDate(OleDate date);

// "dd-MMM-yyyy HH:mm" with the English month abbreviations.
QString DateTimeText(const QDateTime& dateTime);
// The date of a text written by DateTimeText, or of its date part alone;
// nothing when the text is neither.
std::optional<OleDate> ParseDateText(const QString& text);

} // namespace gui
