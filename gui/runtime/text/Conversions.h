#pragma once
// The number conversions the window code relies on, with the window runtime's
// rules: whole numbers round half to the even neighbour and a value outside
// the target type raises error 6 (overflow); a text that is not a number
// raises error 13 (type mismatch); "&H" and "&O" texts are hexadecimal and
// octal (four digits or fewer give a 16-bit value, so "&HFFFF" is -1).

#include <QString>

#include <cstdint>
#include <optional>

namespace gui
{

// The number a whole text stands for (blanks around it allowed; sign,
// decimals, exponent, "&H"/"&O"); nothing when it is not a number.
std::optional<double> NumberFromText(const QString& text);
bool IsNumeric(const QString& text);

std::int16_t CInt(double value);
std::int16_t CInt(const QString& text);
std::int32_t CLng(double value);
std::int32_t CLng(const QString& text);

// The leading number of a text: blanks, tabs and line feeds are skipped
// anywhere, reading stops at the first other character ("12.5abc" gives
// 12.5, "abc" gives 0).
double Val(const QString& text);

// A number's text with a leading blank when it is not negative (" 5",
// "-5", " .5").
QString Str(double value);
// A number's plain text: a whole number in decimal, a real number in its
// shortest form of up to 15 significant digits ("0.5", "1E+15").
QString NumberText(double value);
QString NumberText(long long value);
inline QString NumberText(int value)
{
    return NumberText(static_cast<long long>(value));
}

// A number formatted with a numeric pattern of "0", "#", "," and "."
// ("0.00" gives 2.50 for 2.5); nothing for a pattern of other characters.
std::optional<QString> FormatNumber(double value, const QString& pattern);

} // namespace gui
