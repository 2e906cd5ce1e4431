/*
 * Measures one solder joint from the image planes: grey-level profiles are read along or across
 * the joint, and bounds, convexity, centroids and percentages are worked out from them or from the
 * pixels of a box. The profile readers fill plain int arrays for the fillet searches, whose start
 * and end are the bounds bright_width takes. The fillet searches and fillet_ratio also leave
 * results in one shared FilletSearchState, so a caller has to read it before the next joint
 * overwrites it. The lead row's joint colour flags choose between alternative formulas for the
 * convexity and the fillet score. Lines, boxes and points are drawn only while the fast flag is
 * zero.
 */
#include "engine/components/joints/measures/JointMeasures.h"

#include "engine/components/leadrow/LeadRowState.h"
#include "engine/components/leadrow/edges/RowEdgeVectors.h"
#include "engine/frame/log/Logger.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace
{

constexpr kyv::log::Logger kJointLog("inspection", LOG_LEVEL_GENERAL);

// The longest profile a convexity reads.
constexpr int kMaxConvexityCount = 512;

bool ThirdPlane()
{
    // Both the flag and the buffer are tested, so vram3 can be dereferenced once this returns
    // true.
    return third_image_present != 0 && vram3 != nullptr;
}

bool Inside(int x, int y)
{
    return x >= 0 && y >= 0 && x < XS && y < YS;
}

int Pixel(const unsigned char* plane, int x, int y)
{
    // No range check here: the position must have passed Inside or come from a clamped rectangle.
    // The row stride is image_pitch, while XS bounds the columns.
    return plane[static_cast<std::size_t>(y) * static_cast<std::size_t>(image_pitch) +
                 static_cast<std::size_t>(x)];
}

bool Drawing()
{
    return get_fast_flag() == 0;
}

// One profile of len samples along (dx, dy) from (x, y), each the mean over
// `rows` lines `step` apart across it, centred on the line.
void ReadProfile(const unsigned char* plane, int x, int y, int dx, int dy, int len, int step,
                 int rows, int* out)
{
    if (out == nullptr)
        return;
    rows = std::max(rows, 1);
    step = std::max(step, 1);
    // Three rows with step 1 cover offsets -1, 0 and 1. An even count leans to the negative side:
    // four rows cover -2 to 1.
    const int first = -step * (rows / 2);
    for (int i = 0; i < len; ++i)
    {
        long sum = 0;
        int count = 0;
        for (int r = 0; plane != nullptr && r < rows; ++r)
        {
            const int across = first + r * step;
            // Swapping dx and dy turns the offset across the profile: a horizontal profile (1, 0)
            // moves it in y, a vertical one (0, 1) in x.
            const int px = x + dx * i + dy * across;
            const int py = y + dy * i + dx * across;
            if (!Inside(px, py))
                continue;
            sum += Pixel(plane, px, py);
            ++count;
        }
        // A null plane also ends here with count 0, so the output is still filled, with zeros, and
        // holds no stale samples.
        out[i] = count > 0 ? static_cast<int>(sum / count) : 0;
    }
}

int ReadProfiles(bool horizontal, int x, int y, int len, int* red, int* second, int* third,
                 int step, int rows, bool draw)
{
    if (len < 1)
        return 0;
    const int dx = horizontal ? 1 : 0;
    const int dy = horizontal ? 0 : 1;
    ReadProfile(vram, x, y, dx, dy, len, step, rows, red);
    ReadProfile(vram2, x, y, dx, dy, len, step, rows, second);
    // Without the third plane the caller's third buffer is not written at all, so it keeps
    // whatever it held before.
    if (third != nullptr && ThirdPlane())
        ReadProfile(vram3, x, y, dx, dy, len, step, rows, third);
    if (draw && Drawing())
        display_line(x, y, x + dx * (len - 1), y + dy * (len - 1));
    return len;
}

int IndexOfLargest(const int* v, int from, int to) // inclusive, first wins
{
    // When to lies below from the loop does not run and from is returned, so from itself must be a
    // valid index.
    int best = from;
    for (int i = from + 1; i <= to; ++i)
        if (v[i] > v[best])
            best = i;
    return best;
}

int IndexOfSmallest(const int* v, int from, int to)
{
    int best = from;
    for (int i = from + 1; i <= to; ++i)
        if (v[i] < v[best])
            best = i;
    return best;
}

// The once-smoothed red profile's central differences.
std::vector<int> RedDifferences(const int* red, int len)
{
    // The first and last entries of d stay 0 because they lack a neighbour on one side. Smoothed
    // values 40, 60, 90 give 50 at the middle one, so a difference spans two samples, not one.
    std::vector<int> s(static_cast<std::size_t>(len)), d(static_cast<std::size_t>(len), 0);
    smooth3(red, s.data(), len);
    for (int i = 1; i + 1 < len; ++i)
        d[static_cast<std::size_t>(i)] =
            s[static_cast<std::size_t>(i + 1)] - s[static_cast<std::size_t>(i - 1)];
    return d;
}

int Lit(const int* red, const int* second, int i)
{
    // A sample counts by its brighter plane; a null second plane counts as 0, but red must not be
    // null.
    return std::max(red[i], second != nullptr ? second[i] : 0);
}

// Row edge vectors, the fillet's positions and counts: the common tail of
// both fillet searches. `forward` places the weighted positions near the end.
void FinishFillet(const int* red, const int* second, int len, int k, int& start, int& end,
                  bool forward, int* q1, int* q2)
{
    // Runs last in a fillet search because it may still move start and end. The counts, the length
    // and the weighted positions below are taken from the final bounds, not from the measured
    // ones.
    FilletSearchState& state = fillet_search_state();
    state.replaced = 0;
    RowEdgeVectors& rows = row_edge_vectors();
    if (rows.mode == 1)
        push_row_edge_pair(start, end);
    else if (rows.mode == 2)
    {
        // Starting from the measured bounds means that a value next_row_edge_pair leaves untouched
        // causes no replacement.
        int fittedStart = start, fittedEnd = end;
        next_row_edge_pair(&fittedStart, &fittedEnd);
        // A fitted position may lie outside this profile, so it is brought into 0 to len - 1
        // before it can serve as an index.
        fittedStart = std::clamp(fittedStart, 0, len - 1);
        fittedEnd = std::clamp(fittedEnd, 0, len - 1);
        // A difference of one sample is tolerated and keeps the measured bound. Start and end are
        // judged separately, so replaced ends as 0, 1, 2 or 3.
        if (std::abs(fittedStart - start) > 1)
        {
            start = fittedStart;
            state.replaced += 1;
        }
        if (std::abs(fittedEnd - end) > 1)
        {
            end = fittedEnd;
            state.replaced += 2;
        }
    }
    if (k < 1)
        k = 2;
    // Near is the bound that gets the larger weight. With start 3, end 18, k 2 and forward set, q1
    // is (3 + 2 * 18) / 3 = 13 and q2 is (3 + 4 * 18) / 5 = 15; with forward false both would lie
    // near 3 instead.
    const int near = forward ? end : start;
    const int far = forward ? start : end;
    if (q1 != nullptr)
        *q1 = (far + k * near) / (k + 1);
    if (q2 != nullptr)
        *q2 = (far + (k + 2) * near) / (k + 3);
    state.redLowCount = 0;
    state.greenLowCount = 0;
    // The end sample itself is not counted, which matches filletLength being end - start.
    for (int i = std::max(start, 0); i < end && i < len; ++i)
    {
        state.redLowCount += red[i] < 128 ? 1 : 0;
        state.greenLowCount += second != nullptr && second[i] < 128 ? 1 : 0;
    }
    state.filletLength = end - start;
    // The colour index runs from 2, nothing replaced, to 5, both bounds replaced, so later drawing
    // shows what the fit changed.
    display_set_colour(state.replaced + 2);
}

} // namespace

