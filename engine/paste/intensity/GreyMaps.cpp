/*
 * Loads the paste grey map file into the engine's one set of contrast grids and answers threshold
 * queries from it. A load works on its own copy: rows are read, each grid is smoothed and then
 * centred, and the finished set replaces the old one in a single call. The query functions look up
 * the low and top cells of a position, apply the weight from the scales and, where asked, add the
 * base thresholds. The status text has a mutex and the intensity setting is an atomic, so each can
 * be used from several threads.
 */
#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Log.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/paste/calibration/files/TextNumbers.h"
#include "engine/paste/calibration/scales/ScalesFile.h"
#include "engine/paste/intensity/IntensityCalibration.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <mutex>
#include <tuple>

namespace
{

// The grey map file holds a few grey maps of 18 short lines.
constexpr std::size_t kGreyMapMaxBytes = 1024 * 1024;

// The lock guards statusText; the getter returns a copy made while holding it.
struct IntensityState
{
    std::mutex lock;
    std::string statusText = "not calibrated for intensity yet\n";
};

IntensityState& State()
{
    static IntensityState state;
    return state;
}

std::atomic<int>& IntensitySetting()
{
    static std::atomic<int> value{0};
    return value;
}

void Log(const char* where, const char* format, auto... values)
{
    LogMessage(where, "general", LOG_LEVEL_GENERAL, LOG_NEITHER, format, values...);
}

// The grid values of a position with the weight applied; false when the
// weight is 0 or there is no grid (both 0 then).
bool WeightedValues(int x, int y, int weight, int& low, int& top)
{
    // Set before the early returns, because the callers ignore the result and use both values in
    // any case.
    low = 0;
    top = 0;
    if (weight == 0)
        return false;
    int lowCell = 0;
    int topCell = 0;
    if (older_contrast_grids().Lookup(x, y, XS, YS, &lowCell, &topCell) == 0)
        return false;
    low = weighted_grid_value(lowCell, weight);
    top = weighted_grid_value(topCell, weight);
    return true;
}

int SaturatingSum(int a, int b)
{
    // Two ints always fit in 64 bits, so the sum is exact before it is clamped and cannot wrap to
    // the other sign.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace

ContrastGrids& older_contrast_grids()
{
    static ContrastGrids grids;
    return grids;
}

int load_paste_grey_map()
{
    // Starts from the grids in use, so cells that the file does not give stay as they were, while
    // the row counts start from 0.
    ContrastGridSet grids = older_contrast_grids().Current();
    grids.lowRows = 0;
    grids.topRows = 0;
    const std::optional<std::string> text =
        ReadFileUpTo(legacy_files::Native(kPasteGreyMapFile), kGreyMapMaxBytes);
    if (!text || text->size() > kGreyMapMaxBytes)
    {
        if (text)
            Log("load_paste_grey_map", "%s is larger than %zu bytes: not read", kPasteGreyMapFile,
                kGreyMapMaxBytes);
        // Publishing the set with both row counts at 0 is what records that no grid is loaded; the
        // old cells remain in it.
        older_contrast_grids().Replace(grids);
        return 0;
    }
    std::vector<std::string> notes;
    ReadGreyMapRows(*text, grids, notes);
    for (const std::string& note : notes)
        Log("load_paste_grey_map", "%s: %s", kPasteGreyMapFile, note.c_str());
    legacy_output::Console("\n%d LOW lines and %d TOP lines loaded from %s\n", grids.lowRows,
                           grids.topRows, kPasteGreyMapFile);

    const std::string date = current_date_time();
    std::string delta;
    // The tuples hold pointers, so the loop changes the grids and means in the local set although
    // the tuples themselves are copies.
    for (auto [grid, mean, name] : {std::tuple{&grids.low, &grids.lowMean, "low"},
                                    std::tuple{&grids.top, &grids.topMean, "top"}})
    {
        // Smoothing comes first so that the centre subtracted is the smoothed one. The centre is
        // printed before CentreGreyGrid, since that cell is 0 afterwards.
        SmoothGreyGrid(*grid);
        legacy_output::Console("Subtracting centre %3d\n", (*grid)[6][6]);
        *mean = CentreGreyGrid(*grid);
        delta += GreyMapDeltaText(name, *grid, *mean, date, YS);
    }
    // A delta file that cannot be written is only logged; the new grids still come into use.
    if (!legacy_files::WriteAtomic(kGreyMapDeltaFile, delta))
        Log("load_paste_grey_map", "%s could not be written", kGreyMapDeltaFile);
    const int sigma = GreyGridSigma(grids.low) + GreyGridSigma(grids.top);
    legacy_output::Console(
        "Appended grey map to grey_map_delta.txt, Sig= %d, MeanLow= %d, MT = %d\n", sigma,
        grids.lowMean, grids.topMean);
    Log("load_paste_grey_map",
        "Appended grey map to grey_map_delta.txt, Sig= %d, MeanLow= %d, MT = %d", sigma,
        grids.lowMean, grids.topMean);
    older_contrast_grids().Replace(grids);
    return grids.lowRows + grids.topRows;
}

int contrast_grid_lookup(int x, int y, int* low, int* top)
{
    return older_contrast_grids().Lookup(x, y, XS, YS, low, top);
}

// The top pointer comes before the low one here, the reverse of contrast_grid_lookup. Either may
// be null, and both values are 0 when the weight is 0 or there is no grid.
void intensity_grid_values(int* top, int* low, int x, int y)
{
    int lowValue = 0;
    int topValue = 0;
    WeightedValues(x, y, scales_intensity_values().weight, lowValue, topValue);
    if (low)
        *low = lowValue;
    if (top)
        *top = topValue;
}

void intensity_grid_values_with_base(int* lowThreshold, int* middle, int* topThreshold, int x,
                                     int y)
{
    // One copy serves the whole call, so the weight and the three thresholds belong together. A
    // weighted low value of -25 on a base of 90 gives 65; with a weight of 0 the bases come out as
    // they are. The middle threshold has no grid part.
    const ScalesIntensityValues scales = scales_intensity_values();
    int lowValue = 0;
    int topValue = 0;
    WeightedValues(x, y, scales.weight, lowValue, topValue);
    if (lowThreshold)
        *lowThreshold = SaturatingSum(lowValue, scales.pasteThresholds[0]);
    if (middle)
        *middle = scales.pasteThresholds[1];
    if (topThreshold)
        *topThreshold = SaturatingSum(topValue, scales.pasteThresholds[2]);
}

std::string get_intensity_status_text()
{
    std::lock_guard guard(State().lock);
    return State().statusText;
}

void set_intensity_status_text(const std::string& text)
{
    std::lock_guard guard(State().lock);
    State().statusText = text.substr(0, kIntensityStatusChars);
}

void set_intensity_setting(int value)
{
    IntensitySetting().store(value);
}

int get_intensity_value()
{
    return IntensitySetting().load();
}

int parse_hex_value(const char* text)
{
    if (!text)
        return 0;
    std::string_view rest(text);
    // The cast matters: isspace is undefined for the negative values that a plain char can have.
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front())))
        rest.remove_prefix(1);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-'))
    {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    // The prefix is dropped only when a hex digit follows. "0x1F" gives 31, while in "0xg" the 0
    // is read as the number and the x ends it.
    if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(rest[2])))
        rest.remove_prefix(2);
    // "%x" keeps the low 32 bits of a longer number.
    std::uint32_t value = 0;
    bool any = false;
    for (char c : rest)
    {
        const int digit = kyv::text::HexDigitValue(c);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<std::uint32_t>(digit);
        any = true;
    }
    if (!any)
        return 0;
    // Negation is done on the unsigned value, where it wraps instead of overflowing: "-1" becomes
    // FFFFFFFF and so -1.
    return static_cast<int>(negative ? 0u - value : value);
}
