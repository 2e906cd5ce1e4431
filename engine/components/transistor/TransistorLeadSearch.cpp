/*
 * Finds the three leads of a transistor in a camera image and reports their positions. A strip of
 * the image is summed into a one-dimensional profile in workB, a window or edge search picks a
 * place in it, and that place becomes a coordinate in hundredths of a pixel in leads100, then
 * whole pixels in a LeadSet. The quadrant and template searches start from the component box
 * alone, whereas the edge search and the refinements start from lead positions they are given.
 * Calls hand results on through members such as windowStrength, foundX100 and measureImage, so
 * each must be read before the next search overwrites it. LocateByEdges and RefineTemplateAcross
 * read measureImage without setting it, so it has to be chosen beforehand.
 */
#include "engine/components/transistor/TransistorInspector.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/inspection/legacy/algorithms/BoxImageOps.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// Passed as t by LocateByEdges; being non-zero, it replaces the average-based threshold that
// EdgeSearch would otherwise work out.
constexpr int kEdgeThreshold = 5;
constexpr int kDrawSearchBit = 0x80;   // Proc1: draw the edge search boxes
constexpr int kBandThickBit = 0x08;    // Proc1: band as thick as the lead
// RefineTemplateAcross also tests this bit before drawing its bands.
constexpr int kPenaltyBit = 0x20;      // Proc1: distance penalty, local threshold image
constexpr int kDrawBandsBit = 0x40;    // Proc1: draw the single-lead bands
constexpr int kOverlapBit = 0x10;      // Proc1: triangle overlap score
constexpr int kCombinedOnlyBit = 0x04; // Proc2: edge location's combined candidate only
// Proc2 is read in three ways: as a number from 3 to 99 it sets the quadrant split, from 101 it
// turns on darkening, and its 0x04 bit steers the edge search.
constexpr int kDarkenFrom = 101;       // Proc2: darken below the lead's mean

} // namespace

// Both ends are inclusive, so x1 = 10 and x2 = 14 fill five entries, index to index + 4. The
// negative test on index has to come before the cast to an unsigned size. When the range does not
// fit, work keeps its old contents and the result is false.
bool CTransistorInspector::Profile(std::vector<int>& work, const unsigned char* image, int x1,
                                   int y1, int x2, int y2, int index, bool alongY)
{
    const int count = (alongY ? y2 - y1 : x2 - x1) + 1;
    if (index < 0 || count < 1 || static_cast<std::size_t>(index + count) > work.size())
        return false;
    return sumuplines(image, x1, y1, x2, y2, work.data(), index, 1, alongY ? 1 : 0) != 0;
}

// The edge searches: the profile of the shifted box, smoothed, its
// differences; the first run above the threshold (rising, scanned from the
// start) or below its negative (falling, scanned from the end), followed to
// its steepest sample while it keeps steepening.
static int EdgeSearch(CTransistorInspector& o, int x1, int y1, int x2, int y2, int direction,
                      const unsigned char* image, int dx, int dy, int t, bool rising)
{
    // m is the distance between the ends, so the profile holds m + 1 samples. Below 2 there is no
    // inner sample with a neighbour on both sides, and the search reports 0.
    const int m = direction == 1 ? y2 - y1 : x2 - x1;
    if (m < 2 || static_cast<std::size_t>(m + 1) > o.workB.size())
        return 0;
    if ((o.type.proc[0] & kDrawSearchBit) != 0 && transistor_drawing())
        display_box(x1, y1, x2, y2);
    sumuplines(image, x1 + dx, y1 + dy, x2 + dx, y2 + dy, o.workB.data(), 0, 1,
               direction == 1 ? 1 : 0);
    int* p = o.workB.data();
    int* d = o.workA.data();
    smooth3_twice(p, m + 1);
    d[0] = 0;
    long long absSum = 0;
    for (int i = 1; i < m; ++i)
    {
        // A central difference needs both neighbours, so only samples 1 to m - 1 get one; this is
        // also why a result of 0 can stand for no edge.
        d[i] = p[i + 1] - p[i - 1];
        absSum += std::abs(d[i]);
    }
    // A falling search is a rising one on the negated differences.
    const int sign = rising ? 1 : -1;
    // With t at 0 the mean absolute difference serves as threshold, so it adapts to the contrast
    // of the strip.
    int threshold = t != 0 ? t : static_cast<int>(absSum / m);
    int result = 0;
    bool inRun = false;
    for (int k = 1; k < m; ++k)
    {
        const int i = rising ? k : m - k;
        const int v = sign * d[i];
        // The threshold climbs with the run, so an equal or smaller difference ends it. With t = 5
        // and differences 2, 7, 12, 9 at samples 1 to 4, sample 2 raises the threshold to 7,
        // sample 3 to 12, and sample 4 stops the scan with result 3.
        if (v > threshold)
        {
            threshold = v;
            result = i;
            inRun = true;
        }
        else if (inRun)
            break;
    }
    // Keeps the signed steepness of the edge found: positive for a rising search, negative for a
    // falling one. Without an edge it is the starting threshold with that sign.
    o.edgeThreshold = sign * threshold;
    return result;
}

