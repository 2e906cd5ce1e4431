/*
 * Supplies the calculations and text forms behind the inspect-all tables and their CSV export. The
 * functions keep no state between calls; StandardDeviation builds on Round2, and the rest stand
 * alone.
 */
#include "gui/results/window/ResultsMath.h"

#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/TextFilters.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace gui::ResultsMath
{

// Scales, rounds and scales back: 0.125 becomes 12.5, then 12, then 0.12, while 0.375 becomes
// 0.38.
double Round2(double value)
{
    if (!std::isfinite(value))
        return value;
    // The default rounding mode takes a half to the even neighbour.
    return std::nearbyint(value * 100.0) / 100.0;
}

// For 1, 2 and 3 the mean is 2, the squares add up to 2, and 2 / (3 - 1) gives a deviation of 1.
double StandardDeviation(const std::vector<double>& values)
{
    const auto n = values.size();
    if (n < 2)
        return 0;
    double sum = 0;
    for (double value : values)
        sum += value;
    const double mean = Round2(sum / static_cast<double>(n));
    double squares = 0;
    for (double value : values)
        squares += (value - mean) * (value - mean);
    return std::sqrt(squares / static_cast<double>(n - 1));
}

// A factor of 5.15, a deviation of 2 and a width of 100 give 10.3. The -1 avoids a division by
// zero and marks the result as having no width.
double PercentOfTolerance(double factor, double deviation, std::int64_t width)
{
    if (width == 0)
        return -1;
    return factor * deviation / static_cast<double>(width) * 100.0;
}

std::array<int, kErrorKinds> ErrorKindCounts(const QString& errors)
{
    static const std::array<QString, kErrorKinds> names = {
        QStringLiteral("<Height"),  QStringLiteral(">Height"),  QStringLiteral("<Area"),
        QStringLiteral(">Area"),    QStringLiteral("<Volume"),  QStringLiteral(">Volume"),
        QStringLiteral("<XOffset"), QStringLiteral(">XOffset"), QStringLiteral("<YOffset"),
        QStringLiteral(">YOffset")};
    std::array<int, kErrorKinds> named{};
    if (errors.isEmpty() || errors == QStringLiteral("0"))
        return named;
    // Only blanks count as the outer blanks to remove.
    qsizetype first = 0;
    qsizetype last = errors.size();
    while (first < last && errors.at(first) == u' ')
        ++first;
    while (last > first && errors.at(last - 1) == u' ')
        --last;
    // " <Height.>Area.<Height " counts "<Height" twice and ">Area" once; a piece with blanks next
    // to an inner point matches nothing.
    for (const QString& piece : errors.mid(first, last - first).split(u'.'))
        for (int kind = 0; kind < kErrorKinds; ++kind)
            if (piece == names[static_cast<std::size_t>(kind)])
                ++named[static_cast<std::size_t>(kind)];
    return named;
}

QString RegionalNumber(double value)
{
    QString text = NumberText(value);
    const QString point = QLocale::system().decimalPoint();
    // With a decimal comma 12.5 becomes "12,5", which CsvField then has to quote.
    if (point != QStringLiteral("."))
        text.replace(u'.', point);
    return text;
}

QString CsvField(const QString& text)
{
    const bool quoted =
        text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r');
    if (!quoted)
        return text;
    QString doubled = text;
    doubled.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

QString ReportFileName(const QString& boardName, const QDateTime& now)
{
    // The date and time contain no colons or slashes, so they need no filtering.
    return WithoutControlsOr(boardName, u"\\/:*?\"<>|") + QStringLiteral(" Inspect All Report ") +
           now.toString(QStringLiteral("dd-MM-yyyy")) + u' ' +
           now.toString(QStringLiteral("HHmmss"));
}

} // namespace gui::ResultsMath