FilletSearchState& fillet_search_state()
{
    // One instance serves the whole program and is handed out by reference. A search that returns
    // early does not touch it, so it then still describes the previous fillet.
    static FilletSearchState state;
    return state;
}

int get_h_profiles_of_images(int x, int y, int len, int* red, int* second, int* third, int step,
                             int rows, bool draw)
{
    // The length is kept, so the profile shifts instead of shrinking: x -5 with len 40 reads
    // columns 2 to 41.
    if (x < 0)
        x = 2;
    if (y < 0)
        y = 2;
    return ReadProfiles(true, x, y, len, red, second, third, step, rows, draw);
}

int get_v_profiles_of_images(int x, int y, int len, int* red, int* second, int* third, int step,
                             int rows, bool draw)
{
    if (y < 0)
    {
        // y -5 with len 40 becomes 35 samples from row 0. Callers must go on with the returned
        // count, since the rest of their buffers is not written; a length that drops below 1
        // returns 0.
        len += y;
        y = 0;
    }
    if (x < 0)
        x = 2;
    return ReadProfiles(false, x, y, len, red, second, third, step, rows, draw);
}

void get_fillet_start_and_end(const int* red, const int* second, int len, int k, int* start,
                              int* end, int* q1, int* q2)
{
    // Too short a profile has no thirds to search. The bounds then span whatever there is, while
    // q1, q2 and the shared state keep their old values; start and end must not be null on any
    // path.
    if (red == nullptr || len < 3)
    {
        *start = 0;
        *end = std::max(len - 1, 0);
        return;
    }
    const std::vector<int> d = RedDifferences(red, len);
    const int third = len / 3;
    const int last = 2 * len / 3;
    // For len 30 this looks at 20 to 28 and leaves out the final sample, whose difference is fixed
    // at 0. When a third is a single sample there is nothing to compare and e is simply last.
    int e = last + (third >= 2 ? IndexOfLargest(d.data(), last, last + third - 2) - last : 0);
    // A rise below 10 is too weak to be the edge. The darkest red sample of the last third stands
    // in for it, and if even that one is above 128 the fillet is taken to run to the end of the
    // profile.
    if (d[static_cast<std::size_t>(e)] < 10)
    {
        e = IndexOfSmallest(red, last, std::min(last + std::max(third, 1) - 1, len - 1));
        if (red[e] > 128)
            e = len - 1;
    }
    // Start is the first lit sample before the end. If none is lit, start stays equal to end and
    // the fillet has length 0.
    int s = e;
    for (int i = 0; i < e; ++i)
        if (Lit(red, second, i) >= 128)
        {
            s = i;
            break;
        }
    FinishFillet(red, second, len, k, s, e, true, q1, q2);
    *start = s;
    *end = e;
}