// Returns the edge as an offset from the start of the box along the search axis, or 0 if no
// difference exceeds the threshold. Callers add the box's own start to get an image coordinate.
int CTransistorInspector::FindRisingEdge(int x1, int y1, int x2, int y2, int direction,
                                         const unsigned char* image, int dx, int dy, int t)
{
    return EdgeSearch(*this, x1, y1, x2, y2, direction, image, dx, dy, t, true);
}

// The offset is still counted from the start of the box, although the scan runs from its far end.
int CTransistorInspector::FindFallingEdge(int x1, int y1, int x2, int y2, int direction,
                                          const unsigned char* image, int dx, int dy, int t)
{
    return EdgeSearch(*this, x1, y1, x2, y2, direction, image, dx, dy, t, false);
}

// The window's place in hundredths: the two estimates' mean when they
// agree, else the one nearer the expected place (hundredths from the
// profile's start).
static int NearestWindow(CTransistorInspector& o, int n, int w, int expected100)
{
    const WindowEstimates e = o.FindWindowEstimates(n, w);
    if (w < 2)
        return 0;
    if (e.apart)
        return std::abs(e.forward - expected100) <= std::abs(e.backward - expected100) ? e.forward
                                                                                       : e.backward;
    o.windowStrength = e.strength;
    return e.mean;
}

// Steps shared by both single-lead searches: the search box drawn and, with
// Proc2 101 and above, darkened below the expected lead's mean; the margin
// of the bands.
static int PrepareSingleLeadSearch(const CTransistorInspector& o, int x1, int y1, int x2, int y2,
                                   int ex, int ey)
{
    const int lX = o.type.leadLenX;
    const int lY = o.type.leadLenY;
    if (transistor_drawing())
    {
        display_set_colour(6);
        display_box(x1, y1, x2, y2);
    }
    if (o.type.proc[1] >= kDarkenFrom)
    {
        const int m = box_mean(ex - lX / 2, ey - lY / 2, ex + lX / 2, ey + lY / 2, vram);
        darken_below_threshold(x1, y1, x2, y2, m);
    }
    // The margin narrows a band so that it stays inside the lead. A lead length of 7 has a half of
    // 3, and 3 - 2 still leaves one pixel on either side of the centre; shorter leads get no
    // margin, since the band could shrink to nothing or turn inside out.
    int k = lX >= 7 && lY >= 7 ? 2 : 0;
    if (2 >= lX / 2 || 2 >= lY / 2)
        k = 0;
    return k;
}

static void DrawBand(const CTransistorInspector& o, int x1, int y1, int x2, int y2)
{
    if ((o.type.proc[0] & kDrawBandsBit) != 0 && transistor_drawing())
    {
        display_set_colour(4);
        display_box(x1, y1, x2, y2);
    }
}

