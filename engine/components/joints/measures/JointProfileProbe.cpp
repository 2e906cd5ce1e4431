/*
 * Probes one joint box and fills a record with its fillet score and fillet gradient.
 * probe_joint_profile reads the profiles along the joint, runs the fillet search for the side,
 * then places the windows for fillet_ratio and FilletGradient from the fillet end it found, so the
 * search has to come first. FilletGradient widens its window and leaves the arithmetic to
 * GradientOfSums. The fillet search and fillet_ratio also update the shared FilletSearchState.
 */
#include "engine/components/joints/measures/JointProfileProbe.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/components/joints/measures/JointMeasures.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace
{

constexpr int kMaxGradientLines = 100;

} // namespace

int JointProfileProbe::GradientOfSums(const unsigned char* image, int wx0, int wy0, int wx1,
                                      int wy1) const
{
    // The window stays inside the image whatever widened it.
    wx0 = std::max(wx0, 0);
    wy0 = std::max(wy0, 0);
    wx1 = std::min(wx1, XS);
    wy1 = std::min(wy1, YS);
    const bool rows = side == 1 || side == 3;
    const int lines = std::min(rows ? wy1 - wy0 : wx1 - wx0, kMaxGradientLines);
    const int across = rows ? wx1 - wx0 : wy1 - wy0;
    if (image == nullptr || lines < 1 || across < 1)
        return 100;
    std::vector<int> sums(static_cast<std::size_t>(lines), 0);
    for (int l = 0; l < lines; ++l)
        for (int a = 0; a < across; ++a)
        {
            const int x = rows ? wx0 + a : wx0 + l;
            const int y = rows ? wy0 + l : wy0 + a;
            const int v =
                image[static_cast<std::size_t>(y) * static_cast<std::size_t>(image_pitch) +
                      static_cast<std::size_t>(x)];
            // The same weighting as min_width_ratio at threshold 128: half the threshold is taken
            // off, so a pixel of 200 adds 136.
            if (v > 128)
                sums[static_cast<std::size_t>(l)] += v - 64;
        }
    // The nominal length is the window's, but no more lines than were summed.
    const int n = lines;
    const int half = std::min(rows ? wy1 - wy0 : wx1 - wx0, n) / 2;
    std::vector<int> smoothed(sums.size()), once(sums.size());
    // Unlike in min_width_ratio, sums stays unsmoothed here, because the darkest line is picked
    // from the raw values and the brightest from the smoothed ones.
    smooth3(sums.data(), once.data(), n);
    smooth3(once.data(), smoothed.data(), n);
    const auto at = [](const std::vector<int>& v, int i) { return v[static_cast<std::size_t>(i)]; };
    int iMin = 0, iMax = 0, d = 0;
    if (side == 2 || side == 3)
    {
        // For sides 2 and 3 the joint's end is at the first lines, so the minimum is sought in the
        // first half and the maximum in the second.
        for (int i = 1; i < half; ++i)
            if (at(sums, i) < at(sums, iMin))
                iMin = i;
        iMax = n - 1;
        for (int i = n - 2; i >= half + 1; --i)
            if (at(smoothed, i) >= at(smoothed, iMax))
                iMax = i;
        d = iMax - iMin;
    }
    else
    {
        iMin = n - 1;
        for (int i = std::max(n - half, 0); i <= n - 2; ++i)
            if (at(sums, i) < at(sums, iMin))
                iMin = i;
        // Starts at the second line, so the outermost line wins only when it is strictly brighter.
        iMax = std::min(1, n - 1);
        for (int i = 0; i < half; ++i)
            if (at(smoothed, i) > at(smoothed, iMax))
                iMax = i;
        d = iMin - iMax;
    }
    // The two positions can coincide when the window has just one or two lines; the plain
    // difference is then returned.
    if (d == 0)
        d = 1;
    return (at(smoothed, iMax) - at(sums, iMin)) / d;
}

int JointProfileProbe::FilletGradient(const unsigned char* image) const
{
    const int e = width / 3;
    const int c = 2 * height / 3;
    if (e < 1 || c < 0)
        return 100;
    int wx0 = std::max(centreX - e, 0);
    int wx1 = std::min(centreX + e, XS - 1);
    int wy0 = std::max(y0 + filletEnd - c, 0);
    int wy1 = std::min(y0 + filletEnd + 1, YS - 1);
    // The widening goes across the summed lines, so their number does not change: width 30 gives e
    // 10 and 5 more columns on both sides. It may pass the image edge again, which GradientOfSums
    // cuts off.
    if (side == 1 || side == 3)
    {
        wx0 -= e / 2;
        wx1 += e / 2;
    }
    else
    {
        wy0 -= (c + 1) / 4;
        wy1 += (c + 1) / 4;
    }
    return GradientOfSums(image, wx0, wy0, wx1, wy1);
}

int probe_joint_profile(int x0, int y0, int x1, int y1, int side, const unsigned char* image,
                        JointProbeRecord& record)
{
    JointProfileProbe probe;
    probe.x0 = x0;
    probe.y0 = y0;
    probe.x1 = x1;
    probe.y1 = y1;
    probe.side = side;
    probe.centreX = (x0 + x1) / 2;
    probe.centreY = (y0 + y1) / 2;
    probe.width = x1 - x0;
    probe.height = y1 - y0;
    // A k of -1 or -3 would divide by zero in the fillet positions; values
    // below 1 count as 2, as in the joint inspection.
    probe.k = get_cur_dev_body_value(3);
    if (probe.k < 1)
        probe.k = 2;
    // The profile arrays have a fixed size, so the sample counts are capped to it; the centre and
    // the windows keep the full box size.
    const int w = std::clamp(probe.width, 0, kProbeProfileMaximum);
    const int h = std::clamp(probe.height, 0, kProbeProfileMaximum);
    const bool along = side == 0 || side == 2;
    const int len = along ? w : h;
    // For an unknown side or an empty box the search is skipped and the fillet bounds stay 0, but
    // the record is still filled.
    if (side >= 0 && side <= 3 && len > 0)
    {
        // The searches get read, not len, because the vertical reader returns fewer samples when
        // y0 is negative.
        const int read = along ? get_h_profiles_of_images(x0, probe.centreY, w, probe.red.data(),
                                                          probe.second.data(), probe.third.data(),
                                                          1, (h / 3) | 3, true)
                               : get_v_profiles_of_images(probe.centreX, y0, h, probe.red.data(),
                                                          probe.second.data(), probe.third.data(),
                                                          1, (w / 3) | 3, true);
        if (side < 2)
            get_fillet_start_and_end(probe.red.data(), probe.second.data(), read, probe.k,
                                     &probe.filletStart, &probe.filletEnd, &probe.q1, &probe.q2);
        else
            get_fillet_start_and_end_f(probe.red.data(), probe.second.data(), read, probe.k,
                                       &probe.filletStart, &probe.filletEnd, &probe.q1, &probe.q2);
    }
    int df = 0;
    const int w3 = probe.width / 3;
    // The score is stored as it comes; the width ratio returned through df is not put into the
    // record.
    record[2] = fillet_ratio(probe.centreX - w3, y0 + probe.filletEnd - 2 * probe.height / 3,
                             probe.centreX + w3, y0 + probe.filletEnd + 1, 128, side, &df);
    record[4] = probe.FilletGradient(image != nullptr ? image : vram);
    record[0] = record[1] = record[5] = record[6] = 1;
    return 0;
}
