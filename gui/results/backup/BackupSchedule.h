#pragma once
// The automatic backup's calendar: the schedule values of "KT-4\Backup" read
// by a bounded reader, and whether a backup is due. Any value the reader
// cannot take makes the schedule unreadable, never a guess.

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace gui::BackupSchedule
{

enum class Interval
{
    Daily,
    Weekly,
    Monthly,
    Yearly,
};

// The interval words, compared exactly ("daily", "weekly", "monthly",
// "yearly"); nothing for any other text.
std::optional<Interval> ReadInterval(const QString& text);
// The last backup's date: the older short form dd/mm/yyyy or ISO 8601
// (yyyy-mm-dd); nothing for anything else.
std::optional<QDate> ReadDate(const QString& text);
// A time of day: hh:mm or hh:mm:ss; nothing for anything else.
std::optional<QTime> ReadTime(const QString& text);
// The date as the timer records it: day/month/year, two digits each but
// the year's four, as older installations stored it (and as the start-up's
// default "01/01/2000" reads); ReadDate also takes ISO 8601.
QString DateText(const QDate& date);

QDate NextDueDate(const QDate& last, Interval interval);
// Due when the next date lies before today, or is today and the time of day
// has reached `from` (hours and minutes).
bool IsDue(const QDate& next, const QDate& today, const QTime& now, const QTime& from);

} // namespace gui::BackupSchedule