// Slides a band across [from, to) and keeps the lead window found in the
// strongest band's profile; with the penalty bit a band far from the expected
// place loses strength in proportion to its distance.
template <typename ProfileBand>
static int StrongestBandPlace(CTransistorInspector& o, int from, int to, int expected, int span,
                              int windowLength, int lead, ProfileBand profileBand)
{
    int best = 0;
    int p = 0;
    for (int u = from; u < to; ++u)
    {
        // FindWindowIndex hands its strength back through this member, so it is cleared for each
        // band to keep the previous band's value from being scored again.
        o.windowStrength = 0;
        profileBand(u);
        const int place = o.FindWindowIndex(windowLength, lead);
        int strength = o.windowStrength;
        // A band 3 pixels from the expected place with a span of 40 loses 3 * 40 / 2 = 60.
        if ((o.type.proc[0] & kPenaltyBit) != 0)
            strength -= std::abs(u - expected) * span / 2;
        if (strength > best)
        {
            best = strength;
            p = place;
        }
    }
    return p;
}

// Works in three passes: rows slid down the box give a coarse x, a column band at that x gives y,
// and a row band at that y gives the final x. Each pass needs the place found by the one before.
// Results are offsets from x1 and y1; foundX keeps the coarse value, so the refined x is in
// foundX100 alone.
void CTransistorInspector::LocateSingleLeadRows(int x1, int y1, int x2, int y2, int ex, int ey)
{
    const int lX = type.leadLenX;
    const int lY = type.leadLenY;
    const int k = PrepareSingleLeadSearch(*this, x1, y1, x2, y2, ex, ey);
    const int t = (type.proc[0] & kBandThickBit) != 0 ? lY : 1;
    // The band's end is inclusive at u + t, so stopping the slide before y2 - t keeps it inside
    // the box.
    const int p = StrongestBandPlace(
        *this, y1, y2 - t, ey, y2 - y1, (x2 - x1) + 2 * lX, lX,
        [&](int u) { Profile(workB, measureImage, x1 - lX, u, x2 + lX, u + t, 0, false); });
    // The profile began one lead length left of the box, so that a lead at the border still fits
    // in it. Taking lX off makes the place relative to x1 again: index 35 with lX = 10 becomes 25.
    foundX = p - lX;
    const int cx1 = x1 + foundX - lX / 2 + k, cx2 = x1 + foundX + lX / 2 - k;
    DrawBand(*this, cx1, y1, cx2, y2);
    Profile(workB, measureImage, cx1, y1, cx2, y2, 0, true);
    // The expected place is passed in hundredths from y1, the same origin and unit as the window
    // estimates.
    foundY100 = NearestWindow(*this, y2 - y1, lY, 100 * (ey - y1));
    foundY = foundY100 / 100;
    const int ry1 = y1 + foundY - lY / 2 + k, ry2 = y1 + foundY + lY / 2 - k;
    DrawBand(*this, x1, ry1, x2, ry2);
    Profile(workB, measureImage, x1, ry1, x2, ry2, 0, false);
    foundX100 = NearestWindow(*this, x2 - x1, lX, 100 * (ex - x1));
}

// The same three passes with the axes exchanged: sliding columns give a coarse y, then x is
// measured, then y again. Here it is foundY that keeps the coarse value, while foundY100 holds the
// refined one.
void CTransistorInspector::LocateSingleLeadColumns(int x1, int y1, int x2, int y2, int ex, int ey)
{
    const int lX = type.leadLenX;
    const int lY = type.leadLenY;
    const int k = PrepareSingleLeadSearch(*this, x1, y1, x2, y2, ex, ey);
    const int t = (type.proc[0] & kBandThickBit) != 0 ? lX : 1;
    const int p = StrongestBandPlace(
        *this, x1, x2 - t, ex, x2 - x1, (y2 - y1) + 2 * lY, lY,
        [&](int u) { Profile(workB, measureImage, u, y1 - lY, u + t, y2 + lY, 0, true); });
    foundY = p - lY;
    const int ry1 = y1 + foundY - lY / 2 + k, ry2 = y1 + foundY + lY / 2 - k;
    DrawBand(*this, x1, ry1, x2, ry2);
    Profile(workB, measureImage, x1, ry1, x2, ry2, 0, false);
    foundX100 = NearestWindow(*this, x2 - x1, lX, 100 * (ex - x1));
    foundX = foundX100 / 100;
    const int cx1 = x1 + foundX - lX / 2 + k, cx2 = x1 + foundX + lX / 2 - k;
    DrawBand(*this, cx1, y1, cx2, y2);
    Profile(workB, measureImage, cx1, y1, cx2, y2, 0, true);
    foundY100 = NearestWindow(*this, y2 - y1, lY, 100 * (ey - y1));
}

