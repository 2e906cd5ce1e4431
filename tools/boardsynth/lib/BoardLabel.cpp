// The board label: a Code 128 symbol (ISO/IEC 15417) in code set B, encoded
// here from the standard's module patterns, and the label as a location of
// its own type with the rectangles the 2-D snaps see.

#include "tools/boardsynth/lib/BoardSynth.h"

#include <array>

namespace kyv::boardsynth
{

namespace
{

// The standard's patterns of the symbol values 0-102 (in code set B the
// values 0-95 are ASCII 32 to 127), eleven modules each, 1 dark.
constexpr std::array<const char*, 103> kPatterns = {
    "11011001100", "11001101100", "11001100110", "10010011000", "10010001100", "10001001100",
    "10011001000", "10011000100", "10001100100", "11001001000", "11001000100", "11000100100",
    "10110011100", "10011011100", "10011001110", "10111001100", "10011101100", "10011100110",
    "11001110010", "11001011100", "11001001110", "11011100100", "11001110100", "11101101110",
    "11101001100", "11100101100", "11100100110", "11101100100", "11100110100", "11100110010",
    "11011011000", "11011000110", "11000110110", "10100011000", "10001011000", "10001000110",
    "10110001000", "10001101000", "10001100010", "11010001000", "11000101000", "11000100010",
    "10110111000", "10110001110", "10001101110", "10111011000", "10111000110", "10001110110",
    "11101110110", "11010001110", "11000101110", "11011101000", "11011100010", "11011101110",
    "11101011000", "11101000110", "11100010110", "11101101000", "11101100010", "11100011010",
    "11101111010", "11001000010", "11110001010", "10100110000", "10100001100", "10010110000",
    "10010000110", "10000101100", "10000100110", "10110010000", "10110000100", "10011010000",
    "10011000010", "10000110100", "10000110010", "11000010010", "11001010000", "11110111010",
    "11000010100", "10001111010", "10100111100", "10010111100", "10010011110", "10111100100",
    "10011110100", "10011110010", "11110100100", "11110010100", "11110010010", "11011011110",
    "11011110110", "11110110110", "10101111000", "10100011110", "10001011110", "10111101000",
    "10111100010", "11110101000", "11110100010", "10111011110", "10111101110", "11101011110",
    "11110101110",
};
constexpr const char* kStartB = "11010010000";
constexpr int kStartBValue = 104;
constexpr const char* kStop = "1100011101011";
constexpr int kCheckModulus = 103;
constexpr int kFirstCharacter = 32;

} // namespace

std::string CheckLabelText(std::string_view text)
{
    if (text.empty() || text.size() > kMaxLabelChars)
        return "a label holds 1 to " + std::to_string(kMaxLabelChars) + " characters";
    for (const char c : text)
        if (c < kFirstCharacter || c > '~')
            return "a label's characters are printable ASCII";
    return {};
}

std::string Code128LabelModules(std::string_view text, bool misprint)
{
    std::string modules = kStartB;
    int sum = kStartBValue;
    int position = 0;
    for (const char c : text)
    {
        const int value = static_cast<unsigned char>(c) - kFirstCharacter;
        sum += ++position * value;
        // The misprint: the first data symbol as the next valid one.
        const int printed = misprint && position == 1 ? (value + 1) % 95 : value;
        modules += kPatterns[static_cast<std::size_t>(printed)];
    }
    modules += kPatterns[static_cast<std::size_t>(sum % kCheckModulus)];
    return modules + kStop;
}

} // namespace kyv::boardsynth
