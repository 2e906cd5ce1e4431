/*
 * Counts the 8-bit grey levels of an image rectangle into 256 bins and derives statistics from a
 * range of them. Pixels are read in CountRectangle, run by the constructor and Accumulate, so
 * after the image has changed Accumulate must run, with the image still alive. The range setters
 * change limits and mark the figures stale; the getters here and Draw go through Refresh, which
 * runs Calculate when needed. Calculate also replaces m_count, which SetRobustRangeByCounts takes
 * as its total, so the order of these calls affects the cut.
 */
#include "engine/image/CHistogram.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/image/CImage.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/image/display/DisplayApi.h"

namespace
{

void Say(const char* message)
{
    std::printf("%s\n", message);
    std::fflush(stdout);
}

// Rectangles of at least this many pixels are counted into four partial
// tables, eight pixels per load: runs of equal pixels then do not wait on
// each other's increments. Smaller ones are not worth the tables' set-up.
constexpr std::int64_t kPartialCountArea = 4096;

// Adds one row of n pixels to the partial tables, which the caller clears once for all rows. A run
// of eight equal pixels raises each of the four tables by two; byte order does not matter, as the
// tables are summed in the end.
void CountLevels(const std::uint8_t* row, int n, std::uint32_t (&partial)[4][256])
{
    int x = 0;
    for (; x + 8 <= n; x += 8)
    {
        std::uint64_t eight = 0;
        std::memcpy(&eight, row + x, sizeof eight);
        ++partial[0][eight & 0xFF];
        ++partial[1][(eight >> 8) & 0xFF];
        ++partial[2][(eight >> 16) & 0xFF];
        ++partial[3][(eight >> 24) & 0xFF];
        ++partial[0][(eight >> 32) & 0xFF];
        ++partial[1][(eight >> 40) & 0xFF];
        ++partial[2][(eight >> 48) & 0xFF];
        ++partial[3][eight >> 56];
    }
    for (; x < n; ++x)
    {
        ++partial[x & 3][row[x]];
    }
}

} // namespace

CHistogram::CHistogram(const CImage* image, int x, int y, int width, int height)
    : m_image(image), m_x(x), m_y(y), m_width(width), m_height(height)
{
    // Over the whole grey range every counted pixel is in the count; the
    // other statistics wait until they are asked for (a caller usually sets
    // a range first).
    m_count = CountRectangle();
    // m_count already holds the rectangle's total, so SetRobustRangeByCounts can be called before
    // any getter.
    m_stale = true;
}

void CHistogram::ClearBins()
{
    std::fill(std::begin(m_bins), std::end(m_bins), 0);
}

// Recounts from empty bins rather than adding to them. The ranges set earlier stay in force, and
// Calculate sets m_count for them.
void CHistogram::Accumulate()
{
    CountRectangle();
    Calculate();
}

int CHistogram::CountRectangle()
{
    ClearBins();
    std::int64_t counted = 0;
    // Only the part of the rectangle that lies on the image is counted.
    if (m_image && m_image->Data() && m_width > 0 && m_height > 0)
    {
        const int x0 = std::max(m_x, 0);
        const int y0 = std::max(m_y, 0);
        // Adding in 64 bits keeps a rectangle near the largest int from overflowing before it is
        // clipped. With m_x = -5, a width of 20 and an image 100 wide, columns 0 to 14 are
        // counted.
        const int x1 =
            static_cast<int>(std::min<std::int64_t>(std::int64_t{m_x} + m_width, m_image->Width()));
        const int y1 = static_cast<int>(
            std::min<std::int64_t>(std::int64_t{m_y} + m_height, m_image->Height()));
        // For a rectangle off the image both differences can be negative and their product large,
        // but the row loops then do not run and the bins stay 0.
        if (std::int64_t{x1 - x0} * (y1 - y0) < kPartialCountArea)
        {
            for (int y = y0; y < y1; ++y)
            {
                const std::uint8_t* row = m_image->PixelPtr(0, y);
                for (int x = x0; x < x1; ++x)
                {
                    ++m_bins[row[x]];
                }
            }
        }
        else
        {
            std::uint32_t partial[4][256] = {};
            for (int y = y0; y < y1; ++y)
            {
                CountLevels(m_image->PixelPtr(0, y) + x0, x1 - x0, partial);
            }
            for (int g = 0; g < 256; ++g)
            {
                m_bins[g] =
                    static_cast<int>(partial[0][g] + partial[1][g] + partial[2][g] + partial[3][g]);
            }
        }
        // What the statistics over the whole grey range count: every pixel.
        if (x1 > x0 && y1 > y0)
            counted = std::int64_t{x1 - x0} * (y1 - y0);
    }
    // These values make the level searches empty when nothing was counted.
    m_lowestCounted = 256;
    m_highestCounted = -1;
    if (counted > 0)
    {
        m_highestCounted = 255;
        while (m_bins[m_highestCounted] == 0)
            --m_highestCounted;
        m_lowestCounted = 0;
        while (m_bins[m_lowestCounted] == 0)
            ++m_lowestCounted;
    }
    return static_cast<int>(counted);
}

