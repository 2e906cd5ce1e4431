#pragma once
// The one check of a value that a bus client hands to a setter whose value
// ends up in a stored file (the scales file, the board program, the
// library, the lighting values, the automatic bridging settings). A value
// outside its range is logged under the method's name and the setter
// answers E_INVALIDARG before it changes anything, in memory or on disk: a
// stored value outside what its readers expect would change how every later
// board is judged.

#include <cstdint>
#include <string>

namespace kyv::cominterfaces
{

// Both ends included.
struct SetterRange
{
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
};

// True when value lies within range; otherwise false, with the general-log
// line "<method>: <parameter> <value> refused (outside <lowest>..<highest>)".
bool WithinSetterRange(const char* method, const char* parameter, std::int64_t value,
                       SetterRange range);

// The same for a number written as text: only a whole decimal number (an
// optional minus and digits, nothing else) can lie within a range.
bool TextWithinSetterRange(const char* method, const char* parameter, const std::string& text,
                           SetterRange range);

} // namespace kyv::cominterfaces