// Gives each lead its own search area around the box centre and runs a single-lead search there.
// The three places are found independently, so the distances between the leads may differ from the
// nominal ones. An orientation other than 0, 90, 180 or 270 returns with the leads unchanged.
void CTransistorInspector::LocateInQuadrants()
{
    measureImage = vram;
    // The split trims the area of lead 3 on both sides. A width of 200 with q = 4 loses 50 at
    // either end; q must be above 2, as halves would leave nothing between them.
    const int q = type.proc[1] >= 3 && type.proc[1] <= 99 ? type.proc[1] : 4;
    const int wq = width / q;
    const int hq = height / q;
    const int bx = type.BX() / 2;
    const int by = type.BY() / 2;
    const int cx = centreX, cy = centreY;
    const int x1 = box[0], y1 = box[1], x2 = box[2], y2 = box[3];
    struct Search
    {
        // The corners as x1, y1, x2, y2. Below, ex and ey are the expected lead centre in image
        // coordinates, and lead is the zero-based slot the result goes to, which is not the same
        // as the position in this array.
        std::array<int, 4> area;
        int ex, ey, lead;
    };
    std::array<Search, 3> searches{};
    switch (orientation)
    {
    case 0:
        searches = {{{{x1, cy, cx, y2}, cx - bx, cy + by, 0},
                     {{cx, cy, x2, y2}, cx + bx, cy + by, 1},
                     {{x1 + wq, y1, x2 - wq, cy}, cx, cy - by, 2}}};
        break;
    case 90:
        searches = {{{{cx, cy, x2, y2}, cx + bx, cy + by, 1},
                     {{cx, y1, x2, cy}, cx + bx, cy - by, 0},
                     {{x1, y1 + hq, cx, y2 - hq}, cx - bx, cy, 2}}};
        break;
    case 180:
        searches = {{{{x1, y1, cx, cy}, cx - bx, cy - by, 0},
                     {{cx, y1, x2, cy}, cx + bx, cy - by, 1},
                     {{x1 + wq, cy, x2 - wq, y2}, cx, cy + by, 2}}};
        break;
    case 270:
        searches = {{{{x1, cy, cx, y2}, cx - bx, cy + by, 1},
                     {{x1, y1, cx, cy}, cx - bx, cy - by, 0},
                     {{cx, y1 + hq, x2, y2 - hq}, cx + bx, cy, 2}}};
        break;
    default:
        return;
    }
    const bool rows = !transistor_orientation_across(orientation);
    for (const Search& s : searches)
    {
        const auto& a = s.area;
        if (rows)
            LocateSingleLeadRows(a[0], a[1], a[2], a[3], s.ex, s.ey);
        else
            LocateSingleLeadColumns(a[0], a[1], a[2], a[3], s.ex, s.ey);
        // The found place is relative to this search's area, so the area's corner is added in
        // hundredths. It must be stored before the next pass overwrites foundX100 and foundY100.
        LeadX(leads100, s.lead) = 100 * a[0] + foundX100;
        LeadY(leads100, s.lead) = 100 * a[1] + foundY100;
    }
    for (std::size_t i = 0; i < leads.size(); ++i)
        leads[i] = leads100[i] / 100;
    pads = leads;
    if (!PinPadPresence(leads, true))
        R()[kResultPresence] = PresenceScore(leads);
    StoreOffsetsAndSkew(0);
    if (transistor_drawing())
    {
        display_set_colour(1);
        DrawLeads();
        DrawPads();
    }
    // Runs last because it replaces whatever presence score was written before it.
    if ((type.proc[0] & kOverlapBit) != 0)
        R()[kResultPresence] = TriangleOverlapScore(x1, y1);
}

