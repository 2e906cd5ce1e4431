#include "platform/terminal/KeyDecoder.h"

#include <array>

namespace kyv::terminal
{

namespace
{

// An unfinished escape sequence longer than this is not waited on further.
constexpr std::size_t kLongestSequence = 64;

std::optional<int> ArrowOrSs3Key(char final)
{
    switch (final)
    {
    case 'A':
        return keys::kUp;
    case 'B':
        return keys::kDown;
    case 'C':
        return keys::kRight;
    case 'D':
        return keys::kLeft;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return keys::kF1 + (final - 'P');
    default:
        return std::nullopt;
    }
}

// "ESC [ n ~": the function keys by their xterm numbers.
std::optional<int> TildeKey(int number)
{
    constexpr std::array<std::pair<int, int>, 12> kNumbers{{{11, 0},
                                                            {12, 1},
                                                            {13, 2},
                                                            {14, 3},
                                                            {15, 4},
                                                            {17, 5},
                                                            {18, 6},
                                                            {19, 7},
                                                            {20, 8},
                                                            {21, 9},
                                                            {23, 10},
                                                            {24, 11}}};
    for (const auto& [code, offset] : kNumbers)
        if (code == number)
            return keys::kF1 + offset;
    return std::nullopt;
}

// A CSI sequence after "ESC [": parameter bytes ('0' to '?'), then a final
// byte from '@' to '~'. Only the first parameter counts (the modifiers after
// ';' do not change the key).
std::optional<DecodedKey> DecodeCsi(std::string_view bytes, bool moreMayCome)
{
    int first = 0;
    bool inFirst = true;
    std::size_t i = 2;
    for (; i < bytes.size(); ++i)
    {
        const char c = bytes[i];
        if (c >= '@' && c <= '~')
            return DecodedKey{c == '~' ? TildeKey(first) : ArrowOrSs3Key(c), i + 1};
        if (c < '0' || c > '?')
            return DecodedKey{std::nullopt, i}; // not a sequence after all
        if (c == ';')
            inFirst = false;
        else if (inFirst && c >= '0' && c <= '9' && first < 1000)
            first = first * 10 + (c - '0');
    }
    if (moreMayCome && i < kLongestSequence)
        return std::nullopt;
    return DecodedKey{std::nullopt, i};
}

} // namespace

std::optional<DecodedKey> DecodeKey(std::string_view bytes, bool moreMayCome)
{
    if (bytes.empty())
        return std::nullopt;
    const auto byte = static_cast<unsigned char>(bytes[0]);
    if (byte != keys::kEscape)
    {
        if (byte >= 128)
            return DecodedKey{std::nullopt, 1};
        return DecodedKey{byte, 1};
    }
    if (bytes.size() == 1)
    {
        if (moreMayCome)
            return std::nullopt;
        return DecodedKey{keys::kEscape, 1};
    }
    if (bytes[1] == '[')
        return DecodeCsi(bytes, moreMayCome);
    if (bytes[1] == 'O')
    {
        if (bytes.size() == 2)
        {
            if (moreMayCome)
                return std::nullopt;
            return DecodedKey{std::nullopt, 2};
        }
        return DecodedKey{ArrowOrSs3Key(bytes[2]), 3};
    }
    // Escape followed by something else: the Escape key; the rest is read on.
    return DecodedKey{keys::kEscape, 1};
}

} // namespace kyv::terminal
