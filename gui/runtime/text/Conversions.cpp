/*
 * Turns text into numbers and numbers into text. The text parsers come in two kinds:
 * `NumberFromText` takes the whole text or yields nothing, while `Val` reads a leading number and
 * falls back to 0. Both hand the digits after a radix prefix to `RadixNumber`, so values wrap to
 * signed in the same way. The integer conversions end in `Whole`, which rounds before it checks
 * the range.
 */
#include "gui/runtime/text/Conversions.h"

#include "gui/runtime/errors/RuntimeError.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace gui
{

namespace
{

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// "&H..." / "&O..." after the prefix; nothing when no digit of the radix follows.
std::optional<double> RadixNumber(const QString& digits, int radix)
{
    // Eight hexadecimal or eleven octal digits are the most a 32-bit value needs. Eleven octal
    // digits can still hold 33 bits, hence the second check on the value.
    if (digits.isEmpty() || digits.size() > (radix == 16 ? 8 : 11))
        return std::nullopt;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, radix);
    if (!ok || value > 0xFFFFFFFFull)
        return std::nullopt;
    // Hexadecimal goes by the digits written, octal by the value: "&HFFFE" is -2 while "&H0FFFE",
    // with five digits, stays 65534; "&O177776" is -2.
    const bool shortForm = radix == 16 ? digits.size() <= 4 : value <= 0xFFFF;
    if (shortForm && value <= 0xFFFF)
        return static_cast<double>(static_cast<std::int16_t>(value));
    return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

// The value of a hexadecimal digit; 99 for any other character.
int DigitValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    const QChar upper = c.toUpper();
    if (upper >= u'A' && upper <= u'F')
        return upper.unicode() - u'A' + 10;
    // Above both radixes, so the digit scan in `Val` stops at such a character.
    return 99;
}

double RoundHalfEven(double value)
{
    return std::nearbyint(value); // the default rounding mode rounds half to even
}

// The range is tested on the rounded value: for 16 bits, 32767.4 becomes 32767 and passes, while
// 32767.5 becomes 32768 and raises. NaN has to be refused first, since it would slip through both
// comparisons and its cast is undefined.
template <class T> T Whole(double value)
{
    if (!std::isfinite(value))
        Raise(kErrOverflow);
    const double rounded = RoundHalfEven(value);
    if (rounded < static_cast<double>(std::numeric_limits<T>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<T>::max()))
        Raise(kErrOverflow);
    return static_cast<T>(rounded);
}

double NumberOrMismatch(const QString& text)
{
    const auto number = NumberFromText(text);
    if (!number)
        Raise(kErrTypeMismatch);
    return *number;
}

} // namespace

std::optional<double> NumberFromText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (trimmed.startsWith(u'&') && trimmed.size() > 2)
    {
        const QChar kind = trimmed.at(1).toUpper();
        if (kind == u'H')
            return RadixNumber(trimmed.mid(2), 16);
        if (kind == u'O')
            return RadixNumber(trimmed.mid(2), 8);
        return std::nullopt;
    }
    QString plain = trimmed;
    for (QChar& c : plain)
        if (c == u'd' || c == u'D')
            c = u'E';
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool IsNumeric(const QString& text)
{
    return NumberFromText(text).has_value();
}

std::int16_t CInt(double value)
{
    return Whole<std::int16_t>(value);
}

std::int16_t CInt(const QString& text)
{
    return CInt(NumberOrMismatch(text));
}

std::int32_t CLng(double value)
{
    return Whole<std::int32_t>(value);
}

std::int32_t CLng(const QString& text)
{
    return CLng(NumberOrMismatch(text));
}