// Moves the three leads as one rigid template. The first scan tries x shifts to find the common y
// shift, the second tries rows around that y to find the common x shift. Since one dx and one dy
// apply to all three leads, the nominal spacing is kept exactly.
void CTransistorInspector::LocateByTemplateScan()
{
    const int lX = type.leadLenX;
    const int lY = type.leadLenY;
    const int BX = type.BX(), BY = type.BY();
    const int x1 = box[0], y1 = box[1];
    // Reference points of lead 3, lead 1, lead 2.
    std::array<std::array<int, 2>, 3> ref{};
    switch (orientation)
    {
    case 0:
        ref = {{{x1 + BX / 2, y1}, {x1, y1 + BY}, {x1 + BX, y1 + BY}}};
        break;
    case 90:
        ref = {{{x1, y1 + BY / 2}, {x1 + BX, y1}, {x1 + BX, y1 + BY}}};
        break;
    case 180:
        ref = {{{x1 + BX / 2, y1 + BY}, {x1, y1}, {x1 + BX, y1}}};
        break;
    case 270:
        ref = {{{x1 + BX, y1 + BY / 2}, {x1, y1}, {x1, y1 + BY}}};
        break;
    default:
        return;
    }
    measureImage = vram;
    if ((type.proc[0] & kPenaltyBit) != 0)
    {
        local_threshold_image(box[0], box[1], box[2], box[3], vram, gram, 0, 0, lX - 2, lY - 2, 0);
        // measureImage still points at gram after the return, so later measurements through it use
        // the thresholded image too.
        measureImage = gram;
    }
    // The three profiles side by side, combined as lead 3 twice and the
    // other two once each over the first n entries.
    const auto combine = [&](int stride, int n)
    {
        for (int j = 0; j < n; ++j)
            workB[static_cast<std::size_t>(j)] = 2 * workB[static_cast<std::size_t>(j)] +
                                                 workB[static_cast<std::size_t>(stride + j)] +
                                                 workB[static_cast<std::size_t>(2 * stride + j)];
    };
    int best = 0;
    int dy = 0;
    const int halfH = height / 2;
    // Only the y of the strongest column strip is kept; the shift i that produced it is dropped,
    // as the second scan measures x itself.
    for (int i = 0; i < width - lX; ++i)
    {
        for (int r = 0; r < 3; ++r)
            Profile(workB, measureImage, ref[r][0] + i, ref[r][1], ref[r][0] + i + lX,
                    ref[r][1] + halfH, r * height, true);
        combine(height, halfH);
        windowStrength = 0;
        const int place = FindWindow(halfH, lY, 0);
        if (windowStrength > best)
        {
            best = windowStrength;
            dy = place;
        }
    }
    // The strengths of the two scans are not compared with each other, so the best value starts
    // again from 0.
    best = 0;
    int dx = 0;
    const int halfW = width / 2;
    // dy is in hundredths while rows are whole pixels. With dy = 1230 and lY = 8 the scan covers j
    // = 4 to 19.
    for (int j = dy / 100 - lY; j < dy / 100 + lY; ++j)
    {
        for (int r = 0; r < 3; ++r)
            Profile(workB, measureImage, ref[r][0], ref[r][1] + j, ref[r][0] + halfW,
                    ref[r][1] + j + lY, r * width, false);
        combine(width, halfW);
        windowStrength = 0;
        const int place = FindWindow(halfW, lX, 0);
        if (windowStrength > best)
        {
            best = windowStrength;
            dx = place;
        }
    }
    // ref holds lead 3 first; the LeadSet lead 1, lead 2, lead 3.
    for (int r = 0; r < 3; ++r)
    {
        const int lead = r == 0 ? 2 : r - 1;
        LeadX(leads100, lead) = 100 * ref[r][0] + dx;
        LeadY(leads100, lead) = 100 * ref[r][1] + dy;
    }
    for (std::size_t i = 0; i < leads.size(); ++i)
        leads[i] = leads100[i] / 100;
    pads = leads;
    if (!PinPadPresence(leads, true))
        R()[kResultPresence] = FrameContrastScore(leads);
    StoreOffsetsAndSkew(0);
    if (transistor_drawing())
    {
        DrawLeads();
        DrawPads();
    }
    if ((type.proc[0] & kOverlapBit) != 0)
        R()[kResultPresence] = TriangleOverlapScore(x1, y1);
}

