#include "engine/board/legacy/model/SlopeModel.h"

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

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

// The region cut by its two diagonals: lower (0), right (1), left (2) and
// upper (3) quarters, and the pixels near the centre (4), which take no part.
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
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0 + 1; x < r.x1; ++x)
        {
            const int g = r.At(x, y);
            if (g < r.threshold)
                continue; // dark
            const long long dx = x - centreX;
            const long long dy = y - centreY;
            int part = 4;
            if (dx * dx + dy * dy > 25)
            {
                const int s1 = m1 * x + c1 - y >= 0 ? 1 : 0;
                const int s2 = m2 * x + c2 - y >= 0 ? 1 : 0;
                part = s1 + 2 * s2;
            }
            sum[part] += g;
            ++count[part];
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
    const std::string name =
        legacy_text::ReplaceExtension(placementName != nullptr ? placementName : "", ".plx");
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