void get_fillet_start_and_end_f(const int* red, const int* second, int len, int k, int* start,
                                int* end, int* q1, int* q2)
{
    if (red == nullptr || len < 3)
    {
        *start = 0;
        *end = std::max(len - 1, 0);
        return;
    }
    const std::vector<int> d = RedDifferences(red, len);
    const int lastOfThird = std::max(len / 3 - 1, 0);
    const int darkest = IndexOfSmallest(red, 0, lastOfThird);
    // The strongest fall is the most negative difference, hence the search for the smallest one;
    // on equal falls the first position wins.
    int s = IndexOfSmallest(d.data(), 0, lastOfThird);
    if (s >= len / 2)
        s = 0;
    // An edge needs a fall of at least 10, mirroring the rise demanded by the other search.
    // Anything weaker is logged and replaced by the darkest red sample of the first third.
    if (d[static_cast<std::size_t>(s)] >= -9)
    {
        kJointLog.Line("get_fillet_start_and_end_f",
                       "get_fillet_start_and_end_f: start= %d, dred[start]= %d (-10), St2=%d, "
                       "Len= %d",
                       s, d[static_cast<std::size_t>(s)], darkest, len);
        s = darkest;
    }
    // End is the last lit sample, looked for from the far end backwards. With nothing lit after s
    // it stays at s, which gives a fillet of length 0.
    int e = s;
    if (Lit(red, second, len - 1) >= 128)
        e = len - 1;
    else
        for (int i = len - 1; i > s; --i)
            if (Lit(red, second, i) >= 128)
            {
                e = i;
                break;
            }
    FinishFillet(red, second, len, k, s, e, false, q1, q2);
    *start = s;
    *end = e;
}

