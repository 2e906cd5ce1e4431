// The orientation (polarity) check by brightness measures.

#include "engine/inspection/legacy/polarity/Orientation.h"

#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/library/OrientationAccessors.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ClippedRulers.h"
#include "engine/image/legacy/analysis/Histograms.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace
{

// The longest half profile of an edge-contrast spot.
constexpr int kMaxSpotHalf = 250;
constexpr int kSpotRows = 5;
constexpr int kMaxPage = 3;

struct OrientationRecord
{
    std::mutex mutex;
    OrientationMeasures measures{};
};

OrientationRecord& Record()
{
    static OrientationRecord record;
    return record;
}

// The last check's centre mean, skew and orientation (scan thread).
struct LastCheck
{
    int centreMean = 0;
    int skew = 0;
    int orientation = 0;
};

LastCheck& Last()
{
    static LastCheck last;
    return last;
}

int ReversedSkew()
{
    return static_cast<int>(180 * scan_context().road.dispatch.skewPrecision);
}

bool Drawing()
{
    return get_fast_flag() == 0;
}

// One orientation page in pixels for the board angle.
struct OrientationPage
{
    int dx1 = 0, dy1 = 0, sx = 0, sy = 0, centre = 0, mode = 0, sense = 0, threshold = 0;
    int fourSpots = 0, dx2 = 0, dy2 = 0, plane = 0;
};

bool ReadPage(const std::string& type, int ori, int page, OrientationPage& p)
{
    const OrientOutputs out{&p.dx1,   &p.dy1,       &p.sx,        &p.sy,  &p.centre, &p.mode,
                            &p.sense, &p.threshold, &p.fourSpots, &p.dx2, &p.dy2,    &p.plane};
    return get_dev_type_orient_pixels(type.c_str(), out, ori, page) >= 0;
}

// Whether the type's first page asks for the centre to stay where the
// dispatch found it (its value 12 set).
bool FirstPageKeepsCentre(const std::string& type)
{
    const int index = find_dev_type(type.c_str());
    if (index < 0 || dev_types == nullptr)
        return false;
    return dev_types[index].params[dev_param::OrientValue(0, 12)] != 0;
}

// The extreme slopes of one half profile each: c = first max - second min
// (a bright bar) or second max - first min (a dark bar). Short marks are
// drawn at both positions.
int BarContrast(const int* slopes, int half, bool brightBar, bool horizontal, int x0, int y0)
{
    const int firstCount = half - 1;
    if (firstCount < 1)
        return 0;
    const int* first = slopes;
    const int* second = slopes + half;
    const int a = brightBar ? max_index(first, firstCount) : min_index(first, firstCount);
    const int b = brightBar ? min_index(second, firstCount) : max_index(second, firstCount);
    if (Drawing())
    {
        for (const int at : {a, half + b})
        {
            if (horizontal)
                display_line(x0 + at, y0 - 3, x0 + at, y0 + 3);
            else
                display_line(x0 - 3, y0 + at, x0 + 3, y0 + at);
        }
    }
    return brightBar ? first[a] - second[b] : second[b] - first[a];
}

int EdgeContrast(int x, int y, int hx, int hy, int mode)
{
    const bool brightBar = mode % 2 == 0;
    int profile[2 * kMaxSpotHalf];
    int smoothed[2 * kMaxSpotHalf];
    int slopes[2 * kMaxSpotHalf];
    int c = 0;
    const auto axis = [&](int half, bool horizontal)
    {
        half = std::min(half, kMaxSpotHalf);
        const int n = 2 * half;
        if (half < 2)
            return;
        std::fill_n(profile, n, 0);
        if (horizontal)
            get_h_ruler_clipped(x - half, y, n, profile, 1, 1, kSpotRows);
        else
            get_v_ruler_clipped(x, y - half, n, profile, 1, 1, kSpotRows);
        smoother(profile, smoothed, n, 3);
        diff_vector(smoothed, slopes, n, 1);
        c += BarContrast(slopes, half, brightBar, horizontal, horizontal ? x - half : x,
                         horizontal ? y : y - half);
    };
    display_set_colour(3);
    axis(hx, true);
    axis(hy, false);
    return c / 10;
}

struct Spot
{
    int x, y, hx, hy, colour;
};

} // namespace

void get_orientation_measures(int out[5])
{
    const OrientationMeasures m = orientation_measures();
    std::copy(m.begin(), m.end(), out);
}

void set_orientation_measures(const int in[5])
{
    OrientationRecord& r = Record();
    std::lock_guard lock(r.mutex);
    std::copy(in, in + 5, r.measures.begin());
}

OrientationMeasures orientation_measures()
{
    OrientationRecord& r = Record();
    std::lock_guard lock(r.mutex);
    return r.measures;
}

int combine_two_measures(int a, int b, int mode)
{
    switch (mode)
    {
    case 1:
        return b;
    case 2:
        return a + b;
    case 3:
        return std::abs(a - b);
    default:
        return a;
    }
}

PolarityPlanes& polarity_planes()
{
    static PolarityPlanes planes;
    return planes;
}

void select_polarity_plane(int plane)
{
    if (const PolarityPlanes& p = polarity_planes(); p.select)
        p.select(plane);
}

void restore_polarity_grey_plane()
{
    if (const PolarityPlanes& p = polarity_planes(); p.restoreGrey)
        p.restoreGrey();
}