// The limits are inclusive; first equal to last selects a single level. Rejected arguments leave
// the old range in place. The robust fractions are not reset and go on trimming inside the new
// range.
bool CHistogram::SetRange(int first, int last)
{
    if (first < 0 || first > 255)
    {
        Say("CHistogram::SetRange() - First parameter must be in the range 0 - 255 inclusive");
        return false;
    }
    if (last < 0 || last > 255)
    {
        Say("CHistogram::SetRange() - Second parameter must be in the range 0 - 255 inclusive");
        return false;
    }
    if (first > last)
    {
        Say("CHistogram::SetRange() - First parameter must be less Second parameter");
        return false;
    }
    m_partialLowAmount = m_partialHighAmount = 0;
    m_partialLowBin = m_partialHighBin = 0;
    m_firstBin = first;
    m_lastBin = last;
    m_stale = true;
    return true;
}

bool CHistogram::CheckRobustArguments(double low, double high)
{
    // Written as a negated test so that NaN, for which these comparisons are false, is refused.
    if (!(low >= 0.0 && low <= 1.0))
    {
        Say("CHistogram::SetRobustRange() - First parameter must be in the range 0.0 - 1.0 "
            "inclusive");
        return false;
    }
    if (!(high >= 0.0 && high <= 1.0))
    {
        Say("CHistogram::SetRobustRange() - Second parameter must be in the range 0.0 - 1.0 "
            "inclusive");
        return false;
    }
    if (low > high)
    {
        Say("CHistogram::SetRobustRange() - First parameter must be less Second parameter");
        return false;
    }
    return true;
}

// Only stores the fractions; Calculate later applies them to the span of occupied grey levels,
// inside the limits from SetRange.
bool CHistogram::SetRobustRange(double low, double high)
{
    if (!CheckRobustArguments(low, high))
    {
        return false;
    }
    m_partialLowAmount = m_partialHighAmount = 0;
    m_partialLowBin = m_partialHighBin = 0;
    m_robustLowFraction = low;
    m_robustHighFraction = high;
    m_stale = true;
    return true;
}

