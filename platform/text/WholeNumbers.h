#pragma once
// A whole word read as a decimal int, the one reading that files, command
// lines and bus texts share: digits with an optional leading '-' (and '+'
// where the format allows it), nothing before or after, within int.

#include <optional>
#include <string_view>

namespace kyv::text
{

enum class PlusSign
{
    Refused,
    Allowed
};

// The value, or none for empty text, another character or a value outside int.
std::optional<int> WholeInt(std::string_view text, PlusSign plus = PlusSign::Refused);

// The same as a yes/no. Where the digits end before the text does, value
// holds the leading number although the answer is false, as std::from_chars
// leaves it; out of range and no digits leave it as it was.
bool ReadWholeInt(std::string_view text, int& value, PlusSign plus = PlusSign::Refused);

} // namespace kyv::text