// Finds one edge per lead along the lead's length, turns the edges into candidate positions for
// the whole set, refines each candidate across the length and keeps the one with the best
// contrast. Needs leads to hold the nominal positions on entry; on return leads and leads100 hold
// the winner, and its score is the result.
int CTransistorInspector::LocateByEdges()
{
    const int a = type.padLenX / 2;
    const int b = type.padLenY / 2;
    const int lX = type.leadLenX;
    const int lY = type.leadLenY;
    const bool across = transistor_orientation_across(orientation);
    // Leads 1 and 2 rise toward the body's far side at 0 and 90 degrees and
    // fall at 180 and 270; lead 3 the other way.
    const bool pairRises = orientation == 0 || orientation == 90;
    const LeadSet nominal = leads;
    std::array<int, 3> e{};
    for (int i = 0; i < 3; ++i)
    {
        const int lx = LeadX(nominal, i), ly = LeadY(nominal, i);
        const bool rising = (i < 2) == pairRises;
        const int direction = across ? 0 : 1;
        const int edge = rising ? FindRisingEdge(lx - a, ly - b, lx + a, ly + b, direction,
                                                 measureImage, 0, 0, kEdgeThreshold)
                                : FindFallingEdge(lx - a, ly - b, lx + a, ly + b, direction,
                                                  measureImage, 0, 0, kEdgeThreshold);
        // An edge is one end of the lead, so the centre lies half a lead further on for a rising
        // edge and half a lead back for a falling one. With lx = 100, a = 10, lX = 8 and edge 6,
        // the edge is at 96 and the centre at 100 or 92.
        if (across)
            e[static_cast<std::size_t>(i)] =
                rising ? edge + lX / 2 + lx - a : edge + lx - lX / 2 - a;
        else
            e[static_cast<std::size_t>(i)] =
                rising ? edge + lY / 2 + ly - b : edge + ly - lY / 2 - b;
    }
    const int S = across ? type.BX() : type.BY();
    // Lead 3 lies S toward the lower coordinate at 0 and 90 degrees.
    const int toward3 = pairRises ? -S : S;
    const auto candidate = [&](int c1, int c2, int c3)
    {
        LeadSet s = nominal;
        for (int i = 0; i < 3; ++i)
        {
            const int c = i == 0 ? c1 : i == 1 ? c2 : c3;
            if (across)
                LeadX(s, i) = c;
            else
                LeadY(s, i) = c;
        }
        return s;
    };
    // Without the bit, each candidate trusts one lead's edge and derives the other two from the
    // nominal spacing. With S = 40 at 0 degrees and edges giving 100, 103 and 58, the sets are
    // 100, 100, 60, then 103, 103, 63, then 98, 98, 58. With the bit, each lead keeps its own
    // value.
    std::vector<LeadSet> candidates;
    if ((type.proc[1] & kCombinedOnlyBit) != 0)
        candidates = {candidate(e[0], e[1], e[2])};
    else
        candidates = {candidate(e[0], e[0], e[0] + toward3), candidate(e[1], e[1], e[1] + toward3),
                      candidate(e[2] - toward3, e[2] - toward3, e[2])};
    // A candidate must score above -500; otherwise the leads and leads100 saved here from before
    // the loop are put back.
    int best = -500;
    LeadSet bestLeads = leads;
    LeadSet best100 = leads100;
    for (const LeadSet& c : candidates)
    {
        LeadSet refined{};
        RefineTemplateAcross(3, c, refined);
        const int score = LeadContrastScore(refined);
        if (score > best)
        {
            best = score;
            bestLeads = refined;
            // Each refinement writes leads100 anew, so the winner's hundredths have to be copied
            // before the next candidate is tried.
            best100 = leads100;
        }
    }
    leads = bestLeads;
    leads100 = best100;
    return best;
}

