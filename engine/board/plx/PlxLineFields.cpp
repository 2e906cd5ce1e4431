/*
 * Cuts placement lines into words and converts them to numbers, shape offsets and sizes.
 * PlxFieldScanner consumes its view from the front, and SplitPlxWords runs it to the end to supply
 * the word lists that ParsePlxDeviceLine and ParsePlxNumbers index by position. Those two report a
 * bad line through `problem`, whereas the helpers for shapes, c types and panel names fall back to
 * defaults. Words are views into the caller's line, so that text must outlive both the scanner and
 * the list.
 */
#include "engine/board/plx/PlxLineFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{

bool IsWordSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Adding 0.5 before truncation makes the result uneven around zero: 2.5 gives 3, but -2.7 gives
// -2.
std::int32_t RoundToField(double value)
{
    // round(v) is v + 0.5 truncated toward zero, as the loader has always done.
    const double rounded = std::trunc(value + 0.5);
    // The negated comparison is also true for NaN, which therefore becomes the minimum instead of
    // reaching the cast, where it would be undefined.
    if (!(rounded > std::numeric_limits<std::int32_t>::min()))
    {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (!(rounded < std::numeric_limits<std::int32_t>::max()))
    {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(rounded);
}

double LeadingDouble(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Text without a leading number already gives 0 from strtod; this turns "inf", "nan" and
    // overflowing numbers into 0 too.
    return std::isfinite(value) ? value : 0.0;
}

std::optional<std::int32_t> ParseWholeInteger(std::string_view text)
{
    // Signs are refused here because ParsePlxInteger would accept them.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
    {
        return std::nullopt;
    }
    return ParsePlxInteger(text);
}

} // namespace

// The start is limited to the line's length because substr throws beyond it; an empty line scanned
// from column 1 simply has no words.
PlxFieldScanner::PlxFieldScanner(std::string_view line, std::size_t start)
    : m_rest(line.substr(std::min(start, line.size())))
{
}

// After true, m_rest begins with a non-separator, so Int may read m_rest[0] unchecked.
bool PlxFieldScanner::AtNextWord()
{
    if (m_failed)
    {
        return false;
    }
    std::size_t i = 0;
    while (i < m_rest.size() && IsWordSeparator(m_rest[i]))
    {
        ++i;
    }
    m_rest.remove_prefix(i);
    m_failed = m_rest.empty();
    return !m_failed;
}

std::optional<std::string_view> PlxFieldScanner::Word()
{
    if (!AtNextWord())
    {
        return std::nullopt;
    }
    std::size_t length = 0;
    while (length < m_rest.size() && !IsWordSeparator(m_rest[length]))
    {
        ++length;
    }
    const std::string_view word = m_rest.substr(0, length);
    m_rest.remove_prefix(length);
    return word;
}

bool PlxFieldScanner::Text(std::string& value)
{
    const std::optional<std::string_view> word = Word();
    if (word)
    {
        value.assign(*word);
    }
    return word.has_value();
}

// Consumes only the sign and digits: "12abc" yields 12 and leaves "abc" as the next field. On
// failure `value` keeps its old content.
bool PlxFieldScanner::Int(int& value)
{
    if (!AtNextWord())
    {
        return false;
    }
    // Past 2^31 the magnitude stops growing: the value is the nearest one.
    constexpr long long kLimit = 1LL << 31;
    std::size_t i = 0;
    const bool negative = m_rest[0] == '-';
    if (m_rest[0] == '-' || m_rest[0] == '+')
    {
        ++i;
    }
    const std::size_t firstDigit = i;
    long long magnitude = 0;
    while (i < m_rest.size() && m_rest[i] >= '0' && m_rest[i] <= '9')
    {
        // Limiting at each digit keeps the next multiplication by ten well inside 64 bits, however
        // long the number is.
        magnitude = std::min(magnitude * 10 + (m_rest[i] - '0'), kLimit);
        ++i;
    }
    if (i == firstDigit)
    {
        m_failed = true;
        return false;
    }
    // The negative range reaches one further, so -2^31 stays while +2^31 becomes 2^31 - 1.
    const long long signedValue = negative ? -magnitude : std::min(magnitude, kLimit - 1);
    value = static_cast<int>(signedValue);
    m_rest.remove_prefix(i);
    return true;
}

std::vector<std::string_view> SplitPlxWords(std::string_view line)
{
    std::vector<std::string_view> words;
    PlxFieldScanner scanner(line, 1);
    while (const std::optional<std::string_view> word = scanner.Word())
    {
        words.push_back(*word);
    }
    return words;
}

std::optional<std::int32_t> ParsePlxInteger(std::string_view word)
{
    // from_chars does not accept a plus sign, so it is removed first.
    if (!word.empty() && word[0] == '+')
    {
        word.remove_prefix(1);
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // Requiring the end of the word rejects "12a"; a value outside 32 bits is reported through
    // `error`.
    if (word.empty() || error != std::errc() || end != word.data() + word.size())
    {
        return std::nullopt;
    }
    return value;
}

std::optional<PlxDeviceFields> ParsePlxDeviceLine(std::string_view line, std::string& problem)
{
    const std::vector<std::string_view> words = SplitPlxWords(line);
    if (words.size() < 5)
    {
        problem = "a device line needs x, y, name, type and angle";
        return std::nullopt;
    }
    const auto x = ParsePlxInteger(words[0]);
    const auto y = ParsePlxInteger(words[1]);
    const auto angle = ParsePlxInteger(words[4]);
    if (!x || !y || !angle)
    {
        problem = "x, y and angle must be whole numbers";
        return std::nullopt;
    }
    PlxDeviceFields fields;
    fields.x = *x;
    fields.y = *y;
    fields.name = words[2];
    fields.type = words[3];
    fields.angle = *angle;
    // Position alone decides which text a word fills, so a later one cannot be given without those
    // before it. Words after the ninth are ignored.
    std::string* texts[] = {&fields.partNumber, &fields.feeder, &fields.parent, &fields.shape};
    for (size_t i = 0; i < 4 && 5 + i < words.size(); ++i)
    {
        *texts[i] = words[5 + i];
    }
    return fields;
}

// `values` needs room for `count` entries. Entries before a bad word have already been overwritten
// when this returns false.
bool ParsePlxNumbers(std::string_view line, std::int32_t* values, size_t count,
                     std::string& problem)
{
    const std::vector<std::string_view> words = SplitPlxWords(line);
    if (words.size() < count)
    {
        problem = "expected " + std::to_string(count) + " numbers";
        return false;
    }
    for (size_t i = 0; i < count; ++i)
    {
        const auto value = ParsePlxInteger(words[i]);
        if (!value)
        {
            problem = "\"" + std::string(words[i]) + "\" is not a whole number";
            return false;
        }
        values[i] = *value;
    }
    return true;
}

ShapeOffset SplitShapeOffset(const std::string& shapeField, std::int32_t orientation)
{
    ShapeOffset result;
    // Searching from the second character keeps at least one character of shape; "$$10y5" stays
    // whole, with no offset.
    const size_t marker = shapeField.size() > 1 ? shapeField.find("$$", 1) : std::string::npos;
    if (marker == std::string::npos)
    {
        result.shape = shapeField;
        return result;
    }
    result.shape = shapeField.substr(0, marker);
    const std::string offsets = shapeField.substr(marker + 2);
    size_t letter = offsets.find('y');
    if (letter == std::string::npos)
    {
        letter = offsets.find('Y');
    }
    const double dx = LeadingDouble(offsets.substr(0, letter));
    const double dy = letter == std::string::npos ? 0.0 : LeadingDouble(offsets.substr(letter + 1));
    // For "100y-50" at 90 degrees, X is 100*0 - (-50)*1 = 50 and Y is 100*1 + (-50)*0 = 100.
    // Rounding absorbs the tiny nonzero cosine.
    const double a = orientation * M_PI / 180.0;
    result.offsetX = RoundToField(dx * std::cos(a) - dy * std::sin(a));
    result.offsetY = RoundToField(dx * std::sin(a) + dy * std::cos(a));
    return result;
}

void ParseCTypeSize(const std::string& type, std::int32_t& width, std::int32_t& height)
{
    width = 100;
    height = 100;
    if (type.size() < 4)
    {
        return;
    }
    const size_t x = type.find_first_of("xX", 3);
    if (x == std::string::npos)
    {
        return;
    }
    // In "cr_1000x500f1" the x is at 7 and the f at 11, giving "1000" and "500". Without an f the
    // height runs to the end.
    const size_t f = type.find_first_of("fF", x + 1);
    const auto w = ParseWholeInteger(std::string_view(type).substr(3, x - 3));
    const auto h = ParseWholeInteger(
        std::string_view(type).substr(x + 1, f == std::string::npos ? f : f - x - 1));
    // Both numbers must parse, otherwise both defaults stay.
    if (w && h)
    {
        width = *w;
        height = *h;
    }
}

int LeadingPanelNumber(const std::string& name)
{
    long long value = 0;
    // Ten digits fit easily in 64 bits, so the limit is applied afterwards: "300b" gives 255, "b3"
    // gives 0.
    for (size_t i = 0; i < name.size() && i < 10 && name[i] >= '0' && name[i] <= '9'; ++i)
    {
        value = value * 10 + (name[i] - '0');
    }
    return value > 255 ? 255 : static_cast<int>(value);
}
