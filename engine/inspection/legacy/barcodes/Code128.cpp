// Code 128 from an edge profile: the elements are measured edge to edge
// (a bar from its leading valley to its trailing peak), six to a symbol,
// turned into module counts by the smallest bar and space widths seen.

#include "engine/inspection/legacy/barcodes/Code128.h"

#include "engine/inspection/legacy/barcodes/BarcodeState.h"
#include "engine/inspection/legacy/barcodes/BarcodeText.h"
#include "engine/inspection/legacy/barcodes/EdgeWalk.h"
#include "engine/inspection/legacy/board/ScanLog.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{

constexpr int kModulesPerSymbol = 11;
constexpr int kModuleTries = 5;
constexpr int kModuleStep = 20; // hundredths of a sample
constexpr int kStopKey = 233111;
constexpr int kStopKeyBackwards = 211133;
constexpr int kCheckModulus = 103;

// Kept apart for bars and spaces, so that a label whose bars come out wider than its spaces still
// rounds to the right module counts.
struct ModuleWidths
{
    int bar = 0;
    int space = 0;
};

// The smallest bar and space widths (hundredths) of the label.
ModuleWidths Code128SmallestElements(const int* profile, int length, int halfWidth,
                                     const EdgeFinder& firstBar)
{
    // The whole length in hundredths is the starting ceiling, and it is what comes back when no
    // first bar is found.
    ModuleWidths smallest{length * 100, length * 100};
    EdgeWalk walk(profile, length, halfWidth);
    if (!walk.Seek(firstBar))
        return smallest;
    while (walk.Inside())
    {
        const int bar = walk.Next({true, 500});
        if (bar < 0)
        {
            SCAN_LOG("get_smallest_bar", "get_smallest_bar: bailed out in black bar. Should "
                                         "never happen...");
            break;
        }
        smallest.bar = std::min(smallest.bar, bar);
        // A missing space is the normal end of the walk: the label's last bar has no further bar
        // behind it to close a space.
        const int space = walk.Next({false, -100});
        if (space < 0)
            break;
        smallest.space = std::min(smallest.space, space);
    }
    return smallest;
}

int Code128Modules(int width, int module)
{
    // Rounds to the nearest count: with a module of 200, a width of 460 gives 560 / 200 = 2 and a
    // width of 500 gives 600 / 200 = 3.
    return module > 0 ? (width + module / 2) / module : 0;
}

// The symbol key of six element widths, adjusting the module widths until
// the modules make 11 (0, no symbol's key, when an element is not 1..4
// modules wide); -1 when they never make 11.
int Code128Key(const std::array<int, 6>& widths, int& evenModule, int& oddModule)
{
    for (int attempt = 0; attempt < kModuleTries; ++attempt)
    {
        std::array<int, 6> m{};
        int total = 0;
        bool inRange = true;
        for (std::size_t e = 0; e < m.size(); ++e)
        {
            m[e] = Code128Modules(widths[e], e % 2 == 0 ? evenModule : oddModule);
            total += m[e];
            inRange = inRange && m[e] >= 1 && m[e] <= 4;
        }
        if (total == kModulesPerSymbol)
        {
            if (!inRange)
                return 0;
            int key = 0;
            // The bars of a Code 128 symbol add up to an even number of modules and its spaces to
            // an odd one. An odd sum here means that elements 0, 2 and 4 are spaces, as in a label
            // read from its far end, so the digits are taken in reverse. Modules 2, 1, 2, 2, 2, 2
            // have the even sum 6 and give key 212222.
            const bool forward = (m[0] + m[2] + m[4]) % 2 == 0;
            for (std::size_t e = 0; e < m.size(); ++e)
                key = key * 10 + (forward ? m[e] : m[m.size() - 1 - e]);
            return key;
        }
        // Too many modules means the module widths are too small, so both grow by 20; too few
        // shrinks both. The changes stay in the caller's variables and carry over to the symbols
        // that follow.
        const int step = total > kModulesPerSymbol ? kModuleStep : -kModuleStep;
        evenModule = std::max(1, evenModule + step);
        oddModule = std::max(1, oddModule + step);
    }
    return -1;
}

