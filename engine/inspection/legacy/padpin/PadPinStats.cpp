// The pad-and-pin entry ('f'): four leads at the corners of a rectangle, two
// rows of two, found by profile peaks and compared with their pads.

#include "engine/inspection/legacy/padpin/PadPinEntries.h"

#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/algorithms/LineProfiles.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include "engine/board/legacy/TruncateToInt.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/OlderUtilities.h"
#include "engine/image/legacy/analysis/ClippedRulers.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace
{

constexpr int kLeadColour = 2;
constexpr int kPadColour = 1;
constexpr int kLineOverhang = 5;
constexpr int kFirstScanRowStep = 2;
constexpr int kMaximumProcs = 10;

// The image as the lead rows see it: u along a row, v across the rows. At
// 90 and 270 degrees the rows run down the image and every x and y role
// changes places.
struct RowFrame
{
    // Set at 90 and 270 degrees; it must agree with the frame RowGeometryOf was given, or profiles
    // and boxes are read from the wrong axis.
    bool turned = false;

    // The swap is its own inverse, so X and Y turn a (u, v) position into image x and y, and sizes
    // along u and v into width and height alike.
    int X(int u, int v) const { return turned ? v : u; }
    int Y(int u, int v) const { return turned ? u : v; }
    // n samples along u from (u, v), each the mean of `lines` lines `step`
    // apart across it.
    void ProfileAlong(int u, int v, int n, int* out, int step, int lines) const
    {
        if (turned)
            get_v_ruler_clipped(v, u, n, out, 1, step, lines);
        else
            get_h_ruler_clipped(u, v, n, out, 1, step, lines);
    }
    // n samples along v from (u, v).
    void ProfileAcross(int u, int v, int n, int* out, int step, int lines) const
    {
        // The mirror of ProfileAlong: across the rows means a horizontal ruler when turned and a
        // vertical one otherwise.
        if (turned)
            get_h_ruler_clipped(v, u, n, out, 1, step, lines);
        else
            get_v_ruler_clipped(u, v, n, out, 1, step, lines);
    }
    void Line(int ua, int va, int ub, int vb) const
    {
        display_line(X(ua, va), Y(ua, va), X(ub, vb), Y(ub, vb));
    }
};

struct BoxStats
{
    int mean = 0;
    int sigma = 0;
};

// The mean and sigma of a su x sv box centred on (u, v), drawn in colour
// while asked.
BoxStats CentredBox(const RowFrame& f, int u, int v, int su, int sv, bool draw, int colour)
{
    // The size is turned with the frame: a 6 x 20 box in u and v is 20 wide and 6 high in the
    // image when turned.
    const int w = f.X(su, sv);
    const int h = f.Y(su, sv);
    const int x = f.X(u, v) - w / 2;
    const int y = f.Y(u, v) - h / 2;
    BoxStats b;
    box_hist_mean_sigma(x, y, x + w, y + h, &b.mean, &b.sigma, draw ? 1 : 0, colour);
    return b;
}

// The entry's figures in the row frame.
struct RowGeometry
{
    int u1, v1, u2, v2, lengthU, lengthV, cu, cv;
    int leadU, leadV, padU, padV, bodyU, bodyV, offsetU, offsetV;
};

// Turns the box and the type's sizes into the row frame once, so that the entry below needs no
// case for the orientation. The box corners must come in ascending order for the lengths to be
// positive.
RowGeometry RowGeometryOf(const RowFrame& f, const CurTypeGeometry& g, int x1, int y1, int x2,
                          int y2)
{
    // The first argument is the value for an unturned frame, the second the one taken when turned.
    const auto pick = [&](int along, int across) { return f.turned ? across : along; };
    RowGeometry r{};
    r.u1 = pick(x1, y1);
    r.v1 = pick(y1, x1);
    r.u2 = pick(x2, y2);
    r.v2 = pick(y2, x2);
    r.lengthU = r.u2 - r.u1;
    r.lengthV = r.v2 - r.v1;
    r.cu = (r.u1 + r.u2) / 2;
    r.cv = (r.v1 + r.v2) / 2;
    r.leadU = pick(g.leads[0], g.leads[1]);
    r.leadV = pick(g.leads[1], g.leads[0]);
    r.padU = pick(g.pads[0], g.pads[1]);
    r.padV = pick(g.pads[1], g.pads[0]);
    // Body sizes and offsets are cut to whole pixels before use, so a spacing of 20.7 is searched
    // and measured as 20.
    const int bodyX = TruncateToInt(g.bodyLengthX);
    const int bodyY = TruncateToInt(g.bodyLengthY);
    r.bodyU = pick(bodyX, bodyY);
    r.bodyV = pick(bodyY, bodyX);
    const int offsetX = TruncateToInt(g.bodyOffsetX);
    const int offsetY = TruncateToInt(g.bodyOffsetY);
    r.offsetU = pick(offsetX, offsetY);
    r.offsetV = pick(offsetY, offsetX);
    return r;
}

// A positive limit is a minimum and a negative one a maximum: with 50 a value of 49 is absent,
// with -50 a value of 51 is. A limit of 0 never reports absence.
bool Absent(int value, int limit)
{
    return (limit > 0 && value < limit) || (limit < 0 && value > -limit);
}

} // namespace

