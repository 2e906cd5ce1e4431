/*
 * Converts between QDateTime, day-count dates and their fixed English texts. ToOleDate and
 * FromOleDate are inverses to the millisecond, and both treat the time of day as a distance from
 * midnight, whatever the sign of the day. ParseDateText tries the hand-written reader first, then
 * the locale's parser with the time, then the date alone.
 */
#include "gui/runtime/files/FileDates.h"

#include <QLocale>

#include <cmath>

namespace gui
{

namespace
{

const QDate kOrigin(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

const QLocale& FixedLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

const QString kDateTimeFormat = QStringLiteral("dd-MMM-yyyy HH:mm");
const QString kDateFormat = QStringLiteral("dd-MMM-yyyy");

// Two digits at a position; -1 when they are not digits.
int TwoDigits(const QString& text, qsizetype at)
{
    const QChar a = text[at];
    const QChar b = text[at + 1];
    if (a < u'0' || a > u'9' || b < u'0' || b > u'9')
        return -1;
    return (a.unicode() - u'0') * 10 + (b.unicode() - u'0');
}

// The texts DateTimeText writes, read without the locale's parser (a sort
// reads one per row): "dd-MMM-yyyy" with an optional " HH:mm". Nothing for
// any other text, which the locale's parser then reads.
std::optional<QDateTime> ParseFixedDateText(const QString& text)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The length test comes first because it keeps the fixed positions below within the text: 11
    // characters for the date alone, 17 with the time.
    if ((text.size() != 11 && text.size() != 17) || text[2] != u'-' || text[6] != u'-')
        return std::nullopt;
    const int day = TwoDigits(text, 0);
    const int century = TwoDigits(text, 7);
    const int year = TwoDigits(text, 9);
    int month = 0;
    for (int m = 0; m < 12 && month == 0; ++m)
        if (QStringView(text).mid(3, 3) == QLatin1String(months[m]))
            month = m + 1;
    int hour = 0;
    int minute = 0;
    if (text.size() == 17)
    {
        if (text[11] != u' ' || text[14] != u':')
            return std::nullopt;
        hour = TwoDigits(text, 12);
        minute = TwoDigits(text, 15);
    }
    // A part that was not digits arrives here as -1. QTime refuses a negative hour or minute, so
    // those two need no test of their own below.
    const QDate date(century * 100 + year, month, day);
    const QTime time(hour, minute);
    if (day < 0 || century < 0 || year < 0 || month == 0 || !date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

} // namespace

// Adds the day's fraction away from zero: 29 December 1899, 06:00 is day -1 and fraction 0.25,
// which gives -1.25, not -0.75.
OleDate ToOleDate(const QDateTime& dateTime)
{
    const double days = static_cast<double>(kOrigin.daysTo(dateTime.date()));
    const double fraction = dateTime.time().msecsSinceStartOfDay() / kMsPerDay;
    // Before the origin the fraction still counts forward from the day's
    // midnight, away from zero.
    return days < 0 ? days - fraction : days + fraction;
}

QDateTime FromOleDate(OleDate date)
{
    // trunc, not floor: -1.25 must split into day -1 and 0.25, which is 06:00 on 29 December.
    const double whole = std::trunc(date);
    const double fraction = std::fabs(date - whole);
    auto ms = std::llround(fraction * kMsPerDay);
    QDate day = kOrigin.addDays(static_cast<qint64>(whole));
    // Rounding can reach a full 86400000 ms when the fraction is just below 1. That is no valid
    // time of day, so it becomes midnight of the next day.
    if (ms >= static_cast<long long>(kMsPerDay))
    {
        day = day.addDays(1);
        ms = 0;
    }
    return QDateTime(day, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QString DateTimeText(const QDateTime& dateTime)
{
    return FixedLocale().toString(dateTime, kDateTimeFormat);
}

std::optional<OleDate> ParseDateText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (const std::optional<QDateTime> fixed = ParseFixedDateText(trimmed))
        return ToOleDate(*fixed);
    const QDateTime dateTime = FixedLocale().toDateTime(trimmed, kDateTimeFormat);
    if (dateTime.isValid())
        return ToOleDate(dateTime);
    const QDate date = FixedLocale().toDate(trimmed, kDateFormat);
    if (date.isValid())
        return ToOleDate(QDateTime(date, QTime(0, 0)));
    return std::nullopt;
}

} // namespace gui
