// Code 39 from an edge profile: each character is read as the gap before it
// and its nine elements; a label read from its far end is recognised by its
// start character ('*' backwards reads as 'P') or read again from the
// profile's other end.

#include "engine/inspection/legacy/barcodes/Code39.h"

#include "engine/inspection/legacy/barcodes/BarcodeState.h"
#include "engine/inspection/legacy/barcodes/BarcodeText.h"
#include "engine/inspection/legacy/barcodes/EdgeWalk.h"
#include "engine/inspection/legacy/board/ScanLog.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace
{

constexpr char kCode39Characters[] = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%";
// Lies outside the character table, so it cannot be mistaken for a start or stop character.
constexpr int kCode39Unknown = 255;
constexpr int kCode39Widths = 10; // the gap before a character and its nine elements

// Wide bars (first bar the highest bit) of the characters 1..9, 0; the
// letters repeat them with the wide space moved.
constexpr std::array<int, 10> kBarPatterns = {0b10001, 0b01001, 0b11000, 0b00101, 0b10100,
                                              0b01100, 0b00011, 0b10010, 0b01010, 0b00110};
// Wide space (first space the highest bit) of the four groups of ten.
constexpr std::array<int, 4> kWideSpace = {0b0100, 0b0010, 0b0001, 0b1000};
// The narrow space of '$', '/', '+', '%' (three wide spaces, no wide bar).
constexpr std::array<int, 4> kNarrowSpace = {0b0001, 0b0010, 0b0100, 0b1000};

// The lowest bit lands on the highest of count bits: 01100 in five bits becomes 00110.
int ReverseBits(int bits, int count)
{
    int out = 0;
    for (int i = 0; i < count; ++i)
        out |= ((bits >> i) & 1) << (count - 1 - i);
    return out;
}

int IndexOf(const auto& table, int value)
{
    const auto it = std::find(table.begin(), table.end(), value);
    return it == table.end() ? -1 : static_cast<int>(it - table.begin());
}

int CharacterAt(int index)
{
    const int characters = static_cast<int>(std::strlen(kCode39Characters));
    return index >= 0 && index < characters ? static_cast<unsigned char>(kCode39Characters[index])
                                            : kCode39Unknown;
}

struct Code39Read
{
    std::string text;
    bool reverseIndexing = false;
    bool truncated = false;
    bool badStart = false;
    int badCharacter = 0;
};

// Reads the characters along one direction of the profile.
Code39Read Code39Pass(const int* profile, int length, int halfWidth, EdgeFinder lead,
                      EdgeFinder trail)
{
    Code39Read read;
    EdgeWalk walk(profile, length, halfWidth);
    bool started = false;
    while (true)
    {
        // The walk starts without a Seek, so the first width covers the lead-in before the first
        // bar, just as later ones cover the gap between characters. Even entries end where a bar
        // begins (lead), odd entries where it ends (trail).
        std::array<int, kCode39Widths> widths{};
        for (std::size_t e = 0; e < widths.size(); ++e)
        {
            widths[e] = walk.Next(e % 2 == 0 ? lead : trail);
            if (widths[e] < 0)
            {
                SCAN_LOG("decode_code39_profile", "Truncated barcode! Value: %s Length: %3d",
                         read.text.c_str(), static_cast<int>(read.text.size()));
                // The characters read so far stay in read.text, and the caller marks them as
                // truncated.
                read.truncated = true;
                return read;
            }
        }
        const int c = code39_char_from_widths(widths.data() + 1, read.reverseIndexing);
        if (!started)
        {
            started = true;
            // '*' has wide bars 00110 and wide space 1000. From the far end these read 01100 and
            // 0001, which is index 5 + 10 x 2 = 25, the 'P'. From here on each character's bits
            // are turned round, while the characters still arrive last first.
            if (c == 'P')
            {
                SCAN_LOG("decode_code39_profile", "Barcode backwards - using reverse indexing");
                read.reverseIndexing = true;
            }
            else if (c != '*')
            {
                read.badStart = true;
                read.badCharacter = c;
                return read;
            }
            continue;
        }
        // The start character was consumed above, so this '*' closes the label. In a backwards
        // read it is the label's own start, which reverse indexing also turns into '*'.
        if (c == '*')
        {
            SCAN_LOG("decode_code39_profile", "Stopped by stop character - successful read.");
            display_set_colour(2);
            return read;
        }
        if (static_cast<int>(read.text.size()) >= kBarcodePartSamples)
        {
            SCAN_LOG("decode_code39_profile", "character list full at %d: rest cut",
                     kBarcodePartSamples);
            return read;
        }
        read.text += static_cast<char>(c);
    }
}

} // namespace

