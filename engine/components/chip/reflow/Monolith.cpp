/*
 * Locates a one-piece chip body in its box, writes its offsets and skew, and returns a presence
 * score. The body centre found first places the sample boxes and the grey profiles. The score then
 * comes from one of three ways: the lines classifier on a profile of the whole box, the ends
 * against the middle for types beginning with 'r', or the darkest point around the middle for
 * other types. Offsets and skew are written before the way is chosen, so they stand even when the
 * presence is 0. Positions inside a profile count from its start and need lineStart or the box
 * edge to become image positions.
 */
#include "engine/components/chip/reflow/Monolith.h"

#include "engine/components/chip/measures/BoxStatistics.h"
#include "engine/components/chip/measures/ChipBody.h"
#include "engine/components/chip/vectors/ChipLinesVector.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/frame/log/Logger.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/analysis/ClippedRulers.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/offsets/SkewCorrections.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

constexpr kyv::log::Logger kMonolithLog("inspection", LOG_LEVEL_GENERAL);

// Bit 0x02 of CAMDATA 1 has two uses: it keeps the measured ends for the offsets and skew and, for
// resistors with neither zone score bit set, also selects the corner score.
constexpr int kEndsBit = 0x02;         // CAMDATA 1: the ends across are measured
constexpr int kZoneScoreBit = 0x04;    // CAMDATA 1: ends less the mean of the middles
constexpr int kZoneMaxScoreBit = 0x08; // CAMDATA 1: ends less the brighter middle
constexpr int kCornerScoreBit = 0x02;  // CAMDATA 1: corner boxes against the centre box
constexpr int kPeakTestBit = 0x01;     // CAMDATA 2
constexpr int kEndZoneBit = 0x02;      // CAMDATA 2
constexpr int kSmoothBit = 0x08;       // CAMDATA 2
constexpr int kStrengthBit = 0x01;     // CAMDATA 4
constexpr int kClassifierModes = 3;    // BODY value 6 above it: the lines vector
constexpr int kVectorOnlyMode = 6;
constexpr int kDarkBodyResult = 19;
constexpr int kMaximumMinimumLevel = 160;

// A zone percentage inside its range, else its default.
int Percent(int value, int low, int high, int fallback)
{
    // A value out of range is replaced, not clamped: for 10 to 30 with a default of 20, both an
    // unset 0 and a 35 give 20.
    return value >= low && value <= high ? value : fallback;
}

// Half-open range of profile samples: end is one past the last, so end - start is the count.
struct Zone
{
    int start = 0;
    int end = 0;
};

// The sum of profile[zone] and its count, the zone held to the profile.
long long ZoneSum(const std::vector<int>& profile, Zone zone, int* count)
{
    const int n = static_cast<int>(profile.size());
    // Holding the end to at least the start gives an inverted or outlying zone a count and sum of
    // 0.
    zone.start = std::clamp(zone.start, 0, n);
    zone.end = std::clamp(zone.end, zone.start, n);
    long long sum = 0;
    for (int i = zone.start; i < zone.end; ++i)
        sum += profile[static_cast<std::size_t>(i)];
    *count = zone.end - zone.start;
    return sum;
}

// The mean of profile[zone] (count at least 1).
int ZoneMean(const std::vector<int>& profile, Zone zone, int* count)
{
    return static_cast<int>(ZoneSum(profile, zone, count) / std::max(*count, 1));
}

// The body's geometry as the measurement sees it: along the chip axis.
struct MonolithBody
{
    bool wide;     // axis along x
    int f, g;      // body centre, pixels
    int n;         // body length along the axis
    int across;    // body length across it
    int lineStart; // where the body profile starts along the axis (image)
};

// Zones count from the body's start, so lineStart brings them back into the image. An empty zone
// draws nothing.
void MarkZone(const MonolithBody& b, Zone zone, int colour)
{
    if (get_fast_flag() != 0 || zone.end <= zone.start)
        return;
    display_set_colour(colour);
    const int a = b.lineStart + zone.start;
    const int e = b.lineStart + zone.end - 1;
    if (b.wide)
        display_line(a, b.g, e, b.g);
    else
        display_line(b.f, a, b.f, e);
}

struct BoxMeans
{
    int centreMean = 0, centreSigma = 0;
    int cornerA = 0, cornerB = 0;
};

