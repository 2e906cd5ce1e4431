/*
 * Finds where a row of evenly spaced leads best fits a grey profile, with helpers for tooth
 * offsets, inversion and box means. The search smooths the profile, places a comb of n teeth at
 * each start that fits, and passes the sums to a sub-pixel peak finder.
 */
#include "engine/components/leadrow/LeadComb.h"

#include "engine/components/leadrow/LeadRowState.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"
#include "engine/paste/calibration/Scales.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

void make_pitch_offsets(int* offsets, int n, int pitchX10, bool alongX)
{
    for (int i = 0; i < n; ++i)
    {
        // Each offset is computed from the first tooth, so the cut to whole pixels does not add up
        // along the row. A pitchX10 of 12700 puts tooth 3 at 3810 microns.
        const double microns = static_cast<double>(i) * pitchX10 / 10.0;
        offsets[i] =
            static_cast<int>(alongX ? microns_to_pixels_x(microns) : microns_to_pixels_y(microns));
    }
}

void invert_profile(int* profile, int len)
{
    if (len < 1)
        return;
    // At least 255, so 10 and 200 become 245 and 55; a larger peak raises it, so no result is
    // negative.
    const int top = std::max(255, *std::max_element(profile, profile + len));
    for (int i = 0; i < len; ++i)
        profile[i] = top - profile[i];
}

int locate_lead_comb(const int* profile, int* work, int len, int window, int n, int pitchX10,
                     bool alongX, int /*dsp*/, int /*graphX*/, int* offsets)
{
    n = std::clamp(n, 1, kMaxRowLeads);
    if (len < 1)
        return 0;
    box_filter(work, profile, 0, len, window);
    const int used = len - window / 2;
    smooth3_twice(work, std::max(used, 1));
    make_pitch_offsets(offsets, n, pitchX10, alongX);
    // Only starts whose last tooth stays inside the filtered part count: 500 samples and a last
    // offset of 420 leave starts 0 to 79.
    const int starts = used - offsets[n - 1];
    if (starts < 1)
        return 0;
    std::vector<int> sums(static_cast<std::size_t>(starts), 0);
    for (int s = 0; s < starts; ++s)
        for (int i = 0; i < n; ++i)
            sums[static_cast<std::size_t>(s)] += work[s + offsets[i]];
    return find_max_subpixel(sums.data(), starts);
}

int box_mean_grey(int x1, int y1, int x2, int y2, const unsigned char* image)
{
    if (image == nullptr || x1 < 0 || y1 < 0 || x2 > XS || y2 > YS || x2 < x1 || y2 < y1)
        return 0;
    long long sum = 0, count = 0;
    // The check above accepts x2 = XS and y2 = YS, so the loops stop at the last real row and
    // column.
    for (int y = y1; y <= std::min(y2, YS - 1); ++y)
        for (int x = x1; x <= std::min(x2, XS - 1); ++x)
        {
            sum += image[static_cast<std::size_t>(y) * static_cast<std::size_t>(image_pitch) +
                         static_cast<std::size_t>(x)];
            ++count;
        }
    return count > 0 ? static_cast<int>(sum / count) : 0;
}
