#include "engine/board/legacy/model/SlopeModel.h"

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/image/legacy/OlderUtilities.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace
{

constexpr std::size_t kNameLength = 19;
// Rows the refinement counts bright pixels in.
constexpr int kRefinedRows = 200;
// Bright pixels a row needs to stay in a refined region.
constexpr int kRowBrightMinimum = 6;

// The settings and the turned flag are read by every sample without a lock;
// the mutex guards the samples and the settings' writers.
struct SlopeState
{
    std::mutex mutex;
    std::atomic<int> slopeSwitch{0};
    int reportSwitch = 0;
    int unused = 0;
    int orientationSwitch = 0;
    std::atomic<bool> turned{false};
    std::vector<SlopeSample> samples;
    long long sum = 0;
    int globalSlope = 0;
    int savedSlope = 0;
    bool slopeSaved = false;
};

SlopeState& State()
{
    static SlopeState state;
    return state;
}

// A grey image with the region being sampled.
struct Region
{
    const std::uint8_t* image;
    int rowLength;
    int threshold;
    int x0, y0, x1, y1; // x1 and y1 exclusive

    int At(int x, int y) const { return image[static_cast<std::ptrdiff_t>(y) * rowLength + x]; }
};

// Ten times the mean of the bright pixels of columns xa .. xb - 1 and rows
// ya .. yb - 1 (0 when none), and how many there are.
struct BrightMean
{
    long long mean = 0;
    long long count = 0;
};

BrightMean MeanOfBright(const Region& r, int xa, int xb, int ya, int yb)
{
    long long sum = 0;
    BrightMean result;
    for (int y = ya; y < yb; ++y)
        for (int x = xa; x < xb; ++x)
        {
            const int g = r.At(x, y);
            if (g > r.threshold)
            {
                sum += g;
                ++result.count;
            }
        }
    result.mean = result.count > 0 ? sum * 10 / result.count : 0;
    return result;
}

// Shrinks the region to the rows around its middle that hold at least six
// bright pixels and, when it holds more than ten, to its bright columns.
void Refine(Region& r)
{
    const int rows = std::min(r.y1 - r.y0, kRefinedRows);
    std::vector<int> perRow(static_cast<std::size_t>(std::max(rows, 0)), 0);
    int minX = r.x1, maxX = r.x0 - 1;
    long long total = 0;
    for (int i = 0; i < rows; ++i)
        for (int x = r.x0; x < r.x1; ++x)
            if (r.At(x, r.y0 + i) > r.threshold)
            {
                ++perRow[static_cast<std::size_t>(i)];
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                ++total;
            }
    const auto bright = [&](int y)
    {
        const int i = y - r.y0;
        return i >= 0 && i < rows && perRow[static_cast<std::size_t>(i)] >= kRowBrightMinimum;
    };
    const int middle = (r.y0 + r.y1) / 2;
    int top = middle;
    while (top >= r.y0 && bright(top))
        --top;
    int bottom = middle;
    while (bottom < r.y1 && bright(bottom))
        ++bottom;
    // The walk up may pass the region's first row, never the image's.
    r.y0 = std::max(top, 0);
    r.y1 = bottom;
    if (total > 10)
    {
        r.x0 = minX;
        r.x1 = maxX;
    }
}

// Sum and count of the pixels of columns xa .. xb - 1 of a row at or above
// the threshold.
void AddBright(const std::uint8_t* row, int xa, int xb, int threshold, long long& sum,
               long long& count)
{
    const auto floor = static_cast<std::uint32_t>(std::clamp(threshold, 0, 256));
    std::uint32_t s = 0, n = 0;
    for (int x = xa; x < xb; ++x)
    {
        const std::uint32_t g = row[x];
        const std::uint32_t bright = g >= floor ? 1u : 0u;
        s += g * bright;
        n += bright;
    }
    sum += s;
    count += n;
}

// The first column of [from, to) where the predicate, false then true along
// the row, holds; `to` when it never does.
template <class Predicate> int FirstColumn(int from, int to, Predicate holds)
{
    while (from < to)
    {
        const int middle = from + (to - from) / 2;
        if (holds(middle))
            to = middle;
        else
            from = middle + 1;
    }
    return from;
}

// The region cut by its two diagonals: lower (0), right (1), left (2) and
// upper (3) quarters, and the pixels near the centre (4), which take no part.
// Pixels below the threshold count as dark and take no part either.
//
// Along a row the side of each diagonal changes once (the same expression is
// evaluated, and it is monotonic in the column), and the centre's disc is
// one run of columns: each row is a few runs of one part each.
SlopeSample Quadrants(const Region& r, bool turned)
{
    const double m1 = static_cast<double>(r.y1 - r.y0) / (r.x1 - r.x0);
    const double c1 = r.y0 - m1 * r.x0;
    const double m2 = static_cast<double>(r.y0 - r.y1) / (r.x1 - r.x0);
    const double c2 = r.y1 - m2 * r.x0;
    const int centreX = (r.x0 + r.x1) / 2;
    const int centreY = (r.y0 + r.y1) / 2;
    long long sum[5] = {};
    long long count[5] = {};
    const int first = r.x0 + 1;
    for (int y = r.y0; y < r.y1; ++y)
    {
        const std::uint8_t* row = r.image + static_cast<std::ptrdiff_t>(y) * r.rowLength;
        // s1 is 1 from column a on; s2 is 1 before column b.
        const int a = FirstColumn(first, r.x1, [&](int x) { return m1 * x + c1 - y >= 0; });
        const int b = FirstColumn(first, r.x1, [&](int x) { return !(m2 * x + c2 - y >= 0); });
        int discFrom = r.x1, discTo = r.x1; // columns within 5 pixels of the centre
        const long long dy = y - centreY;
        if (dy * dy <= 25)
        {
            int w = 0;
            while ((w + 1) * (w + 1) + dy * dy <= 25)
                ++w;
            discFrom = std::clamp(centreX - w, first, r.x1);
            discTo = std::clamp(centreX + w + 1, first, r.x1);
        }
        int cuts[] = {first, a, b, discFrom, discTo, r.x1};
        std::sort(std::begin(cuts), std::end(cuts));
        for (int i = 0; i + 1 < 6; ++i)
        {
            const int from = cuts[i], to = cuts[i + 1];
            if (from >= to)
                continue;
            const bool inDisc = from >= discFrom && from < discTo;
            const int part = inDisc ? 4 : (from >= a ? 1 : 0) + 2 * (from < b ? 1 : 0);
            AddBright(row, from, to, r.threshold, sum[part], count[part]);
        }
    }
    long long mean[4] = {};
    for (int part = 0; part < 4; ++part)
        mean[part] = count[part] > 0 ? sum[part] * 10 / count[part] : 0;
    SlopeSample sample;
    sample.value = static_cast<std::int32_t>(turned ? mean[1] - mean[2] : mean[0] - mean[3]);
    sample.weight = static_cast<std::int32_t>(std::min(count[0], count[3]));
    sample.method = kSlopeQuadrants;
    return sample;
}

std::int32_t Quantised(long long slope)
{
    if (slope > 40)
        return 20;
    if (slope > 10)
        return 10;
    if (slope >= -10)
        return 0;
    if (slope >= -40)
        return -10;
    return -20;
}

// The report file's text: the global slope, the samples and the board's turn.
std::string ReportText(const SlopeState& s, int globalSlope)
{
    std::string text =
        legacy_text::Format("global_slope %d in %d\n! 90_270= %d\n", globalSlope,
                            static_cast<int>(s.samples.size()), s.turned.load() ? 1 : 0);
    for (const SlopeSample& sample : s.samples)
        text +=
            legacy_text::Format("s %d %3d %d %s %8s\n", sample.value, sample.weight, sample.method,
                                sample.secondName.c_str(), sample.firstName.c_str());
    return text;
}

std::string Cut(const char* text, std::size_t from)
{
    const std::string whole = text != nullptr ? text : "";
    return from < whole.size() ? whole.substr(from, kNameLength) : std::string();
}

} // namespace