int code39_char_from_widths(const int* widths, bool reverseIndexing)
{
    std::array<int, 9> sorted{};
    std::copy(widths, widths + sorted.size(), sorted.begin());
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    // Three of the nine elements are wide, so the third widest sets the limit. Widths 20 61 21 19
    // 60 20 58 19 20 give the limit 58, bars 00110 and spaces 1000. If a tie makes a fourth
    // element wide, the counts below do not fit and the character is unknown.
    const int wideFrom = sorted[2];
    int bars = 0, spaces = 0, wideBars = 0, wideSpaces = 0;
    for (int e = 0; e < 9; ++e)
    {
        const int wide = widths[e] >= wideFrom ? 1 : 0;
        if (e % 2 == 0)
        {
            bars = bars << 1 | wide;
            wideBars += wide;
        }
        else
        {
            spaces = spaces << 1 | wide;
            wideSpaces += wide;
        }
    }
    if (reverseIndexing)
    {
        bars = ReverseBits(bars, 5);
        spaces = ReverseBits(spaces, 4);
    }
    // The bars give the place within a group of ten and the wide space gives the group: bars 00110
    // are i = 9 and spaces 1000 are j = 3, so index 39, the '*'.
    if (wideBars == 2 && wideSpaces == 1)
    {
        const int i = IndexOf(kBarPatterns, bars);
        const int j = IndexOf(kWideSpace, spaces);
        return i < 0 || j < 0 ? kCode39Unknown : CharacterAt(i + 10 * j);
    }
    // These four are looked up by their one narrow space: spaces 1110 invert to 0001, k = 0, so
    // index 40, the '$'.
    if (wideBars == 0 && wideSpaces == 3)
    {
        const int k = IndexOf(kNarrowSpace, ~spaces & 0b1111);
        return k < 0 ? kCode39Unknown : CharacterAt(40 + k);
    }
    return kCode39Unknown;
}

// Each return value is the length of the text, so a failed read shows only in the text itself.
int decode_code39_profile(std::string& text, const int* profile, int length, int halfWidth)
{
    text.clear();
    if (profile == nullptr || length <= 0)
    {
        finish_barcode_text(text, "_truncated", "decode_code39_profile");
        return static_cast<int>(text.size());
    }
    const EdgeFinder lead{false, min_value(profile, length) / 2};
    const EdgeFinder trail{true, max_value(profile, length) / 2};
    Code39Read read = Code39Pass(profile, length, halfWidth, lead, trail);
    if (read.badStart)
    {
        SCAN_LOG("decode_code39_profile", "Bad start character %c - reversing ruler",
                 read.badCharacter);
        // Reversing the samples does not change their sign, so a bar now begins at a peak and ends
        // at a valley. That is why trail and lead change places in the second pass.
        const std::vector<int> backwards(std::make_reverse_iterator(profile + length),
                                         std::make_reverse_iterator(profile));
        read = Code39Pass(backwards.data(), length, halfWidth, trail, lead);
        if (read.badStart)
        {
            SCAN_LOG("decode_code39_profile", "Bad start character (%c) at both ends - unreadable",
                     read.badCharacter);
            text = "bad_start_char";
            return static_cast<int>(text.size());
        }
    }
    text = read.text;
    // Reverse indexing put each character right but not their order, since a read from the far end
    // collects the last character first.
    if (read.reverseIndexing)
        std::reverse(text.begin(), text.end());
    if (read.truncated)
    {
        finish_barcode_text(text, "_truncated", "decode_code39_profile");
        return static_cast<int>(text.size());
    }
    finish_barcode_text(text, "", "decode_code39_profile");
    return static_cast<int>(text.size());
}