// Shifts all three leads by one common amount across their length, y at 90 and 270 degrees and x
// at 0 and 180. f widens the bands along the lead: f = 3 and lX = 8 give a half-width of 3 * 4 / 2
// = 6. With f at 0 or below, out is left untouched. Also rewrites leads100.
void CTransistorInspector::RefineTemplateAcross(int f, const LeadSet& in, LeadSet& out)
{
    if (f <= 0)
        return;
    // A copy, so that the caller may pass the same set as in and out.
    const LeadSet input = in;
    const int lX = type.leadLenX;
    const int lY = type.leadLenY;
    const int PX = type.padLenX;
    const int PY = type.padLenY;
    const bool across = transistor_orientation_across(orientation);
    int dx = 0;
    int dy = 0;
    std::array<std::array<int, 4>, 3> bands{};
    for (int i = 0; i < 3; ++i)
    {
        const int lx = LeadX(input, i), ly = LeadY(input, i);
        const int hw = across ? f * (lX / 2) / 2 : PX / 2;
        const int hh = across ? PY / 2 : f * (lY / 2) / 2;
        bands[static_cast<std::size_t>(i)] = {lx - hw, ly - hh, lx + hw, ly + hh};
    }
    const int n = across ? PY : PX;
    // A band with an even n has n + 1 samples, one of which falls into the next band's slot.
    // Filling in ascending order lets the next profile overwrite it.
    for (int i = 0; i < 3; ++i)
    {
        const auto& band = bands[static_cast<std::size_t>(i)];
        Profile(workB, measureImage, band[0], band[1], band[2], band[3], i * n, across);
    }
    for (int j = 0; j < n; ++j)
    {
        const auto k = static_cast<std::size_t>(j);
        const auto n1 = static_cast<std::size_t>(n);
        // Across the rows at 0 and 180 degrees lead 3's band does not count.
        workB[k] =
            across ? workB[k] + workB[n1 + k] + workB[2 * n1 + k] : workB[k] + 2 * workB[n1 + k];
    }
    // The band is centred on the given lead, so a window in the middle means no shift. With PY =
    // 20, a window at 1130 gives 1130 - 1000 = 130, or 1.3 pixels down.
    if (across)
        dy = FindWindow(n, lY, 0) - (PY / 2) * 100;
    else
        dx = FindWindow(n, lX, 0) - (PX / 2) * 100;
    if ((type.proc[0] & kPenaltyBit) != 0 && transistor_drawing())
    {
        display_set_colour(6);
        for (const auto& band : bands)
            display_box(band[0], band[1], band[2], band[3]);
    }
    for (int i = 0; i < 3; ++i)
    {
        LeadX(leads100, i) = 100 * LeadX(input, i) + dx;
        LeadY(leads100, i) = 100 * LeadY(input, i) + dy;
    }
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = leads100[i] / 100;
}