// Cuts by share of pixels and moves m_firstBin and m_lastBin themselves at once, so a second call
// starts from the already narrowed range.
bool CHistogram::SetRobustRangeByCounts(double low, double high)
{
    if (!CheckRobustArguments(low, high))
    {
        return false;
    }
    const int first = m_firstBin;
    const int last = m_lastBin;
    m_partialLowAmount = m_partialHighAmount = 0;
    m_partialLowBin = m_partialHighBin = 0;
    // The fractions are of the last count; with nothing counted there is
    // nothing to cut.
    if (m_count > 0)
    {
        const double count = m_count;
        double sum = 0;
        for (int i = std::max(first, m_lowestCounted); i <= m_highestCounted; ++i)
        {
            if (i == 32 || !Occupied(i))
            {
                continue;
            }
            sum += m_bins[i];
            const double f = sum / count;
            // The lower limit ends on the last level whose running share is still within low. With
            // 5, 5 and 90 pixels at levels 10, 11 and 12 and low = 0.12, the shares are 0.05, 0.10
            // and 1.0, so m_firstBin becomes 11.
            if (f <= low)
            {
                m_firstBin = i;
            }
            else
            {
                if (i > 0)
                {
                    m_partialLowBin = i - 1;
                    m_partialLowAmount = low - f;
                }
                break;
            }
        }
        sum = 0;
        for (int j = std::min(last, m_highestCounted); j >= first; --j)
        {
            if (j == 32 || !Occupied(j))
            {
                continue;
            }
            sum += m_bins[j];
            const double f = sum / count;
            if (f <= 1.0 - high)
            {
                m_lastBin = j;
            }
            else
            {
                if (j <= 254)
                {
                    m_partialHighBin = j + 1;
                    m_partialHighAmount = (1.0 - high) - f;
                }
                break;
            }
        }
        // If the limits have crossed, the range from before the call is put back, so the lower
        // limit stays at or below the upper.
        if (m_lastBin < m_firstBin)
        {
            m_firstBin = first;
            m_lastBin = last;
        }
    }
    m_stale = true;
    return true;
}

void CHistogram::Refresh()
{
    if (m_stale)
    {
        Calculate();
    }
}

double CHistogram::GetMean()
{
    Refresh();
    return m_mean;
}

double CHistogram::GetMedian()
{
    Refresh();
    return m_median;
}

double CHistogram::GetStdDev()
{
    Refresh();
    return m_stdDev;
}

double CHistogram::GetSkewness()
{
    Refresh();
    return m_skewness;
}

double CHistogram::GetKurtosis()
{
    Refresh();
    return m_kurtosis;
}

int CHistogram::GetRobustLow()
{
    Refresh();
    return m_robustLow;
}

int CHistogram::GetRobustHigh()
{
    Refresh();
    return m_robustHigh;
}

int CHistogram::GetCount()
{
    Refresh();
    return m_count;
}

int CHistogram::GetMode()
{
    Refresh();
    return m_mode;
}

double CHistogram::GetVariance()
{
    Refresh();
    return m_variance;
}

double CHistogram::GetUniformity()
{
    Refresh();
    return m_uniformity;
}

void CHistogram::Draw(int x, int y)
{
    Refresh();
    CBaseDisplay* display = get_frame_display();
    if (!display)
    {
        return;
    }
    constexpr int kHeight = 128;
    const int base = y + kHeight;
    display->SetColour(DISPLAY_GREEN);
    display->DrawLine(x, y, x, base);
    display->DrawLine(x, base, x + 256, base);

    const int modeCount = m_bins[m_mode];
    if (modeCount < 1)
    {
        return;
    }
    for (int g = m_firstBin; g <= m_lastBin; ++g)
    {
        const int column = x + g;
        if (Occupied(g))
        {
            // Bars are scaled to the mode, which gets the full 128 pixels: a bin of 100 against a
            // mode of 400 gives 32. The 64-bit product keeps bins above 16 million pixels from
            // overflowing.
            const auto height = static_cast<int>(std::int64_t{m_bins[g]} * kHeight / modeCount);
            display->SetColour(DISPLAY_RED);
            display->DrawLine(column, base, column, base - height);
        }
        // The longest matching tick wins: 100 gets 9, 40 gets 6, 15 gets 3 and 7 gets none.
        const int tick = g % 50 == 0 ? 9 : g % 20 == 0 ? 6 : g % 5 == 0 ? 3 : 0;
        if (tick > 0)
        {
            display->SetColour(DISPLAY_GREEN);
            display->DrawLine(column, base, column, base + tick);
        }
        if (g % 50 == 0)
        {
            char label[8];
            const int length = std::snprintf(label, sizeof label, "%d", g);
            display->SetColour(DISPLAY_WHITE);
            // Shifts the label left by half its width at 5 pixels a character, so 100 starts 7
            // pixels before its column.
            display->DrawText(column - length * 5 / 2, base + 10, label);
        }
    }
}

