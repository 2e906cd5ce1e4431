#pragma once
// The frames of the PLC link: 7-bit text "@00" + command + data + two frame
// check characters + "*" + carriage return. The check characters are the
// exclusive-or of every character from the "@" through the last data
// character, as two upper-case hexadecimal digits.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace plc
{

inline constexpr std::string_view kInputHeader = "@00EX";
inline constexpr std::string_view kWriteHeader = "@00WD";
inline constexpr std::string_view kQueryHeader = "@00RD";
inline constexpr int kHeaderLength = 5;
inline constexpr int kOutputStartWord = 235;
inline constexpr int kWidthWord = 135;

// The PLC's data-area query types (sQueryAWACurrentWidth ...).
inline constexpr int kQueryAWACurrentWidth = 4;
inline constexpr int kQueryVersionInformation = 5;
inline constexpr int kQueryMachineBoardCount = 6;
// Conveyor-width data-write types (sChangeAWAWidth ...).
inline constexpr int kChangeAWAWidth = 0;
inline constexpr int kChangeAWACalibrateWidth = 1;
inline constexpr int kGetSetAWAMinMax = 3;

// The two check characters of `text` (from the "@" through the data).
std::string FrameCheck(std::string_view text);
// `text` with its check characters, "*" and the carriage return.
std::string Frame(std::string_view text);

// The output write of the four output words.
std::string OutputWrite(const std::array<int, 4>& words);

struct QueryArea
{
    int startWord = 0;
    int wordCount = 0;
};
// The data area a query type reads.
QueryArea QueryAreaFor(int queryType);
// The data query of an area; nothing when a field would not fit its four
// digits.
std::optional<std::string> DataQuery(const QueryArea& area);

// The word a conveyor-width data write of `type` goes to.
int WidthDataWordFor(int type);
// The conveyor-width data write; nothing when a field does not fit its four
// digits (0-9999).
std::optional<std::string> WidthDataWrite(int word, int first, int second);
// The conveyor-width PLC's width write, the width in tenths of a millimetre.
std::optional<std::string> WidthWrite(int tenths);

// The bytes an initialisation string sends: "\n", "\r", "\xHH" and "\c"
// escapes; a trailing backslash sends nothing.
std::string ConvertInitString(std::string_view text);

// Each word's four lowest bits in binary, words 3, 2, 1, 0: "[0000][0000]...".
std::string FourBitWords(const std::array<int, 4>& words);

} // namespace plc
