/*
 * Samples one profile along a row, finds the leads in it and has their spacing judged.
 * locate_lead_comb places a comb of teeth at the pitch and fills the work profile, on which each
 * tooth then climbs to its nearest peak. The peaks that stand above the mean go to tweeze_check as
 * x100 positions from the profile's start, and its count of bad gaps is returned. The horizontal
 * and vertical entries share all of this and differ in the direction of sampling and drawing.
 */
#include "engine/components/leadrow/RowTweezeCheck.h"

#include "engine/components/leadrow/LeadComb.h"
#include "engine/components/leadrow/LeadRowState.h"
#include "engine/components/leadrow/LeadRowSweep.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{

int RowTweeze(bool horizontal, int x, int y, int length, int leadWidth, int lines, int pitch,
              int count)
{
    if (length < 4 || count < 1)
        return 0;
    count = std::min(count, kMaxRowLeads);
    std::vector<int> profile(static_cast<std::size_t>(length)), work(profile.size());
    if (horizontal)
        get_h_ruler(x, y, length, profile.data(), 1, 1, lines | 1);
    else
        get_v_ruler(x, y, length, profile.data(), 1, 1, lines | 1);
    std::array<int, kMaxRowLeads> offsets{};
    const int c = locate_lead_comb(profile.data(), work.data(), length, std::max(leadWidth, 1),
                                   count, pitch, horizontal, 0, 0, offsets.data());
    // The mean that a lead must exceed leaves out half a lead width at either end of the profile.
    // For a length of 200 and a lead width of 9 it covers samples 4 to 195.
    const int half = leadWidth / 2;
    const int meanCount = std::max(length - 2 * half, 1);
    long long sum = 0;
    for (int i = half; i < half + meanCount && i < length; ++i)
        sum += work[static_cast<std::size_t>(i)];
    const int t = static_cast<int>(sum / meanCount);
    const int searched = std::max(length - half, 0);
    std::array<int, kMaxRowLeads> positions{};
    int k = 0;
    for (int i = 0; i < count && k < kMaxRowLeads; ++i)
    {
        int p = std::clamp(c / 100 + offsets[static_cast<std::size_t>(i)], 1, searched - 2);
        if (searched < 3)
            break;
        const auto at = [&](int j) { return work[static_cast<std::size_t>(j)]; };
        // Each step goes to a strictly higher sample, so the climb ends, and a plateau stops it.
        // The bounds keep p at least one sample inside the searched part, because the peak fit
        // below reads both neighbours.
        while (true)
        {
            if (p + 1 < searched - 1 && at(p + 1) > at(p))
                ++p;
            else if (p - 1 > 0 && at(p - 1) > at(p))
                --p;
            else
                break;
        }
        // A tooth without a clear peak is dropped and later leads move down one index. The
        // positions stay dense, so a missing inner lead shows as one gap of about double width,
        // and the lead numbers in the error flags count found leads, not teeth.
        if (at(p) <= t)
            continue;
        positions[static_cast<std::size_t>(k++)] =
            100 * p + peak_offset_3pt(at(p - 1), at(p), at(p + 1));
    }
    std::array<int, kMaxRowLeads> fails{};
    // The tolerance is 10 percent of the mean gap.
    const int tweezed = tweeze_check(positions.data(), k, 10, fails.data());
    if (get_fast_flag() == 0)
        for (int i = 0; i + 1 < k; ++i)
        {
            const bool bad = fails[static_cast<std::size_t>(i)] != 0;
            display_set_colour(bad ? 1 : 2);
            const int along = positions[static_cast<std::size_t>(i)] / 100;
            // A bad gap is drawn taller and four lines wide instead of two, at the lead before the
            // gap; the last lead therefore gets no mark.
            const int reach = bad ? 3 * (lines / 2) : lines / 2;
            for (int line = 0; line < (bad ? 4 : 2); ++line)
                if (horizontal)
                    display_line(x + along + line, y - reach, x + along + line, y + reach);
                else
                    display_line(x - reach, y + along + line, x + reach, y + along + line);
        }
    return tweezed;
}

} // namespace

int check_row_tweeze_h(int x, int y, int length, int leadWidth, int lines, int pitch, int count)
{
    return RowTweeze(true, x, y, length, leadWidth, lines, pitch, count);
}

int check_row_tweeze_v(int x, int y, int length, int leadWidth, int lines, int pitch, int count)
{
    return RowTweeze(false, x, y, length, leadWidth, lines, pitch, count);
}