BoxMeans MeasureBoxes(int f, int g, int lx, int ly, int leadX, int leadY, bool wide, int dsp)
{
    BoxMeans m;
    // The centre box is the middle third of the length over the full width: a wide body of 60 by
    // 30 reaches 10 and 15 pixels either side of the centre.
    const int hx = wide ? lx / 6 : lx / 2;
    const int hy = wide ? ly / 2 : ly / 6;
    if (dsp != 0)
        box_mean_sigma(f - hx, g - hy, f + hx, g + hy, &m.centreMean, &m.centreSigma);
    else
        box_mean_sigma_plain(f - hx, g - hy, f + hx, g + hy, &m.centreMean, &m.centreSigma);
    int sigma = 0;
    // Two lead-sized boxes at diagonally opposite corners: with lx 60 and leadX 10 they span f -
    // 30 to f - 20 and f + 20 to f + 30.
    box_mean_sigma(f - lx / 2, g - ly / 2, f - (lx - 2 * leadX) / 2, g - (ly - 2 * leadY) / 2,
                   &m.cornerA, &sigma);
    box_mean_sigma(f + (lx - 2 * leadX) / 2, g + (ly - 2 * leadY) / 2, f + lx / 2, g + ly / 2,
                   &m.cornerB, &sigma);
    return m;
}

// The classifier path: the lines vector of the profile along the whole box
// through the body, over the body's section.
int ClassifierPresence(const std::string& type, int x1, int y1, int x2, int y2,
                       const MonolithBody& b, const CurTypeGeometry& g)
{
    const int size = b.wide ? x2 - x1 : y2 - y1;
    if (size < 1)
        return 0;
    std::vector<int> profile(static_cast<std::size_t>(size), 0);
    // Half as many lines as the body is wide, taken two apart, still span its width: 30 pixels
    // need 15 lines.
    const int band = b.across / 2;
    if (b.wide)
        get_h_ruler_clipped(x1, b.g, size, profile.data(), 1, 2, std::max(band, 1));
    else
        get_v_ruler_clipped(b.f, y1, size, profile.data(), 1, 2, std::max(band, 1));
    // Suppression comes before the smoothing, which would otherwise spread the end zones into
    // their neighbours. Its reach is the free room at one end less 3: a search width of 100 and a
    // body of 60 give 17.
    if ((g.camdata[1] & kEndZoneBit) != 0)
    {
        const int search = b.wide ? g.searchWidth : g.searchHeight;
        const int leadAcross = b.wide ? g.leads[1] : g.leads[0];
        suppress_chip_profile_end_zones(type, x1, y1, x2, y2, leadAcross, (search - b.n) / 2 - 3,
                                        profile, !b.wide);
    }
    if ((g.camdata[1] & kSmoothBit) != 0)
        smooth3_twice(profile.data(), size);
    const int origin = b.wide ? x1 : y1;
    const int centre = b.wide ? b.f : b.g;
    // The section is the body with four samples more at either end: a box from 100, a centre of
    // 150 and a body of 60 give start 16 and length 68. The clamp and the minimum keep it inside
    // the profile when the body lies near the box edge.
    const int start = std::clamp(centre - b.n / 2 - origin - 4, 0, size);
    const int length = std::min(b.n + 8, size - start);
    // A level above 160 turns the minimum off and is not capped.
    const int minimumLevel = g.numPins[2] > kMaximumMinimumLevel ? 0 : g.numPins[2];
    // The chip inspection's first intensity-calibration value is not asked
    // here: the monolith path has none of its own.
    const ChipLinesContext context{minimumLevel, g.bodyFlags, 0};
    const std::string& name = scan_context().road.component.name;
    return chip_lines_vector(profile.data(), size, start, length, origin, b.wide ? y1 : x1,
                             b.wide ? y2 : x2, b.wide, name, type, b.n, b.across, size, context);
}

struct ResistorScore
{
    int score = 0;
    int middleMean = 0; // Om
};

