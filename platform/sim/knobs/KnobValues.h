#pragma once
// Reading and writing the text values of fault knobs: flags, whole numbers
// in a range, and values of several words.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kyv::sim
{

// "1", "on", "true" or "0", "off", "false".
std::optional<bool> ParseFlag(std::string_view text);
std::string FlagText(bool on);
// A whole decimal number (optional sign, nothing else) from `low` to `high`.
std::optional<long long> ParseWhole(std::string_view text, long long low, long long high);
// Exactly `values.size()` decimal numbers from 0 to `maximum`, separated by
// commas ("24592,0,0,1029"), into `values`; false (values unspecified) for
// any other text.
bool ParseDecimalList(std::string_view text, std::span<int> values, int maximum);
// The blank-separated words of a value.
std::vector<std::string_view> ValueWords(std::string_view text);
// A text value with its escapes resolved: \r \n \t \\ and \xHH (two
// hexadecimal digits); nothing for another escape or one cut short.
std::optional<std::string> ParseEscapedText(std::string_view text);
// The text with control bytes, bytes above 126 and backslashes escaped, as
// ParseEscapedText reads it back.
std::string EscapedText(std::string_view text);

} // namespace kyv::sim