int blue_convexity(const int* red, const int* second, int n)
{
    // The measuring stops at 500 samples, yet the width formula and the log below use the full n.
    const int used = std::min(n, 500);
    if (used < 1 || red == nullptr || second == nullptr)
        return 0;
    auto measure = [used](const int* p, int& width, int& mean)
    {
        std::vector<int> s(static_cast<std::size_t>(used));
        smooth3(p, s.data(), used);
        int first = -1;
        // The bright run has to begin in the first two thirds, otherwise its width is 0. Its end
        // is the last bright sample anywhere after that, so dark gaps inside the run do not
        // shorten it.
        for (int i = 0; i < 2 * used / 3 && first < 0; ++i)
            if (s[static_cast<std::size_t>(i)] > 160)
                first = i;
        int last = first;
        for (int i = std::max(first + 1, 0); first >= 0 && i < used; ++i)
            if (s[static_cast<std::size_t>(i)] > 160)
                last = i;
        width = first >= 0 ? last - first : 0;
        long sum = 0;
        for (int v : s)
            sum += v > 160 ? v : 0;
        // Dividing by all samples rather than by the bright ones makes this grow with both the
        // brightness and the extent of the bright part.
        mean = static_cast<int>(sum / used);
    };
    int widthRed = 0, meanRed = 0, widthBlue = 0, meanBlue = 0;
    measure(red, widthRed, meanRed);
    measure(second, widthBlue, meanBlue);
    // Equal means give 160 / 5 = 32, so the neutral value of this form is 32, while the width form
    // is neutral at n.
    const int mr = (meanBlue - meanRed + 160) / 5;
    kJointLog.Line("blue_convexity",
                   "Blue_convex : red_wid= %2d Blue= %2d B-R= %-3d dx= %2d  MR=%3d", widthRed,
                   widthBlue, n + widthBlue - widthRed, n, mr);
    // Flag bit 3 selects the brightness form. Otherwise n 60 with widths 40 in second and 30 in
    // red gives 70: a wider second plane raises the result.
    return (lead_row_state().jointColourFlags & 8) != 0 ? mr : n + widthBlue - widthRed;
}

