#pragma once
// The fields of one placement file line as the board loader reads them:
// blank-separated words after the tag character; numbers must be whole
// integers. Missing trailing texts are empty.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The words of a line after its first character (blanks, tabs, CR and LF separate).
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