void CHistogram::Calculate()
{
    // Cleared first, so an early return for too few pixels also counts as up to date.
    m_stale = false;
    // No level outside the counted ones is occupied (an occupied bin is
    // above the count threshold, which is 0).
    const int searchFirst = std::max(m_firstBin, m_lowestCounted);
    const int searchLast = std::min(m_lastBin, m_highestCounted);
    // With no occupied level lo stays 256 and hi stays 0; the trimmed span is then empty as well
    // and the figures stay 0.
    int lo = 256;
    for (int g = searchFirst; g <= searchLast; ++g)
    {
        if (Occupied(g))
        {
            lo = g;
            break;
        }
    }
    int hi = 0;
    for (int g = searchLast; g >= searchFirst; --g)
    {
        if (Occupied(g))
        {
            hi = g;
            break;
        }
    }
    // Trimmed over grey levels, not counts.
    const int low = lo + static_cast<int>(m_robustLowFraction * (hi - lo + 1));
    // The upper cut is measured on what the lower cut left. With lo 10, hi 109 and fractions 0.25
    // and 0.75, low is 35 and high is 109 - 18 = 91.
    const int high = hi - static_cast<int>((1.0 - m_robustHighFraction) * (hi - low + 1));

    m_mean = m_median = m_stdDev = m_variance = m_skewness = m_kurtosis = m_uniformity = 0;
    m_mode = 0;
    m_robustLow = m_robustHigh = 0;
    m_count = 0;

    std::int64_t count = 0;
    std::int64_t weighted = 0;
    double squares = 0;
    int modeCount = 0;
    const int first = std::max(low, 0);
    const int last = std::min(high, 255);
    for (int g = first; g <= last; ++g)
    {
        if (!Occupied(g))
        {
            continue;
        }
        const int c = m_bins[g];
        count += c;
        weighted += std::int64_t{c} * g;
        squares += static_cast<double>(c) * c;
        // Strictly greater, so of equally full levels the lowest is the mode.
        if (c > modeCount)
        {
            modeCount = c;
            m_mode = g;
        }
    }
    count += static_cast<std::int64_t>(m_partialLowAmount + m_partialHighAmount);
    m_count = static_cast<int>(count);
    if (count <= 0)
    {
        return;
    }
    m_mean = static_cast<double>(
                 weighted + static_cast<std::int64_t>(m_partialLowBin * m_partialLowAmount +
                                                      m_partialHighBin * m_partialHighAmount)) /
             static_cast<double>(count);

    // Half the count rounded up: 4 for 7 pixels and also for 8.
    const std::int64_t half = static_cast<std::int64_t>((count + 1) * 0.5);
    std::int64_t running = 0;
    bool medianFound = false;
    double s2 = 0;
    double s3 = 0;
    double s4 = 0;
    for (int g = first; g <= last; ++g)
    {
        if (!Occupied(g))
        {
            continue;
        }
        const int c = m_bins[g];
        const std::int64_t before = running;
        running += c;
        // Takes the first level at which the running count reaches half. With 4 pixels at level 10
        // and 4 at level 20, half is 4 and the median is 10.
        if (!medianFound && ((before < half && running > half) || running == half))
        {
            m_median = g;
            medianFound = true;
        }
        const double d = g - m_mean;
        s2 += c * d * d;
        s3 += c * d * d * d;
        s4 += c * d * d * d * d;
    }
    const std::int64_t k = count - 1;
    // A single pixel has a mean, median and mode but no spread; the robust limits stay 0 too.
    if (k <= 0)
    {
        return;
    }
    m_robustHigh = high;
    m_robustLow = low;
    const double kd = static_cast<double>(k);
    // Divides by count - 1, the sample variance: one pixel each at levels 10 and 20 gives 50.
    m_variance = s2 / kd;
    m_stdDev = std::sqrt(m_variance);
    // A single grey level has no spread: its shape figures stay 0.
    if (m_stdDev > 0)
    {
        const double s = m_stdDev;
        m_skewness = (s3 / kd) / (s * s * s);
        m_kurtosis = (s4 / kd - 3.0 * (high - low + 1)) / (s * s * s * s);
    }
    // Grows as the pixels gather in fewer levels: 101 pixels give about 1.02 on one level and
    // about 0.01 spread over 101 levels.
    m_uniformity = squares / (kd * kd);
}