namespace
{

struct ConvexityResult
{
    int band = 0;
    int edge1 = 0;
    int edge2 = 0;
    int convexity = 0;
    // Set when blue_convexity gave the result; the public functions then return the convexity
    // instead of the band position.
    bool done = false;
};

// The convexity over count samples from `origin` (the profile's first
// position) of profiles already read.
ConvexityResult Convexity(std::vector<int>& r, std::vector<int>& g, const std::vector<int>& b,
                          int count, int h, int origin, int place, bool horizontal)
{
    ConvexityResult out;
    const int flags = lead_row_state().jointColourFlags;
    // Flag bit 0 puts blue in the place of green for everything below, including blue_convexity.
    // This overwrites the caller's g vector.
    if (ThirdPlane() && (flags & 1) != 0)
        g = b;
    if ((flags & 0xc) != 0)
    {
        out.convexity = blue_convexity(r.data(), g.data(), count);
        out.band = origin;
        out.edge1 = origin;
        out.edge2 = origin + count - 1;
        out.done = true;
        return out;
    }
    const auto n = static_cast<std::size_t>(count);
    std::vector<int> m(n), smoothed(n);
    for (std::size_t i = 0; i < n; ++i)
        m[i] = std::max(r[i], g[i]);
    // The second pass writes back into m, so m holds the twice smoothed maximum, while r and g
    // stay raw for the colour comparison further down.
    smooth3(m.data(), smoothed.data(), count);
    smooth3(smoothed.data(), m.data(), count);
    const int width = std::clamp(h, 1, count);
    long best = -1;
    int bestAt = 0;
    // Slides a window of width samples over m and keeps the largest sum; the first wins on a tie.
    // Since best starts at -1, an entirely black profile still yields position 0. bestAt is the
    // window's first sample, not its middle.
    for (int i = 0; i + width <= count; ++i)
    {
        long sum = 0;
        for (int j = 0; j < width; ++j)
            sum += m[static_cast<std::size_t>(i + j)];
        if (sum > best)
        {
            best = sum;
            bestAt = i;
        }
    }
    out.band = origin + bestAt;
    // The red peak is sought in the middle third only; for count 60 that is samples 20 to 39.
    const int e = IndexOfLargest(r.data(), count / 3, std::max(2 * count / 3 - 1, count / 3));
    std::vector<int> d(n);
    // Subtracting half of red favours samples where green stands out from red over samples that
    // are merely bright in both.
    for (std::size_t i = 0; i < n; ++i)
        d[i] = g[i] - r[i] / 2;
    const int half = count / 2;
    const int i1 = IndexOfLargest(d.data(), 0, std::max(half - 1, 0));
    const int i2 = IndexOfLargest(d.data(), half, count - 1);
    // A green peak of 100 or less is too dim to report as an edge, so a quarter point of the
    // profile is reported instead. The convexity below still uses i1 and i2 themselves.
    out.edge1 = g[static_cast<std::size_t>(i1)] > 100 ? origin + i1 : origin + count / 4;
    out.edge2 = g[static_cast<std::size_t>(i2)] > 100 ? origin + i2 : origin + 3 * count / 4;
    // The centre must lie between the two green peaks; a red peak outside them is dropped for
    // their midpoint.
    const int c = e < i1 || e > i2 ? (i1 + i2) / 2 : e;
    const auto at = [](const std::vector<int>& v, int i) { return v[static_cast<std::size_t>(i)]; };
    // High values mean red in the centre and green at both edges. With red 200 and green 80 at the
    // centre, and green 180 and red 60 at each edge, it is (200 + 180 + 180 - 80 - 60 - 60) / 10 =
    // 36. Profiles with equal, constant red and green give 0.
    out.convexity = (at(r, c) + at(g, i1) + at(g, i2) - at(g, c) - at(r, i1) - at(r, i2)) / 10;
    if (horizontal)
        kJointLog.Line("colour_convexity_h",
                       "rc%3d ge%3d %3d re %3d %3d gc %3d gmy1 %3d %3d %3d sl %2d y%3d dx%d C%2d",
                       at(r, c), at(g, i1), at(g, i2), at(r, i1), at(r, i2), at(g, c), i1, c, i2,
                       out.convexity, place, count, e);
    else
        kJointLog.Line("colour_convexity_v",
                       "rc%3d ge%3d %3d re %3d %3d gc %3d gmy1 %3d %3d %3d sl %2d x%3d dy%d C%d",
                       at(r, c), at(g, i1), at(g, i2), at(r, i1), at(r, i2), at(g, c), i1, c, i2,
                       out.convexity, place, count, e);
    return out;
}

ConvexityResult ConvexityAt(bool horizontal, int x, int y, int count, int h, bool draw)
{
    // The cap comes before the origin is worked out, so a shortened profile is still centred on
    // the joint.
    count = std::min(count, kMaxConvexityCount);
    if (count < 3)
        return {};
    const auto n = static_cast<std::size_t>(count);
    std::vector<int> r(n, 0), g(n, 0), b(n, 0);
    // Setting the two low bits keeps the number of averaged lines odd and at least 3, so they lie
    // evenly about the profile: count 60 gives 12 | 3 = 15.
    const int band = (count / 5) | 3;
    const int origin = (horizontal ? x : y) - count / 2;
    // ReadProfiles is called directly because the public readers would move a negative start, and
    // origin would then no longer match sample 0. Samples off the image simply read as 0.
    ReadProfiles(horizontal, horizontal ? origin : x, horizontal ? y : origin, count, r.data(),
                 g.data(), b.data(), 1, band, draw);
    return Convexity(r, g, b, count, h, origin, horizontal ? y : x, horizontal);
}

} // namespace

