/*
 * Turns the profile's tag and value lists into bounded pairs and converts between value texts and
 * numbers or Booleans, returning a fallback or nothing instead of throwing on odd text.
 */
#include "gui/preferences/proxml/ProfileTexts.h"

#include "gui/runtime/trace/TraceLog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace gui::ProfileTexts
{

std::vector<TagValue> Pairs(const QStringList& tags, const QStringList& values)
{
    if (tags.size() != values.size())
        General::TraceLog("ProfileTexts::Pairs", 0,
                          QStringLiteral("% tags and % values, the unpaired left out"),
                          {static_cast<int>(tags.size()), static_cast<int>(values.size())});
    // The shorter list sets the count: 5 tags and 3 values give 3 pairs.
    qsizetype count = std::min(tags.size(), values.size());
    if (count > kMostPairs)
    {
        General::TraceLog("ProfileTexts::Pairs", 0,
                          QStringLiteral("% pairs, only the first % read"),
                          {static_cast<int>(std::min<qsizetype>(count, INT32_MAX)),
                           static_cast<int>(kMostPairs)});
        count = kMostPairs;
    }
    std::vector<TagValue> pairs;
    pairs.reserve(static_cast<std::size_t>(count));
    for (qsizetype i = 0; i < count; ++i)
        pairs.emplace_back(tags[i], values[i]);
    return pairs;
}

std::optional<int> LeadingWholeNumber(const QString& text)
{
    // Blanks go everywhere, not just in front, so "1 2mm" reads as 12.
    QString compact;
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            compact.append(c);
    qsizetype end = 0;
    if (end < compact.size() &&
        (compact[end] == QLatin1Char('+') || compact[end] == QLatin1Char('-')))
        ++end;
    const qsizetype digitsStart = end;
    // isDigit also accepts digits of other scripts; the bound of 128 keeps the scan to 0 to 9.
    while (end < compact.size() && compact[end].isDigit() && compact[end].unicode() < 128)
        ++end;
    qsizetype digits = end - digitsStart;
    if (end < compact.size() && compact[end] == QLatin1Char('.'))
    {
        const qsizetype fraction = end + 1;
        qsizetype after = fraction;
        while (after < compact.size() && compact[after].isDigit() && compact[after].unicode() < 128)
            ++after;
        // Digits on both sides of the point count, so ".5" is a number, while "-." has none and
        // gives 0. An exponent is not scanned: "1e3" gives 1.
        digits += after - fraction;
        end = after;
    }
    if (digits == 0)
        return 0;
    bool ok = false;
    const double number = compact.left(end).toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    // Rounds halves to even under the default rounding mode.
    const double rounded = std::nearbyint(number);
    // Tested after rounding and before the cast, since casting a double beyond the int range is
    // undefined. 2147483647.4 rounds to the maximum and passes; 2147483648 gives nothing.
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(rounded);
}

bool IsTrue(const QString& text)
{
    return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

bool IsFalse(const QString& text)
{
    return text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0;
}

QString BooleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace gui::ProfileTexts
