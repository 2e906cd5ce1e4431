/*
 * Keeps the copper reference colour, its replacement and a limit, and recolours a box of the image
 * with them. set_copper_level reads them from a text line; RecolourPixelsInArea works with a copy
 * and fills in the default colours if nothing has been set yet. The level sits in one store, whose
 * mutex is taken for each access. Recolouring goes to the board run link when the current type
 * asks for it, and otherwise to the plain pixel routine.
 */
#include "engine/components/colour/CopperLevel.h"

#include "engine/components/links/ComponentLinks.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Log.h"
#include "engine/image/ImageComposition.h"
#include "engine/image/display/ImagePlanes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>

namespace
{

constexpr int kCopperNumbers = 7;
constexpr int kCopperRecolourBit = 0x04;

struct CopperStore
{
    std::mutex mutex;
    CopperLevel level;
};

CopperStore& Copper()
{
    static CopperStore store;
    return store;
}

bool CopperSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The next whole number of the text as the line's number format reads it
// (blanks, a sign, digits), held to the range of int; none when there is
// no number.
std::optional<int> CopperNextNumber(const char*& at, const char* end)
{
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over first.
    while (at < end && CopperSpace(*at))
        ++at;
    const char* digits = at;
    if (digits < end && *digits == '+')
        ++digits;
    long long value = 0;
    const auto [next, error] = std::from_chars(digits, end, value);
    if (next == digits)
        return std::nullopt;
    at = next;
    // The digits can be too many even for long long; the sign then picks the end of the range.
    // from_chars has still passed over all of them, so reading goes on after the number.
    if (error == std::errc::result_out_of_range)
        return *digits == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    // 3000000000 fits long long and is held to 2147483647 here.
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

// The numbers after the line's first word, up to seven; how many were read.
int CopperReadNumbers(const char* line, std::array<int, kCopperNumbers>& numbers)
{
    const char* end = line;
    while (*end != '\0')
        ++end;
    const char* at = line;
    while (at < end && CopperSpace(*at))
        ++at;
    if (at == end)
        return 0;
    while (at < end && !CopperSpace(*at))
        ++at;
    int count = 0;
    // Reading stops at the first word that does not begin as a number: "copper 200 120 x" gives 2.
    // Text after the seventh number is ignored.
    while (count < kCopperNumbers)
    {
        const std::optional<int> n = CopperNextNumber(at, end);
        if (!n)
            break;
        numbers[static_cast<std::size_t>(count++)] = *n;
    }
    return count;
}

void CopperDefaultColours(CopperLevel& level)
{
    // A fresh CopperLevel supplies the colours; the limit is left as it was.
    const CopperLevel defaults;
    level.reference = defaults.reference;
    level.replacement = defaults.replacement;
}

} // namespace

int set_copper_level(const char* line)
{
    std::array<int, kCopperNumbers> n{};
    const int count = line == nullptr ? 0 : CopperReadNumbers(line, n);
    CopperStore& store = Copper();
    std::lock_guard lock(store.mutex);
    CopperLevel& level = store.level;
    // Set also when the line is rejected, since the default colours are then in place and the
    // first recolouring need not fill them in.
    level.set = 1;
    if (count != kCopperNumbers)
    {
        CopperDefaultColours(level);
        LogMessage("set_copper_level", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "copper: <%s> Unsuccessfully set", line == nullptr ? "" : line);
        return 0;
    }
    for (std::size_t i = 0; i < 3; ++i)
    {
        // Holding each channel to 0 to 255 keeps the later cast to eight bits from wrapping: 300
        // becomes 255, not 44.
        level.reference[i] = std::clamp(n[i], 0, 255);
        level.replacement[i] = std::clamp(n[i + 3], 0, 255);
    }
    level.limit = std::clamp(n[6], 0, kCopperLimitMax);
    LogMessage("set_copper_level", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "copper: Successfully set to %3d %3d %3d T%3d", level.reference[0],
               level.reference[1], level.reference[2], level.limit);
    return 1;
}

CopperLevel copper_level()
{
    CopperStore& store = Copper();
    std::lock_guard lock(store.mutex);
    return store.level;
}

void reset_copper_level()
{
    CopperStore& store = Copper();
    std::lock_guard lock(store.mutex);
    store.level = CopperLevel{};
}

int RecolourPixelsInArea(int x1, int y1, int x2, int y2)
{
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, XS - 1);
    y2 = std::min(y2, YS - 1);
    // The level is copied under the lock, so the lock is free again while pixels are recoloured.
    CopperLevel level;
    {
        CopperStore& store = Copper();
        std::lock_guard lock(store.mutex);
        if (store.level.set == 0)
        {
            CopperDefaultColours(store.level);
            store.level.set = 1;
        }
        level = store.level;
    }
    // A box wholly outside the image has its corners crossed after clipping; the floors of 0 keep
    // its pixel count at 0.
    const long long pixels = static_cast<long long>(std::max(x2 - x1, 0)) * std::max(y2 - y1, 0);
    timestamp_event("RecolourPixelsInArea - Start %d pix", static_cast<int>(pixels));
    int colourValue1 = 0, colourValue2 = 0;
    int values[6] = {};
    get_cur_dev_colour(&colourValue1, &colourValue2, values);
    if ((colourValue1 & kCopperRecolourBit) != 0)
    {
        // The box passed on is already clipped. Without a count from the link, the plain
        // recolouring below is done instead.
        if (const std::optional<int> count = board_run_link().RecolourBox(x1, y1, x2, y2))
            return *count;
    }
    const auto channel = [](int value) { return static_cast<std::uint8_t>(value); };
    const RgbColour reference{channel(level.reference[0]), channel(level.reference[1]),
                              channel(level.reference[2])};
    const RgbColour replacement{channel(level.replacement[0]), channel(level.replacement[1]),
                                channel(level.replacement[2])};
    return recolour_box_pixels(x1, y1, x2, y2, reference, replacement, level.limit);
}