// Works in three searches, each resting on the one before: the first row with its u position, then
// the v position through that u, then the u position along the second row. Positions from the
// peaks are in hundredths of a pixel from the box's first edge.
int pad_pin_stats_entry(int x1, int y1, int x2, int y2, int dsp, int ori, AlgResults& results)
{
    // Taken by reference that can be written, as the two clamps below change the type's values in
    // place.
    CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const RowFrame f{ori == 90 || ori == 270};
    const bool fast = get_fast_flag() != 0;
    // The clamped values stay for the rest of the component.
    clamp_report(&g.camdata[0], 1, kMaximumProcs);
    clamp_report(&g.camdata[1], 1, kMaximumProcs);
    const RowGeometry r = RowGeometryOf(f, g, x1, y1, x2, y2);
    // Half a lead depth times the first proc. The floor of 1 keeps the loop below moving when the
    // lead depth is 0 or 1.
    const int step = std::max(r.leadV * g.camdata[0] / 2, 1);
    // Only the first part of the box is searched for the first row: a length of 90 with a second
    // proc of 3 gives 30, and a step of 6 then tries the offsets 6, 12, 18, 24 and 30.
    const int range = r.lengthV / g.camdata[1];
    const int alongN = std::max(r.lengthU, 1);
    const int acrossN = std::max(r.lengthV, 1);
    // One pair of buffers serves profiles in both directions, so it takes the longer length.
    std::vector<int> profile(static_cast<std::size_t>(std::max(alongN, acrossN)), 0);
    std::vector<int> work(profile.size(), 0);

    // The row of the first lead pair: the brightest pair over the top rows.
    int pos1 = 0, best = 0, mean2 = 0;
    // With a step larger than the range no row is tried and pos1 stays 0, the box's first edge.
    for (int offset = step; offset <= range; offset += step)
    {
        const int v = r.v1 + offset;
        if (dsp > 1 && !fast)
        {
            display_set_colour(kLeadColour);
            f.Line(r.u1 - kLineOverhang, v, r.u2 + kLineOverhang, v);
        }
        f.ProfileAlong(r.u1, v, alongN, profile.data(), kFirstScanRowStep, r.leadV / 2);
        // The peak search is given the lead width and the spacing of the pair, and pos is where
        // the first lead of the pair sits.
        const int pos = pad_profile_peak(profile.data(), work.data(), alongN, r.leadU, r.bodyU);
        const int n = pos / 100;
        const int mean1 = CentredBox(f, r.u1 + n, v, r.leadU, r.leadV, dsp > 1, kLeadColour).mean;
        // With no spacing there is no second lead to look at, and the first alone decides.
        if (r.bodyU != 0)
            mean2 =
                CentredBox(f, r.u1 + n + r.bodyU, v, r.leadU, r.leadV, dsp > 1, kLeadColour).mean;
        // On equal brightness the later row wins, as the comparison takes equals.
        if (mean1 + mean2 >= best)
        {
            if (dsp > 2)
                ConsolePrintf("Highest Mean now %d !\n", best);
            pos1 = pos;
            best = mean1 + mean2;
        }
    }

    const int ua = r.u1 + pos1 / 100;
    if (!fast)
    {
        display_set_colour(kPadColour);
        f.Line(ua, r.v1 - kLineOverhang, ua, r.v2 + kLineOverhang);
        f.Line(ua + r.bodyU, r.v1 - kLineOverhang, ua + r.bodyU, r.v2 + kLineOverhang);
    }
    // Only u is kept from the row search; v is measured afresh here, since the rows tried lie a
    // whole step apart.
    f.ProfileAcross(ua, r.v1, acrossN, profile.data(), 1, 2 * r.leadU);
    const int pos2 = pad_profile_peak(profile.data(), work.data(), acrossN, r.leadV, r.bodyV);
    const int va = r.v1 + pos2 / 100;

    // The second row is not searched for across the box: it is set at the body spacing from the
    // first, and only its position along u is measured.
    const int vb = va + r.bodyV;
    f.ProfileAlong(r.u1, vb, alongN, profile.data(), 1, r.leadV);
    const int pos3 = pad_profile_peak(profile.data(), work.data(), alongN, r.leadU, r.bodyU);
    const int ub = r.u1 + pos3 / 100;

    // Order matters to the printout: the first row's two leads, then the second row's. The rows
    // have their own u, so a turned part is followed.
    const std::array<std::array<int, 2>, 4> centres = {
        {{ua, va}, {ua + r.bodyU, va}, {ub, vb}, {ub + r.bodyU, vb}}};
    std::array<BoxStats, 4> leads{}, pads{};
    for (std::size_t i = 0; i < centres.size(); ++i)
    {
        // Lead and pad boxes share a centre, so the pad figures follow the found lead and not a
        // nominal pad place.
        leads[i] = CentredBox(f, centres[i][0], centres[i][1], r.leadU, r.leadV, true, kLeadColour);
        pads[i] = CentredBox(f, centres[i][0], centres[i][1], r.padU, r.padV, true, kPadColour);
    }
    if (dsp > 1)
    {
        ConsolePrintf("\n Step %d, Range %d\n", step, range);
        ConsolePrintf(" Pos1 %d\n Pos2 %d\n Pos3 %d\n", pos1, pos2, pos3);
        ConsolePrintf("\n Pin M1[%3d], M2[%3d], M3[%3d], M4[%3d]", leads[0].mean, leads[1].mean,
                      leads[2].mean, leads[3].mean);
        ConsolePrintf("\n Pin S1[%3d], S2[%3d], S3[%3d], S4[%3d] \n", leads[0].sigma,
                      leads[1].sigma, leads[2].sigma, leads[3].sigma);
        ConsolePrintf("\n Pad M1[%3d], M2[%3d], M3[%3d], M4[%3d]", pads[0].mean, pads[1].mean,
                      pads[2].mean, pads[3].mean);
        ConsolePrintf("\n Pad S1[%3d], S2[%3d], S3[%3d], S4[%3d] \n", pads[0].sigma, pads[1].sigma,
                      pads[2].sigma, pads[3].sigma);
    }

    // Sums over the four places, not means: a lead 10 brighter than its pad at each of them gives
    // a difference of 40.
    int leadMeans = 0, padMeans = 0, leadSigmas = 0, padSigmas = 0;
    for (std::size_t i = 0; i < leads.size(); ++i)
    {
        leadMeans += leads[i].mean;
        padMeans += pads[i].mean;
        leadSigmas += leads[i].sigma;
        padSigmas += pads[i].sigma;
    }
    const int dm = std::abs(leadMeans - padMeans);
    const int ds = std::abs(leadSigmas - padSigmas);
    int presence = dm;
    // The fourth proc chooses the figure. With dm = 40 and ds = 12 the default gives 40, 1 gives
    // 12, 2 gives 52 and 3 gives 28; only 3 can go below zero.
    switch (g.camdata[3])
    {
    case 1:
        presence = ds;
        break;
    case 2:
        presence = std::abs(dm + ds);
        break;
    case 3:
        presence = dm - ds;
        break;
    default:
        break;
    }
    results[kResultPresence] = presence;
    // Cleared before the absence test, so an absent part reports zero offsets and not those of an
    // earlier one.
    for (int i = kResultEndOffset1; i <= kResultSkew; ++i)
        results[static_cast<std::size_t>(i)] = 0;
    if (Absent(presence, g.presenceLimit))
        return 1;

    // The nominal place of the first lead from the box edge, in hundredths: 50 is 100 / 2. A box
    // from 100 to 160 with a spacing of 20 gives (60 - 20) * 50 = 2000, so a lead found at 2150
    // has an offset of -150.
    const int alongCentre = (2 * (r.cu - r.u1) - r.bodyU) * 50;
    results[kResultEndOffset1] = alongCentre - pos1;
    results[kResultEndOffset2] = alongCentre - pos3;
    results[kResultAcrossOffset] = (2 * (r.cv - r.v1) - r.bodyV) * 50 - pos2;
    // The skew over the lead-row spacing; a spacing of less than a pixel
    // has none.
    results[kResultSkew] =
        r.bodyV != 0 ? (results[kResultEndOffset2] - results[kResultEndOffset1]) * 10 / r.bodyV : 0;
    // The type's body offset is added after the skew is taken; both ends gain the same amount, so
    // it would not change their difference.
    results[kResultEndOffset1] += 100 * r.offsetU;
    results[kResultEndOffset2] += 100 * r.offsetU;
    results[kResultAcrossOffset] += 100 * r.offsetV;
    return 1;
}
