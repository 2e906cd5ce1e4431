/*
 * Filters a one-dimensional profile into a caller-supplied response buffer, then finds the
 * buffer's strongest point. The two find functions share ExtremeOf, which sees only a rebased
 * slice, so each adds its own start back to return an absolute index. The filter must run before
 * the search, and the buffer still holds the response afterwards.
 */
#include "engine/components/entries/TwinBandFilters.h"

#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"

#include <algorithm>
#include <vector>

namespace
{

// Position and value of the extreme of v[0 .. n), sub-pixel x100 when asked.
int ExtremeOf(const int* v, int n, bool maximum, bool subpixel, int* extreme)
{
    if (n <= 0)
    {
        if (extreme != nullptr)
            *extreme = 0;
        return 0;
    }
    const int i = maximum ? max_index(v, n) : min_index(v, n);
    // Negating a minimum lets a caller read a larger value as a stronger response, whichever
    // extreme was asked for.
    if (extreme != nullptr)
        *extreme = maximum ? v[i] : -v[i];
    if (!subpixel)
        return i;
    int offset = 0;
    if (i > 0 && i < n - 1)
        offset = peak_offset_3pt(v[i - 1], v[i], v[i + 1]);
    return 100 * i + offset;
}

} // namespace

int box_filter_with_gap(int* out, const int* profile, int start, int end, int width, int gap)
{
    if (out == nullptr || profile == nullptr || end <= start)
        return 0;
    if (gap < 1)
        return box_filter(out, profile, start, end, 2 * width);
    if (width < 2)
    {
        std::copy(profile + start, profile + end, out + start);
        return 0;
    }
    const int half = width / 2;
    // Counts the start positions whose far window still ends inside the range: for 0 to 20, width
    // 4 and gap 6 there are 11, and the last far window covers 16 to 19.
    const int sums = std::max(0, end - start - gap - width + 1);
    const auto windowSum = [&](int p)
    {
        int s = 0;
        for (int i = p; i < p + width; ++i)
            s += profile[i];
        return s;
    };
    std::fill(out + start, out + end, 0);
    int near = 0, far = 0, middle = 0;
    for (int k = 0; k < sums; ++k)
    {
        const int p = start + k;
        if (k == 0)
        {
            near = windowSum(p);
            far = windowSum(p + gap);
            middle = windowSum(p + gap / 2);
        }
        else
        {
            // Each step adds the sample entering a window and drops the one leaving it; p - 1 is
            // in range because k is at least 1.
            near += profile[p + width - 1] - profile[p - 1];
            far += profile[p + gap + width - 1] - profile[p + gap - 1];
            middle += profile[p + gap / 2 + width - 1] - profile[p + gap / 2 - 1];
        }
        if (p + half < end)
            out[p + half] = near + far - middle;
    }
    return 1;
}

int find_twin_band(int* out, const int* profile, int start, int end, int width, int gap,
                   int maximum, int* extreme)
{
    box_filter_with_gap(out, profile, start, end, width, gap);
    const int from = start + width / 2;
    const int n = std::min(end - start - width - gap, end - from);
    // A range too short to search gives 100 * from and an extreme of 0.
    return 100 * from + ExtremeOf(out + from, n, maximum != 0, true, extreme);
}

int find_contrast_edge(int* out, const int* profile, int start, int end, int count, int length,
                       int maximum, int subpixel, int* extreme)
{
    if (out == nullptr || profile == nullptr || end <= start)
    {
        if (extreme != nullptr)
            *extreme = 0;
        return 0;
    }
    edge_contrast_filter(out + start, profile + start, end - start, count, length);
    const int at = ExtremeOf(out + start, end - start, maximum != 0, subpixel != 0, extreme);
    // The start is scaled like the index: start 40, index 7 and offset 25 give 4725, or 47 without
    // sub-pixel.
    return at + (subpixel != 0 ? 100 * start : start);
}