int colour_convexity_v(int x, int y, int count, int h, int* top, int* bottom, int* convexity,
                       bool draw)
{
    const ConvexityResult c = ConvexityAt(false, x, y, count, h, draw);
    if (top != nullptr)
        *top = c.edge1;
    if (bottom != nullptr)
        *bottom = c.edge2;
    if (convexity != nullptr)
        *convexity = c.convexity;
    return c.done ? c.convexity : c.band;
}

int colour_convexity_h(int x, int y, int count, int h, int* left, int* right, int* convexity)
{
    const ConvexityResult c = ConvexityAt(true, x, y, count, h, false);
    if (left != nullptr)
        *left = c.edge1;
    if (right != nullptr)
        *right = c.edge2;
    if (convexity != nullptr)
        *convexity = c.convexity;
    return c.done ? c.convexity : c.band;
}

namespace
{

// Centroid x10 along `len` positions from `along0` of the pixels above the
// threshold over the lines across from `across0` to `across1`.
int Centroid(const unsigned char* image, bool horizontal, int along0, int len, int across0,
             int across1, int threshold, int* count)
{
    // Positions are weighted by grey level and counted from along0, not from the image edge. Two
    // pixels of 200 at positions 3 and 4 give 10 * 1400 / 400 = 35, that is 3.5.
    long long sum = 0, moment = 0;
    int n = 0;
    for (int a = across0; image != nullptr && a <= across1; ++a)
        for (int i = 0; i < len; ++i)
        {
            const int x = horizontal ? along0 + i : a;
            const int y = horizontal ? a : along0 + i;
            if (!Inside(x, y))
                continue;
            const int v = Pixel(image, x, y);
            if (v <= threshold)
                continue;
            sum += v;
            moment += static_cast<long long>(v) * i;
            ++n;
        }
    if (count != nullptr)
        *count = n;
    // A result of 0 can also mean a centroid at the first position; the count tells the two apart.
    return sum > 0 ? static_cast<int>(10 * moment / sum) : 0;
}

} // namespace

int box_centroid_h(const unsigned char* image, int x, int len, int threshold, int* count, int cy,
                   int h)
{
    if (Drawing())
        display_box(x, cy - h / 2, x + len, cy + h / 2);
    // Both limits are inclusive, so h 4 and h 5 alike cover the five lines from cy - 2 to cy + 2.
    return Centroid(image, true, x, len, cy - h / 2, cy + h / 2, threshold, count);
}

int box_centroid_v(const unsigned char* image, int y, int len, int threshold, int* count, int cx,
                   int w)
{
    if (Drawing())
        display_box(cx - w / 2, y, cx + w / 2, y + len);
    return Centroid(image, false, y, len, cx - w / 2, cx + w / 2, threshold, count);
}

