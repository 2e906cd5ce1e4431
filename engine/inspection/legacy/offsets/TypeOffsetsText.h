#pragma once
// The type offsets file (data/type_offsets.txt): per device type the position
// offsets added to its measured results at 0/180 and at 90/270 degrees. The
// file comes from outside, so it is read bounded: a line of more than 79
// characters, a type name of more than 23, a number that is no int or a
// record short of its numbers is refused with a note and the rest is read;
// reading stops at 512 records or at a line beginning 'x'.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kMaxTypeOffsetRecords = 512;
inline constexpr std::size_t kTypeOffsetLineChars = 79;
// The name field holds 24 bytes with its end.
inline constexpr std::size_t kTypeOffsetNameChars = 23;

struct TypeOffsetRecord
{
    std::string name;
    int x0 = 0, y0 = 0;   // added at 0 and 180 degrees (hundredths of a pixel)
    int x90 = 0, y90 = 0; // added at 90 and 270 degrees
    // The type's BODY values 5 and 6 and its side code (types 's' and 't'),
    // filled when the table is extended.
    int bodyX = 0, bodyY = 0, sideCode = 0;
};

struct TypeOffsetsRead
{
    std::vector<TypeOffsetRecord> records;
    int extendedRecords = 0; // the "T" records
    std::optional<int> wantExtended;
    std::vector<std::string> refusals; // one note per refused line
};

TypeOffsetsRead read_type_offsets_text(std::string_view text);

// The leading whole number of a word as the older reader takes it ("25," is
// 25); none without digits or beyond an int.
std::optional<int> leading_int(std::string_view word);
// The blank-separated words of a line.
std::vector<std::string_view> line_words(std::string_view line);
