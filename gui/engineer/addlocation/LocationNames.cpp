/*
 * Turns pad sizes into part-number and device-type texts and back, filters typed keys and checks
 * new location names, with functions that keep no state between calls. Decoding goes by character
 * position, so it must stay in step with the widths MakePartNumber pads to. The add-location
 * window runs a new name through IsValidLocationName, then MakeLocationName, then IsInList.
 */
#include "gui/engineer/addlocation/LocationNames.h"

#include "gui/runtime/text/TextFilters.h"

#include <cmath>

namespace gui::LocationNames
{

namespace
{

// The leading number of a text (blanks before it skipped, an optional sign,
// digits with an optional fraction), rounded to the nearest whole number,
// halves to even; 0 when the text starts with no number. The texts read are
// at most a few characters, so the value always fits.
int LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    double value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10 + (text[i].unicode() - u'0');
    // A fraction is read only so that it can round the result: "12.7" gives 13, and "2.5X" gives
    // 2, the even neighbour.
    if (i < text.size() && text[i] == u'.')
    {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, scale /= 10)
            value += (text[i].unicode() - u'0') * scale;
    }
    const double rounded = std::nearbyint(negative ? -value : value);
    constexpr double kLimit = 32767;
    return static_cast<int>(std::fmax(-kLimit, std::fmin(kLimit, rounded)));
}

QString Digits(int value, int width)
{
    // Widening before abs keeps the lowest int valid. Padding never shortens: 80 at width 4 gives
    // "0080", and -5 at width 3 gives "-005".
    const QString digits =
        QString::number(std::abs(static_cast<long long>(value))).rightJustified(width, u'0');
    return value < 0 ? QStringLiteral("-") + digits : digits;
}

QString AfterColon(const QString& name)
{
    // Without a colon the result is empty, so both callers test for one first. Only the first
    // colon splits: "1:a:b" gives "a:b".
    const qsizetype colon = name.indexOf(u':');
    return colon < 0 ? QString() : name.mid(colon + 1);
}

} // namespace

PadSize DecodePartNumber(const QString& partNumber)
{
    // In "P0120X0080F090" the pieces are "0120", "0080" and "090", giving 120, 80 and 90. A piece
    // past the end of a short text is empty and reads as 0.
    return {LeadingNumber(partNumber.mid(1, 4)), LeadingNumber(partNumber.mid(6, 4)),
            LeadingNumber(partNumber.right(3))};
}

QString MakePartNumber(const PadSize& size)
{
    return QStringLiteral("P") + Digits(size.x, 4) + QStringLiteral("X") + Digits(size.y, 4) +
           QStringLiteral("F") + Digits(size.fill, 3);
}

QString MakeDeviceType(const PadSize& size)
{
    return QStringLiteral("pa_") + Digits(size.x, 4) + QStringLiteral("x") + Digits(size.y, 4) +
           QStringLiteral("f") + Digits(size.fill, 3);
}

QChar FilterKey(QChar key, const QString& extraCharacters, LetterCase letterCase)
{
    if (key.unicode() < 32)
        return key;
    // Testing the lower-case form covers both cases at once; an accented letter falls outside a to
    // z and passes only as an extra character.
    const QChar lower = key.toLower();
    const bool letter = lower >= u'a' && lower <= u'z';
    if (!letter && !(key >= u'0' && key <= u'9') && !extraCharacters.contains(key))
        return QChar();
    if (!letter)
        return key;
    switch (letterCase)
    {
    case LetterCase::Lower:
        return lower;
    case LetterCase::Upper:
        return key.toUpper();
    case LetterCase::Keep:
        break;
    }
    return key;
}

bool IsInList(const QString& text, const QStringList& list)
{
    const QString wanted = text.trimmed().toLower();
    for (const QString& entry : list)
        if (entry.trimmed().toLower() == wanted)
            return true;
    return false;
}

bool IsValidLocationName(const QString& name)
{
    // The first character itself: a whole text in capitals may start
    // otherwise ("\xdf" becomes "SS").
    const QString trimmed = name.trimmed();
    const QChar first = trimmed.isEmpty() ? QChar() : trimmed.front().toUpper();
    if (first < u'A' || first > u'Z' || trimmed.contains(QStringLiteral("--")))
        return false;
    // This loop reads the untrimmed name, so a blank at either end is refused too.
    for (const QChar c : name)
        if (IsBlankOrControl(c))
            return false;
    return true;
}

QStringList StripPanelPrefixes(const QStringList& list)
{
    if (list.isEmpty() || !list.front().contains(u':'))
        return list;
    QStringList stripped;
    stripped.reserve(list.size());
    for (const QString& entry : list)
        stripped.push_back(entry.contains(u':') ? AfterColon(entry) : entry);
    return stripped;
}

QString MakeLocationName(const QString& typed, int panelCount, const QStringList& storedLocations)
{
    // On several panels "2:c7" becomes "c7". On one panel "c7" becomes "1:c7" if the first stored
    // name has a colon, else it stays "c7".
    if (panelCount >= 2)
        return typed.contains(u':') ? AfterColon(typed) : typed;
    const QString prefix = !storedLocations.isEmpty() && storedLocations.front().contains(u':')
                               ? QStringLiteral("1:")
                               : QString();
    return prefix + (typed.contains(u':') ? AfterColon(typed) : typed.trimmed());
}

} // namespace gui::LocationNames