double Val(const QString& text)
{
    // Blanks go before any scanning, so "1 2.5" reads as 12.5.
    QString compact;
    for (QChar c : text)
        if (!IsBlank(c))
            compact.append(c);
    if (compact.startsWith(u'&') && compact.size() > 1)
    {
        const QChar kind = compact.at(1).toUpper();
        const int radix = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
        if (radix == 0)
            return 0;
        int end = 2;
        // In "&O178" the scan ends before the 8 and leaves "17", which is 15. No digits, or too
        // many for `RadixNumber`, give 0.
        while (end < compact.size() && DigitValue(compact.at(end)) < radix)
            ++end;
        return RadixNumber(compact.mid(2, end - 2), radix).value_or(0);
    }
    int i = 0;
    const int n = static_cast<int>(compact.size());
    if (i < n && (compact[i] == u'+' || compact[i] == u'-'))
        ++i;
    // Set by a digit on either side of the point, so ".5" and "5." are numbers while "." and "-"
    // give 0.
    bool digits = false;
    while (i < n && compact[i].isDigit())
        ++i, digits = true;
    if (i < n && compact[i] == u'.')
    {
        ++i;
        while (i < n && compact[i].isDigit())
            ++i, digits = true;
    }
    if (!digits)
        return 0;
    int end = i;
    // An exponent counts only when a digit follows it; otherwise `end` stays before the letter and
    // "5E+" gives 5.
    if (i < n && (compact[i].toUpper() == u'E' || compact[i].toUpper() == u'D'))
    {
        int j = i + 1;
        if (j < n && (compact[j] == u'+' || compact[j] == u'-'))
            ++j;
        if (j < n && compact[j].isDigit())
        {
            while (j < n && compact[j].isDigit())
                ++j;
            end = j;
        }
    }
    // The scanned part is plain ASCII; it converts without any locale.
    std::string number;
    number.reserve(static_cast<std::size_t>(end));
    // `from_chars` refuses a leading plus sign but takes a minus, so only the plus is skipped.
    for (int k = compact[0] == u'+' ? 1 : 0; k < end; ++k)
    {
        const char c = static_cast<char>(compact[k].unicode());
        number.push_back(c == 'd' || c == 'D' ? 'E' : c);
    }
    double value = 0;
    const auto [rest, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number beyond the range of double, such as "1E999", gives 0 and no error.
    return error == std::errc() && std::isfinite(value) ? value : 0;
}

QString NumberText(long long value)
{
    return QString::number(value);
}

QString NumberText(double value)
{
    // Below 1e15 a whole number fits `long long` exactly and prints without an exponent. The cast
    // also turns -0.0 into "0".
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<long long>(value));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    QString text = QString::fromLatin1(buffer);
    // The exponent without padding zeros: "1E-05" is "1E-5".
    const qsizetype e = text.indexOf(u'E');
    if (e >= 0)
    {
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        const QChar sign = exponent.at(0);
        exponent = exponent.mid(1);
        while (exponent.size() > 1 && exponent.startsWith(u'0'))
            exponent.remove(0, 1);
        text = mantissa + u'E' + sign + exponent;
    }
    return text;
}

QString Str(double value)
{
    // The zero before the point is dropped after the sign too: -0.5 gives "-.5".
    QString text = NumberText(value);
    if (text.startsWith(QStringLiteral("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QStringLiteral("-0.")))
        text.remove(1, 1);
    return value < 0 ? text : QStringLiteral(" ") + text;
}

// Works on the absolute value and adds the sign last. With "#,##0.0#", 1234.5 is printed to two
// decimals as "1234.50", trimmed to the one required decimal and grouped to "1,234.5".
std::optional<QString> FormatNumber(double value, const QString& pattern)
{
    if (pattern.isEmpty())
        return std::nullopt;
    for (QChar c : pattern)
        if (c != u'0' && c != u'#' && c != u',' && c != u'.')
            return std::nullopt;
    const qsizetype point = pattern.indexOf(u'.');
    const QString whole = point < 0 ? pattern : pattern.left(point);
    const QString fraction = point < 0 ? QString() : pattern.mid(point + 1);
    const int decimals = static_cast<int>(fraction.size());
    const int minimumDecimals = static_cast<int>(fraction.count(u'0'));
    const int minimumWhole = static_cast<int>(whole.count(u'0'));
    const bool grouping = whole.contains(u',');

    QString text = QString::number(std::fabs(value), 'f', decimals);
    QString integerPart = text.section(u'.', 0, 0);
    QString fractionPart = decimals > 0 ? text.section(u'.', 1, 1) : QString();
    while (fractionPart.size() > minimumDecimals && fractionPart.endsWith(u'0'))
        fractionPart.chop(1);
    // Without a "0" before the point the lone zero disappears: "#.##" gives ".25" for 0.25.
    if (integerPart == QStringLiteral("0") && minimumWhole == 0)
        integerPart.clear();
    while (integerPart.size() < minimumWhole)
        integerPart.prepend(u'0');
    // Grouping follows the padding, so padded zeros are grouped as well: "0,000" gives "0,005" for
    // 5.
    if (grouping)
        for (qsizetype i = integerPart.size() - 3; i > 0; i -= 3)
            integerPart.insert(i, u',');
    QString result = integerPart;
    if (!fractionPart.isEmpty() || (point >= 0 && minimumDecimals > 0))
        result += u'.' + fractionPart;
    else if (point >= 0 && fractionPart.isEmpty() && decimals > 0 && minimumDecimals == 0)
        result += u'.';
    // The sign depends on the digits shown: -0.004 with "0.00" gives "0.00", not "-0.00".
    bool nonZero = false;
    for (QChar c : result)
        nonZero = nonZero || (c >= u'1' && c <= u'9');
    const bool negative = value < 0 && nonZero;
    return negative ? u'-' + result : result;
}

} // namespace gui