bool Code128CheckMatches(const std::vector<int>& symbols, int check)
{
    if (symbols.size() < 2)
        return false;
    long long sum = symbols[0];
    // The last symbol is the check itself and stays out of the sum. Start 104 followed by 33 gives
    // 104 + 1 x 33 = 137, and 137 % 103 = 34.
    for (std::size_t i = 1; i + 1 < symbols.size(); ++i)
        sum += static_cast<long long>(i) * symbols[i];
    return sum % kCheckModulus == check;
}

} // namespace

int decode_code128_profile(std::string& text, const int* profile, int length, int halfWidth)
{
    text.clear();
    std::vector<int> symbols;
    bool failed = false;
    bool reversed = false;
    int checkSetAside = -1;
    if (profile != nullptr && length > 0)
    {
        EdgeFinder even{true, max_value(profile, length) / 2}; // bars end at peaks
        EdgeFinder odd{false, min_value(profile, length) / 2}; // spaces at valleys
        const ModuleWidths modules = Code128SmallestElements(profile, length, halfWidth, odd);
        int evenModule = modules.bar;
        int oddModule = modules.space;
        EdgeWalk walk(profile, length, halfWidth);
        bool more = walk.Seek(odd);
        while (more && walk.Inside())
        {
            std::array<int, 6> widths{};
            for (std::size_t e = 0; e < widths.size() && more; ++e)
            {
                widths[e] = walk.Next(e % 2 == 0 ? even : odd);
                more = widths[e] >= 0;
            }
            // Running out of elements inside a symbol ends the read without marking it failed; the
            // tests after the loop decide.
            if (!more)
            {
                SCAN_LOG("decode_code128_profile", "Truncated barcode! Value: %s Length: %3d",
                         text.c_str(), static_cast<int>(symbols.size()));
                break;
            }
            const int key = Code128Key(widths, evenModule, oddModule);
            if (key == kStopKey)
            {
                display_set_colour(2);
                continue;
            }
            // The stop 2331112 met from its far end runs 2111332, so its first six elements give
            // 211133. The seventh is a bar, hence the one extra element taken here. Each symbol
            // after it begins with a space, which is why the finders and the module widths change
            // places.
            if (key == kStopKeyBackwards)
            {
                more = walk.Next(even) >= 0;
                std::swap(even, odd);
                std::swap(evenModule, oddModule);
                reversed = true;
                continue;
            }
            if (key < 0)
            {
                failed = true; // the modules never made a symbol: on to the next
                continue;
            }
            if (static_cast<int>(symbols.size()) >= kBarcodePartSamples)
            {
                SCAN_LOG("decode_code128_profile", "symbol list full at %d symbols: rest cut",
                         kBarcodePartSamples);
                break;
            }
            const int value = code128_symbol_of_key(key);
            symbols.push_back(value);
            if (value == kCode128Unknown)
                failed = true;
            // Read backwards, the check symbol came first and the start symbol comes last. The
            // check is set aside and the stop put in its place, so that the reversal below again
            // gives start, data and one closing symbol. The size test keeps a lone start symbol
            // from being taken for the check.
            if (reversed && value >= kCode128StartA && value <= kCode128StartC &&
                symbols.size() > 1)
            {
                display_set_colour(2);
                checkSetAside = symbols.front();
                symbols.front() = kCode128Stop;
            }
        }
    }
    if (reversed)
        std::reverse(symbols.begin(), symbols.end());
    const int count = static_cast<int>(symbols.size());
    // count - 1 keeps the closing symbol, check or stop, out of the text.
    const int converted = code128_to_ascii(symbols.data(), text, std::max(count - 1, 0));
    const int check = checkSetAside >= 0 ? checkSetAside : (count > 0 ? symbols.back() : -1);
    const bool checkMatches = Code128CheckMatches(symbols, check);
    // A misread returns the text's length, which cannot be told from a symbol count, so the suffix
    // is what shows the failure. An empty profile also ends here, with the text "_misread" and 8.
    if (converted == 0 || failed || !checkMatches)
    {
        if (converted != 0 && !failed)
            SCAN_LOG("decode_code128_profile", "check symbol %d does not match: %s", check,
                     text.c_str());
        finish_barcode_text(text, "_misread", "decode_code128_profile");
        return static_cast<int>(text.size());
    }
    finish_barcode_text(text, "", "decode_code128_profile");
    return count;
}