int copper_result_percent(int x1, int y1, int x2, int y2)
{
    ClampRectangleToImage(x1, y1, x2, y2);
    const bool third = ThirdPlane();
    long lit = 0, copper = 0, pixels = 0;
    std::array<long long, 3> sums{};
    if (Drawing())
        display_set_colour(6);
    for (int y = y1; vram != nullptr && vram2 != nullptr && y < y2; ++y)
        for (int x = x1; x < x2; ++x)
        {
            const int r = Pixel(vram, x, y);
            const int g = Pixel(vram2, x, y);
            const int b = third ? Pixel(vram3, x, y) : 0;
            sums[0] += r;
            sums[1] += g;
            sums[2] += b;
            ++pixels;
            if (r > 100 || g > 100 || b > 100)
                ++lit;
            // The blue condition cannot hold when b is 0, so the share needs the third plane. A
            // copper pixel also passes the lit test above, which keeps the result at or below 100.
            if (r > 210 && g > 110 && g < 200 && b > 230)
            {
                ++copper;
                if (Drawing())
                    display_point(x, y);
            }
        }
    const int result = static_cast<int>(100 * copper / std::max(lit, 1L));
    const auto mean = [pixels](long long s)
    { return pixels > 0 ? static_cast<int>(s / pixels) : 0; };
    kJointLog.Line("copper_result_percent",
                   "COPPER result_percent = %d (%3ld of %3ld) [%3d %3d %3d]", result, copper, lit,
                   mean(sums[0]), mean(sums[1]), mean(sums[2]));
    return result;
}

int min_width_ratio(int x1, int y1, int x2, int y2, int threshold, int ori)
{
    ClampRectangleToImage(x1, y1, x2, y2);
    if (Drawing())
    {
        display_set_colour(255);
        display_line(x1, y1, x1, y2);
    }
    // The lines run across the joint: rows for orientations 1 and 3, columns for 0 and 2. One sum
    // per line stands for the lit width there.
    const bool rowsAlong = ori == 1 || ori == 3;
    const int lines = std::min(rowsAlong ? y2 - y1 : x2 - x1, 100);
    std::vector<int> sums(static_cast<std::size_t>(std::max(lines, 0)), 0);
    for (int l = 0; vram != nullptr && l < lines; ++l)
    {
        int sum = 0;
        const int across = rowsAlong ? x2 - x1 : y2 - y1;
        for (int a = 0; a < across; ++a)
        {
            const int v = rowsAlong ? Pixel(vram, x1 + a, y1 + l) : Pixel(vram, x1 + l, y1 + a);
            // Taking off half the threshold makes the sum follow the lit width more than the
            // brightness: at threshold 128 a pixel of 200 adds 136 and one of 128 adds nothing.
            if (v > threshold)
                sum += v - threshold / 2;
        }
        sums[static_cast<std::size_t>(l)] = sum;
    }
    int low = 0, high = 1;
    if (lines > 0)
    {
        // A box of fewer than five lines takes its minimum over those there are.
        const bool farEndFirst = ori == 2 || ori == 3;
        // The joint's end is at the first lines for orientations 2 and 3 and at the last ones for
        // 0 and 1; the minimum is taken over five lines there.
        const int from = farEndFirst ? 0 : std::max(lines - 5, 0);
        const int to = farEndFirst ? std::min(4, lines - 1) : lines - 1;
        // Low has to be read before the smoothing, which overwrites sums and would lift a narrow
        // single line.
        low = sums[static_cast<std::size_t>(IndexOfSmallest(sums.data(), from, to))];
        std::vector<int> once(sums.size());
        smooth3(sums.data(), once.data(), lines);
        smooth3(once.data(), sums.data(), lines);
        // The lead end is read at one fixed line, the second from that edge, after two smoothing
        // passes.
        const int at = farEndFirst ? std::max(lines - 2, 0) : std::min(1, lines - 1);
        high = sums[static_cast<std::size_t>(at)];
    }
    // Keeps the division valid for an unlit or empty box, which gives 0. A low of 300 against a
    // high of 1200 gives 25.
    high = std::max(high, 1);
    const int ratio = static_cast<int>(100LL * low / high);
    kJointLog.Line("min_width_ratio", "MinWid= %3d Max= %4d, Ratio = %3d, ori= %d, dx=%2d %2d", low,
                   high, ratio, ori, x2 - x1, y2 - y1);
    return ratio;
}