int hist_box_centred(int x, int y, int hx, int hy, int* histogram, int colour)
{
    const int x1 = std::clamp(x - hx, 0, std::max(XS - 10, 0));
    const int y1 = std::clamp(y - hy, 0, std::max(YS - 10, 0));
    const int x2 = std::clamp(x + hx, 0, std::max(XS - 1, 0));
    const int y2 = std::clamp(y + hy, 0, std::max(YS - 1, 0));
    if (Drawing())
    {
        display_set_colour(colour);
        display_box(x1, y1, x2, y2);
    }
    return i_hist_box(x1, y1, x2, y2, histogram, 1);
}

void spot_measure(int x, int y, int hx, int hy, int* value, int* sigma, int colour, int mode)
{
    if (mode >= 4)
    {
        *value = EdgeContrast(x, y, hx, hy, mode);
        return;
    }
    int histogram[HISTOGRAM_BINS];
    hist_box_centred(x, y, hx, hy, histogram, colour);
    int mean = 0, deviation = 0;
    hist_mean_sigma(histogram, 256, &mean, &deviation);
    *value = mean;
    *sigma = deviation;
}

int check_orientation(int cx, int cy, const std::string& type, int ori, int* skew)
{
    SCAN_ENTER("check_orientation", "cx = %d, cy = %d, type = %s, ori = %d", cx, cy, type.c_str(),
               ori);
    int page = check_orientation_index(0);
    if (page < 0)
    {
        SCAN_EXIT("check_orientation", "no orientation page, returning 1");
        return 1;
    }
    bool failedBefore = false;
    for (;;)
    {
        OrientationPage p;
        if (!ReadPage(type, ori, page, p))
        {
            SCAN_EXIT("check_orientation", "returning -1");
            return -1;
        }
        if (p.sx < 1)
        {
            if (failedBefore)
                *skew = ReversedSkew();
            break;
        }
        if (p.dx2 == 0)
            p.dx2 = p.dx1;
        if (p.dy2 == 0)
            p.dy2 = p.dy1;
        if (page != 0)
            SCAN_LOG("check_orientation", "Polarity - page %d Summonned", page);
        select_polarity_plane(p.plane);
        if (p.mode > 9)
        {
            restore_polarity_grey_plane();
            SCAN_EXIT("check_orientation", "returning 0");
            return 0;
        }
        Spot spots[4] = {{cx + p.dx1, cy + p.dy1, p.sx, p.sy, 2},
                         {cx - p.dx2, cy - p.dy2, p.sx, p.sy, 1},
                         {cx - p.dy2, cy + p.dx2, p.sy, p.sx, 1},
                         {cx + p.dy2, cy - p.dx2, p.sy, p.sx, 1}};
        const int used = p.fourSpots != 0 ? 4 : 2;
        OrientationMeasures m{};
        for (int i = 0; i < used; ++i)
        {
            const Spot& s = spots[i];
            int value = 0, sigma = 0;
            spot_measure(s.x, s.y, s.hx, s.hy, &value, &sigma, s.colour, p.mode);
            m[static_cast<std::size_t>(i)] = combine_two_measures(value, sigma, p.mode);
        }
        const auto others = m.begin() + 1;
        const int hi = *std::max_element(others, m.begin() + used);
        const int lo = *std::min_element(others, m.begin() + used);
        int sense = p.sense;
        if (p.centre > 0)
        {
            int mean = 0, unused = 0;
            spot_measure(cx, cy, p.centre, p.centre, &mean, &unused, 3, 0);
            Last().centreMean = mean;
            if (mean < 128)
                sense = sense == 1 ? 0 : 1;
        }
        restore_polarity_grey_plane();
        const int margin = sense == 1 ? m[0] - hi : m[0] - lo;
        const bool passed = sense == 1 ? margin >= -p.threshold : margin <= p.threshold;
        m[4] = margin;
        set_orientation_measures(m.data());
        SCAN_LOG("check_orientation", "page %d: m = %d %d %d %d, margin = %d, sense = %d, t = %d",
                 page, m[0], m[1], m[2], m[3], margin, sense, p.threshold);
        if (passed)
            break;
        failedBefore = true;
        const int next = page < kMaxPage ? check_orientation_index(page + 1) : -1;
        if (next < 0 || next == page)
        {
            *skew = ReversedSkew();
            break;
        }
        page = next;
    }
    Last().skew = *skew;
    Last().orientation = ori;
    SCAN_EXIT("check_orientation", "returning 1");
    return 1;
}

int check_ofs_orientation(const std::string& type, int ori, int cx, int cy, int hOfs, int tOfs,
                          int bOfs, int* skew, int /*dsp*/)
{
    SCAN_LOG("check_ofs_orientation",
             "centre_x = %d, centre_y = %d, h_ofs = %d, t_ofs = %d, b_ofs = %d, ori = %d", cx, cy,
             hOfs, tOfs, bOfs, ori);
    if (!FirstPageKeepsCentre(type))
    {
        const int t = (tOfs + bOfs) / 2;
        if (angle_is_90_or_270(ori))
        {
            cx -= hOfs;
            cy -= t;
        }
        else
        {
            cx -= t;
            cy -= hOfs;
        }
    }
    return check_orientation(cx, cy, type, ori, skew);
}