int read_slope_config(const char* line)
{
    if (line == nullptr)
        return 0;
    SlopeState& s = State();
    std::lock_guard lock(s.mutex);
    int values[4] = {s.slopeSwitch, s.reportSwitch, s.unused, s.orientationSwitch};
    const int read =
        std::sscanf(line, "%*s %d %d %d %d", &values[0], &values[1], &values[2], &values[3]);
    s.slopeSwitch = values[0];
    s.reportSwitch = values[1];
    s.unused = values[2];
    s.orientationSwitch = values[3];
    return std::max(read, 0);
}

void init_slope(const char* placementName)
{
    // The older code's extension rule: cut at the first dot from the third
    // character on, so "brd.v_90.pcb" reads as "brd.plx" (not turned).
    const std::string given = placementName != nullptr ? placementName : "";
    std::vector<char> buffer(given.begin(), given.end());
    buffer.resize(given.size() + sizeof ".plx", '\0');
    replace_extension(buffer.data(), ".plx");
    const std::string name = buffer.data();
    SlopeState& s = State();
    int turned = 0;
    {
        std::lock_guard lock(s.mutex);
        turned =
            name.find("_90.") != std::string::npos || name.find("_90_180.") != std::string::npos
                ? 1
                : 0;
        if (s.orientationSwitch == 2)
            turned = 1 - turned;
        s.turned = turned == 1;
        s.samples.clear();
        s.sum = 0;
        s.globalSlope = 0;
    }
    legacy_output::Log("Initialise Slope: %s at 270= %d", name.c_str(), turned);
}

