#pragma once
// The fields of one placement file line: blank-separated words after the
// tag character. Both readers of placement files take their words from
// PlxFieldScanner. The board loader wants whole words (numbers must be whole
// integers, missing trailing texts are empty); the older placement table
// reads numbers as the older scanner did (PlxFieldScanner::Int).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads the words of a line from a given column on; blanks, tabs, CR, LF,
// VT and FF separate them. A field that cannot be read ends the scan: every
// later field fails too.
class PlxFieldScanner
{
public:
    PlxFieldScanner(std::string_view line, std::size_t start);

    // The next word; nothing at the end of the line.
    std::optional<std::string_view> Word();
    // The next word as text; false at the end of the line.
    bool Text(std::string& value);
    // The older scanner's number: the leading decimal number of the next
    // word (optional sign; beyond 32 bits the nearest 32-bit value). The
    // rest of the word is where the next field starts. False at the end of
    // the line or when the word does not begin with a number.
    bool Int(int& value);

private:
    // Skips separators; false (and the scan ended) at the end of the line.
    bool AtNextWord();

    std::string_view m_rest;
    bool m_failed = false;
};

// The words of a line after its first character.
std::vector<std::string_view> SplitPlxWords(std::string_view line);

// A whole word as a 32-bit integer (optional sign); nothing otherwise.
std::optional<std::int32_t> ParsePlxInteger(std::string_view word);

struct PlxDeviceFields
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::string name;
    std::string type;
    std::int32_t angle = 0;
    std::string partNumber;
    std::string feeder;
    std::string parent;
    std::string shape;
};

// A device line: x, y, name, type and angle are required; what is wrong is
// described in `problem` when nothing is returned.
std::optional<PlxDeviceFields> ParsePlxDeviceLine(std::string_view line, std::string& problem);

// The first `count` integer fields of an F, O or L line.
bool ParsePlxNumbers(std::string_view line, std::int32_t* values, size_t count,
                     std::string& problem);

struct ShapeOffset
{
    std::string shape;        // the shape text without its "$$" part
    std::int32_t offsetX = 0; // rotated into CAD axes
    std::int32_t offsetY = 0;
};

// "SOT23$$100y-50" at 90 degrees gives SOT23 with the offset (50, 100).
ShapeOffset SplitShapeOffset(const std::string& shapeField, std::int32_t orientation);

// Width and height from a c type name such as "cr_1000x500f1"; 100 by 100
// when the name does not hold them.
void ParseCTypeSize(const std::string& type, std::int32_t& width, std::int32_t& height);

// The leading decimal digits of a name (at most 10), limited to 0..255.
int LeadingPanelNumber(const std::string& name);
