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

} // namespace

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
    const double whole = std::trunc(date);
    const double fraction = std::fabs(date - whole);
    auto ms = std::llround(fraction * kMsPerDay);
    QDate day = kOrigin.addDays(static_cast<qint64>(whole));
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
    const QDateTime dateTime = FixedLocale().toDateTime(trimmed, kDateTimeFormat);
    if (dateTime.isValid())
        return ToOleDate(dateTime);
    const QDate date = FixedLocale().toDate(trimmed, kDateFormat);
    if (date.isValid())
        return ToOleDate(QDateTime(date, QTime(0, 0)));
    return std::nullopt;
}

} // namespace gui