int estimate_slope(const std::uint8_t* image, int rowLength, int height, int x0, int y0, int x1,
                   int y1, int threshold, const char* firstName, const char* secondName, int mode)
{
    SlopeState& s = State();
    if (s.slopeSwitch.load() <= 0)
        return -1;
    const bool turned = s.turned.load();
    if (image == nullptr || rowLength <= 0 || height <= 0 || x0 < 0 || y0 < 0 || x1 > rowLength ||
        y1 > height)
        return -1;
    Region r{image, rowLength, threshold, x0, y0, x1, y1};
    if (mode == 2)
        Refine(r);
    const int dx = r.x1 - r.x0;
    const int dy = r.y1 - r.y0;
    if (dx <= 1 || dy <= 1)
        return -1;
    const int xa = r.x0 + dx / 3, xb = r.x0 + 2 * dx / 3;
    const int ya = r.y0 + dy / 3, yb = r.y0 + 2 * dy / 3;

    SlopeSample sample;
    if (dy * 20 < dx * 10 || (turned && dx >= dy))
    {
        // Across a wide region only a turned board is sampled.
        if (!turned)
            return -1;
        const BrightMean right = MeanOfBright(r, xb, r.x1, r.y0, r.y1);
        const BrightMean left = MeanOfBright(r, r.x0, xa, r.y0, r.y1);
        sample.value = static_cast<std::int32_t>(right.mean - left.mean);
        sample.weight = static_cast<std::int32_t>(right.count + left.count);
        sample.method = kSlopeXThirds;
    }
    else if (dx * 12 < dy * 10)
    {
        const BrightMean lower = MeanOfBright(r, r.x0, r.x1, yb, r.y1);
        const BrightMean upper = MeanOfBright(r, r.x0, r.x1, r.y0, ya);
        sample.value = static_cast<std::int32_t>(lower.mean - upper.mean);
        sample.weight = static_cast<std::int32_t>(lower.count + upper.count);
        sample.method = kSlopeYThirds;
    }
    else
    {
        sample = Quadrants(r, turned);
    }
    sample.value = Quantised(sample.value);
    sample.firstName = Cut(firstName, 0);
    sample.secondName = Cut(secondName, 3);

    std::lock_guard lock(s.mutex);
    if (s.samples.size() < static_cast<std::size_t>(kMaxSlopeSamples))
    {
        s.sum += sample.value;
        s.samples.push_back(std::move(sample));
    }
    return 0;
}

std::vector<SlopeSample> slope_samples()
{
    SlopeState& s = State();
    std::lock_guard lock(s.mutex);
    return s.samples;
}

long long slope_sample_sum()
{
    SlopeState& s = State();
    std::lock_guard lock(s.mutex);
    return s.sum;
}

int write_slope_report(int reportNumber)
{
    SlopeState& s = State();
    std::unique_lock lock(s.mutex);
    if (s.slopeSwitch.load() < 1)
        return 0;
    if (!s.samples.empty())
        s.globalSlope = static_cast<int>(s.sum / static_cast<long long>(s.samples.size()));
    else if (s.slopeSaved)
        return s.savedSlope;
    else
        s.globalSlope = 0;
    const int globalSlope = s.globalSlope;
    legacy_output::Console("Global Slope= %d\n", globalSlope);
    if (reportNumber >= 1 && s.reportSwitch != 0)
    {
        const std::string name = legacy_text::Format("rep/slo%04d.txt", reportNumber);
        std::error_code error;
        kyv::files::WriteFileAtomic(kyv::paths::ToNative(name), ReportText(s, globalSlope), error);
    }
    s.samples.clear();
    s.sum = 0;
    s.savedSlope = globalSlope;
    s.slopeSaved = true;
    return globalSlope;
}

std::string get_slope_text()
{
    const int slope = write_slope_report(0);
    int slopeClass = slope >= 1 ? 2 : slope < 0 ? 1 : 0;
    if (slopeClass != 0 && State().turned.load())
        slopeClass += 4;
    const std::string text = legacy_text::Format("s%d", slopeClass);
    legacy_output::Console("found slope <%s> for %d %d\n", text.c_str(), slope, slopeClass);
    return text;
}