ResistorScore ScoreResistor(const std::vector<int>& p, const MonolithBody& b,
                            const CurTypeGeometry& g, const BoxMeans& m)
{
    const int n = b.n;
    const int e = Percent(g.camdata[2], 10, 30, 20);
    const int mid = Percent(g.camdata[3], 10, 30, 20);
    const int gap = Percent(g.pads[4], 0, 10, 0);
    int ends = 0, middle1 = 0, middle2 = 0;
    int endCount = 0, count1 = 0, count2 = 0;
    if ((g.camdata[0] & (kZoneScoreBit | kZoneMaxScoreBit)) != 0)
    {
        // With n 50, e 20, mid 20 and gap 5 the ends are samples 0 to 10 and 40 to 50, and the
        // middles 12 to 22 and 27 to 37. The gap keeps the transition between end and middle out
        // of both.
        const Zone first{0, n * e / 100};
        const Zone last{(100 - e) * n / 100, n};
        int c1 = 0, c2 = 0;
        const long long sum = ZoneSum(p, first, &c1) + ZoneSum(p, last, &c2);
        endCount = c1 + c2;
        // One mean over the samples of both ends together, so rounding that makes one zone longer
        // does not skew it.
        ends = static_cast<int>(sum / std::max(endCount, 1));
        const Zone z1{(e + gap) * n / 100, (e + gap + mid) * n / 100};
        const Zone z2{(100 - gap - mid - e) * n / 100, (100 - gap - e) * n / 100};
        middle1 = ZoneMean(p, z1, &count1);
        middle2 = ZoneMean(p, z2, &count2);
        MarkZone(b, first, 1);
        MarkZone(b, last, 1);
        MarkZone(b, z1, 4);
        MarkZone(b, z2, 4);
    }
    // The outer fifths against the two fifths about the centre. This runs whichever score is
    // chosen, because om is also returned for the log.
    const int k = n / 5;
    int c = 0, c2 = 0;
    const long long outer = ZoneSum(p, {0, k}, &c) + ZoneSum(p, {n - k, n}, &c2);
    const int lm = static_cast<int>(outer / std::max(2 * k, 1));
    const int om = ZoneMean(p, {n / 2 - k, n / 2 + k}, &c);
    ResistorScore r{0, om};
    // The order is the rank when several bits are set: 0x04, then 0x08, then 0x02, else the plain
    // comparison. The brighter middle is the stricter choice, since one bright side lowers the
    // score. The corner score is the corners' mean less the centre's mean and one sigma: corners
    // of 120 and 100 against 60 and 10 give 40.
    if ((g.camdata[0] & kZoneScoreBit) != 0)
        r.score = ends - (middle1 + middle2) / 2;
    else if ((g.camdata[0] & kZoneMaxScoreBit) != 0)
        r.score = ends - std::max(middle1, middle2);
    else if ((g.camdata[0] & kCornerScoreBit) != 0)
        r.score = (m.cornerA + m.cornerB - 2 * (m.centreMean + m.centreSigma)) / 2;
    else
        r.score = lm - om;
    kMonolithLog.Line("locate_monolith",
                      "pres blen= %2d, Score= %3d, Lm=%4d BM=%3d %3d, LLN= %2d BLN= %2d %2d", n,
                      r.score, ends, middle1, middle2, endCount, count1, count2);
    return r;
}

struct CapacitorScore
{
    int score = 0;
    int peak = -1; // the peak's position, -1 when no peak search ran
    bool badPeak = false;
};

// Needs at least one sample, which the caller ensures by testing the body length. The profile is
// smoothed in place, so the caller's copy is changed on return.
CapacitorScore ScoreCapacitor(std::vector<int>& p, int x2, int y1, int y2, const CurTypeGeometry& g,
                              AlgResults& results)
{
    const int n = static_cast<int>(p.size());
    CapacitorScore c;
    int count = 0;
    // Has to be taken before the smoothing, which replaces the greys in p by sums nine times as
    // large.
    const int midMean = ZoneMean(p, {n / 3, 2 * n / 3}, &count);
    smooth3_sum_twice(p.data(), n);
    // The seed gives a value even for a single sample, where the loop is empty. For n 60 the loop
    // covers 10 to 49, leaving the outer sixths with the bright ends out.
    int darkest = p[static_cast<std::size_t>(n / 4)];
    for (int i = n / 6; i < 5 * n / 6; ++i)
        darkest = std::min(darkest, p[static_cast<std::size_t>(i)]);
    // Two passes of three-sample sums scale the greys by nine; dividing makes the score comparable
    // with the presence limit.
    c.score = darkest / 9;
    int thresh2 = 0;
    get_cur_dev_thresh_set1(nullptr, &thresh2, nullptr, nullptr, nullptr);
    // A threshold of 10 or less turns the dark-body test off. The result is set to 1 but not
    // cleared here, so an earlier value stays.
    if (thresh2 > 10)
    {
        char text[32];
        std::snprintf(text, sizeof text, "BM %d", midMean);
        display_set_colour(2);
        dsp_str(text, x2, (y1 + y2) / 2);
        if (midMean < thresh2)
            results[kDarkBodyResult] = 1;
    }
    const int limit = g.presenceLimit;
    // Only borderline scores are searched for a peak, from the limit to just under a quarter above
    // it: 40 to 49 for a limit of 40. With the test bit set, a brightest sample in the middle half
    // marks the part as bad, for n 60 at positions 16 to 45.
    if (c.score >= limit && c.score < limit + limit / 4)
    {
        c.peak = max_index(p.data(), n);
        if ((g.camdata[1] & kPeakTestBit) != 0 && c.peak > n / 4 && c.peak <= 3 * n / 4)
            c.badPeak = true;
    }
    return c;
}

} // namespace