// Common worker of the four refinements below: measures a band around each given lead and moves
// the leads along one axis only. With common set they share one shift, otherwise each gets its
// own; onlyLead from 0 to 2 restricts the work to that lead, and -1 means all three. hx or hy is
// the reach of the search on either side of the lead, depending on the axis.
void CTransistorInspector::RefineLeads(bool alongLength, int f, bool common, const LeadSet& in,
                                       LeadSet& out, int hx, int hy, const unsigned char* image,
                                       bool draw, int onlyLead)
{
    const LeadSet input = in;
    const int lX = type.leadLenX;
    const int lY = type.leadLenY;
    const bool across = transistor_orientation_across(orientation);
    // Along the length the leads move in x at 90 and 270 degrees, in y at 0
    // and 180; across it the other way.
    const bool movesX = alongLength == across;
    const int halfW = movesX ? hx : f * (lX / 2);
    const int halfH = movesX ? f * (lY / 2) : hy;
    const int n = movesX ? 2 * hx : 2 * hy;
    const int w = movesX ? lX : lY;
    // The estimate nearer the body: leads 1 and 2 take the forward one at 0
    // and 90 degrees, lead 3 the backward one; the reverse at 180 and 270.
    const auto selector = [&](int lead)
    {
        if (!alongLength)
            return 0;
        // A single lead's choice depends on the orientation alone, not on which lead it is.
        if (onlyLead >= 0)
            return across ? 0 : orientation == 0 ? 1 : 2;
        const bool forward = (lead < 2) == (orientation == 0 || orientation == 90);
        return forward ? 1 : 2;
    };
    const auto move = [&](int lead, int result)
    {
        // With hx = 15 the band's middle is 1500, so a window at 1620 is a shift of 120 and a lead
        // at x = 200 goes to 20120. Only the moving axis of leads100 is written, so a value
        // refined earlier on the other axis survives.
        const int shift = result - (movesX ? hx : hy) * 100;
        if (movesX)
            LeadX(leads100, lead) = 100 * LeadX(input, lead) + shift;
        else
            LeadY(leads100, lead) = 100 * LeadY(input, lead) + shift;
    };
    const auto band = [&](int lead, int index)
    {
        const int lx = LeadX(input, lead), ly = LeadY(input, lead);
        if (draw && transistor_drawing())
        {
            display_set_colour(6);
            display_box(lx - halfW, ly - halfH, lx + halfW, ly + halfH);
        }
        Profile(workB, image, lx - halfW, ly - halfH, lx + halfW, ly + halfH, index, !movesX);
    };
    if (onlyLead >= 0)
    {
        band(onlyLead, 0);
        move(onlyLead, FindWindow(n, w, selector(onlyLead)));
    }
    else if (common)
    {
        for (int i = 0; i < 3; ++i)
            band(i, i * n);
        // The sum strengthens what the three bands share, and its single window moves the leads
        // together without changing their spacing.
        for (int j = 0; j < n; ++j)
        {
            const auto k = static_cast<std::size_t>(j);
            const auto n1 = static_cast<std::size_t>(n);
            workB[k] = workB[k] + workB[n1 + k] + workB[2 * n1 + k];
        }
        const int result = FindWindow(n, w, 0);
        for (int i = 0; i < 3; ++i)
            move(i, result);
    }
    else
        for (int i = 0; i < 3; ++i)
        {
            // Every band goes to index 0, so its window must be searched before the next lead's
            // profile replaces it.
            band(i, 0);
            move(i, FindWindow(n, w, selector(i)));
        }
    // Starting from the input keeps the fixed axis, and any lead that is not refined, at the
    // position given.
    out = input;
    for (int i = 0; i < 3; ++i)
    {
        if (onlyLead >= 0 && i != onlyLead)
            continue;
        if (movesX)
            LeadX(out, i) = LeadX(leads100, i) / 100;
        else
            LeadY(out, i) = LeadY(leads100, i) / 100;
    }
}

void CTransistorInspector::RefineLeadsAlong(int f, bool common, const LeadSet& in, LeadSet& out,
                                            int hx, int hy, const unsigned char* image, bool draw)
{
    RefineLeads(true, f, common, in, out, hx, hy, image, draw, -1);
}

void CTransistorInspector::RefineLeadsAcross(int f, bool common, const LeadSet& in, LeadSet& out,
                                             int hx, int hy, const unsigned char* image, bool draw)
{
    RefineLeads(false, f, common, in, out, hx, hy, image, draw, -1);
}

// The clamp keeps lead at a valid index; a negative value would otherwise select the branch that
// refines all three leads.
void CTransistorInspector::RefineOneLeadAlong(int lead, int f, const LeadSet& in, LeadSet& out,
                                              int hx, int hy, const unsigned char* image)
{
    RefineLeads(true, f, false, in, out, hx, hy, image, false, std::clamp(lead, 0, 2));
}

void CTransistorInspector::RefineOneLeadAcross(int lead, int f, const LeadSet& in, LeadSet& out,
                                               int hx, int hy, const unsigned char* image)
{
    RefineLeads(false, f, false, in, out, hx, hy, image, false, std::clamp(lead, 0, 2));
}
