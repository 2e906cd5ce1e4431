/*
 * Turns the schedule's stored texts into typed values and does the date arithmetic that decides
 * whether a backup is due. The readers answer nothing for text they cannot take, so a caller
 * checks each result before handing it to NextDueDate and IsDue. No state is kept and no clock is
 * read: today and the time of day come in as arguments.
 */
#include "gui/results/backup/BackupSchedule.h"

#include <QRegularExpression>

namespace gui::BackupSchedule
{

namespace
{

// Longer texts are refused before they are looked at.
constexpr int kLongestValue = 32;

bool TooLong(const QString& text)
{
    return text.size() > kLongestValue;
}

} // namespace

std::optional<Interval> ReadInterval(const QString& text)
{
    if (text == QLatin1String("daily"))
        return Interval::Daily;
    if (text == QLatin1String("weekly"))
        return Interval::Weekly;
    if (text == QLatin1String("monthly"))
        return Interval::Monthly;
    if (text == QLatin1String("yearly"))
        return Interval::Yearly;
    return std::nullopt;
}

std::optional<QDate> ReadDate(const QString& text)
{
    if (TooLong(text))
        return std::nullopt;
    // The day comes first: "03/04/2024" is 3 April. One-digit days and months pass here, while the
    // ISO form needs two digits.
    static const QRegularExpression shortForm(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression isoForm(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QString trimmed = text.trimmed();
    QDate date;
    if (const auto match = shortForm.match(trimmed); match.hasMatch())
        date =
            QDate(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    else if (const auto iso = isoForm.match(trimmed); iso.hasMatch())
        date = QDate(iso.captured(1).toInt(), iso.captured(2).toInt(), iso.captured(3).toInt());
    // The patterns only count digits, so "31/02/2024" matches and is refused here.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QTime> ReadTime(const QString& text)
{
    if (TooLong(text))
        return std::nullopt;
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const auto match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).isEmpty() ? 0 : match.captured(3).toInt());
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QString DateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QDate NextDueDate(const QDate& last, Interval interval)
{
    switch (interval)
    {
    case Interval::Daily:
        return last.addDays(1);
    case Interval::Weekly:
        return last.addDays(7);
    case Interval::Monthly:
        // QDate keeps to the month's end: 31 January gives the last day of February.
        return last.addMonths(1);
    case Interval::Yearly:
        return last.addYears(1);
    }
    return last.addDays(1);
}

bool IsDue(const QDate& next, const QDate& today, const QTime& now, const QTime& from)
{
    if (next < today)
        return true;
    if (next != today)
        return false;
    // Seconds are dropped on both sides: with a start of 18:30:45, a tick at 18:30:10 is already
    // due.
    return QTime(now.hour(), now.minute()) >= QTime(from.hour(), from.minute());
}

} // namespace gui::BackupSchedule