int fillet_ratio(int x1, int y1, int x2, int y2, int threshold, int ori, int* df)
{
    ClampRectangleToImage(x1, y1, x2, y2);
    FilletSearchState& state = fillet_search_state();
    // Cleared before the early return, so an empty box cannot leave the previous joint's override
    // behind. That return does not write df.
    state.convexityOverride = -1;
    const long long area = static_cast<long long>(x2 - x1) * (y2 - y1);
    if (area <= 0 || vram == nullptr || vram2 == nullptr)
        return 100;
    const int w = x2 - x1, h = y2 - y1;
    // The box is widened by a quarter on both sides across the joint only, so the lines at its two
    // ends stay the same. min_width_ratio clamps the widened box again.
    int ratio = ori == 1 || ori == 3
                    ? min_width_ratio(x1 - w / 4, y1, x2 + w / 4, y2, threshold, ori)
                    : min_width_ratio(x1, y1 - h / 4, x2, y2 + h / 4, threshold, ori);
    if (df != nullptr)
        *df = std::min(ratio, 99);
    if (Drawing())
    {
        display_set_colour(6);
        display_box(x1, y1, x2, y2);
    }
    const bool third = ThirdPlane();
    std::array<long long, 8> n{};
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
        {
            // The index has bit 0 for red, bit 1 for green and bit 2 for blue, so n[6] counts
            // pixels bright in green and blue but not in red.
            int c = Pixel(vram, x, y) >= threshold ? 1 : 0;
            c |= Pixel(vram2, x, y) >= threshold ? 2 : 0;
            c |= third && Pixel(vram3, x, y) >= threshold ? 4 : 0;
            ++n[static_cast<std::size_t>(c)];
        }
    const int flags = lead_row_state().jointColourFlags;
    if (third && (flags & 0x12) != 0)
    {
        if ((flags & 0x10) != 0)
            state.convexityOverride = static_cast<int>((n[6] - n[7] - n[3] - n[2] - n[1]) / 2 + 20);
        // Dark pixels score nothing in this form. A box bright in green and blue throughout scores
        // 75, and one bright in blue alone 100.
        return static_cast<int>(((n[3] / 2 + n[7] + 3 * n[6] / 2 + 2 * n[4] + n[2]) / 2) * 100 /
                                area);
    }
    // Red alone scores nothing here and dark pixels count half. Of 100 pixels, 40 dark, 50 green
    // and 10 red with green give 20 + 50 + 1 = 71. Blue alone counts double, so the score can pass
    // 100.
    return static_cast<int>((n[0] / 2 + n[6] + n[3] / 10 + 2 * n[4] + n[2]) * 100 / area);
}

int bright_width(const int* red, const int* second, int len, int start, int end, int ori,
                 int threshold, int* n)
{
    const bool afterStart = ori == 2 || ori == 3;
    // The range is cut to the profile, so bounds outside it do no harm; an inverted range lights
    // nothing.
    const int from = std::max(afterStart ? start : 0, 0);
    const int to = std::min(afterStart ? len : end, len);
    int count = 0;
    long bright = 0;
    for (int i = from; red != nullptr && i < to; ++i)
    {
        const int m = Lit(red, second, i);
        if (m > threshold)
        {
            ++count;
            bright += m;
        }
    }
    kJointLog.Line("bright_width", "mmb: st= %2d %2d  len= %2d N= %3d %3ld, ori= %d", from, to, len,
                   count, bright, ori);
    if (n != nullptr)
        *n = count;
    // A profile lit at 255 throughout gives 2550 / 26 = 98, so with grey levels 99 stands for
    // nothing lit alone.
    return count == 0 ? 99 : static_cast<int>(10 * bright / (26L * count));
}