int locate_monolith(const std::string& type, int x1, int y1, int x2, int y2, AlgResults& results,
                    int dsp)
{
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const int lx = chip_type_length(g.bodyLengthX);
    const int ly = chip_type_length(g.bodyLengthY);
    const int leadX = chip_type_length(g.leads[0]);
    const int leadY = chip_type_length(g.leads[1]);

    // 1: the body.
    int x100 = 0, y100 = 0, end1 = 0, end2 = 0;
    const int strength = locate_chip_body(x1, y1, x2, y2, lx, ly, &x100, &y100, dsp, &end1, &end2);
    // Zero also stands for ends not measured, so clearing both skips the separate end offsets and
    // the skew below.
    if ((g.camdata[0] & kEndsBit) == 0)
        end1 = end2 = 0;
    const int f = x100 / 100;
    const int gy = y100 / 100;
    display_set_colour(4);
    results[kResultSkew] = 0;

    // 2, 3: statistics, offsets, skew and the profile along the body.
    const bool wide = y2 - y1 < x2 - x1;
    const BoxMeans m = MeasureBoxes(f, gy, lx, ly, leadX, leadY, wide, dsp);
    const int alongCentre = wide ? 50 * (x1 + x2) : 50 * (y1 + y2);
    const int acrossCentre = wide ? 50 * (y1 + y2) : 50 * (x1 + x2);
    // Box centre less body centre, both in hundredths of a pixel. Both end offsets start with the
    // same value and differ only once the ends have been measured.
    results[kResultAcrossOffset] = alongCentre - (wide ? x100 : y100);
    results[kResultEndOffset1] = results[kResultEndOffset2] = acrossCentre - (wide ? y100 : x100);
    if (end1 != 0)
    {
        results[kResultEndOffset1] = acrossCentre - end1;
        results[kResultEndOffset2] = acrossCentre - end2;
        const int d = wide ? results[kResultEndOffset2] - results[kResultEndOffset1]
                           : results[kResultEndOffset1] - results[kResultEndOffset2];
        results[kResultSkew] = static_cast<int>(atan2_degrees(d, 100.0 * (wide ? lx : ly)));
    }
    MonolithBody b{wide, f, gy, wide ? lx : ly, wide ? ly : lx, wide ? f - lx / 2 : gy - ly / 2};
    // Flag values 4, 5 and those from 7 up take the classifier in both orientations, 6 only with a
    // wide box.
    const bool classifierPath =
        g.bodyFlags > kClassifierModes && (wide || g.bodyFlags != kVectorOnlyMode);
    if (classifierPath)
    {
        const int presence = ClassifierPresence(type, x1, y1, x2, y2, b, g);
        results[kResultPresence] = presence;
        return presence;
    }
    std::vector<int> p(static_cast<std::size_t>(b.n), 0);
    if (b.n > 0)
    {
        if (wide)
            get_h_ruler_clipped(b.lineStart, gy, b.n, p.data(), 1, 1, std::max(ly, 1));
        else
            get_v_ruler_clipped(f, b.lineStart, b.n, p.data(), 1, 1, std::max(lx, 1));
    }

    // 4, 5: the score.
    int score = 0;
    int logged = 0;
    // Serves the log line alone; the limit stands in when no peak was searched.
    int position = g.presenceLimit;
    if (!type.empty() && type[0] == 'r')
    {
        const ResistorScore r = ScoreResistor(p, b, g, m);
        score = r.score;
        logged = r.middleMean;
    }
    else if (b.n > 0)
    {
        const CapacitorScore c = ScoreCapacitor(p, x2, y1, y2, g, results);
        // Leaves before the choice at the end, so a bad peak gives 0 even when the strength is
        // asked for.
        if (c.badPeak)
        {
            display_set_colour(6);
            dsp_str("Bad Peak", x2, y2);
            kMonolithLog.Line("locate_monolith", "Type %s: bright peak at %d of %d, returning 0",
                              type.c_str(), c.peak, b.n);
            return 0;
        }
        score = c.score;
        logged = c.score;
        if (c.peak >= 0)
            position = c.peak;
    }
    else
        kMonolithLog.Line("locate_monolith", "Type %s: body of no length, score 0", type.c_str());
    kMonolithLog.Line("locate_monolith",
                      "locate_monolith: Type %s. min = %3d, maxpos = %3d, b_sigma = %3d",
                      type.c_str(), logged, position, m.centreSigma);
    // The strength of the body search can replace the score, but the scoring has run by then, so
    // its dark-body result is written either way.
    return (g.camdata[3] & kStrengthBit) != 0 ? strength / 100 : score;
}
