// Bridge and joint checks along a lead row.

#include "engine/inspection/legacy/algorithms/RowJointChecks.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/links/OlderClassifierLink.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/lighting/legacy/LightModes.h"

#include <algorithm>
#include <array>
#include <string>

namespace
{

// Size of the fixed sample arrays in chsj, which cuts wider profiles to it.
constexpr int kMaxJointProfile = 196;

// Process-wide state shared by the joint checks: counter tells whether a component's first joint
// is still to come, index numbers its joints.
struct JointCounters
{
    int counter = 0;
    int index = 0;
};

JointCounters& TheJointCounters()
{
    static JointCounters counters;
    return counters;
}

// Hands the next joint index on (the first joint of a component starts at 0).
void CountJoint(bool advanceIndex)
{
    JointCounters& c = TheJointCounters();
    // A reset clears only counter; the index goes back to 0 here, at the next recorded joint, so
    // an index set before that joint is lost.
    if (c.counter == 0)
    {
        c.index = 0;
        set_joint_check_value(0);
    }
    ++c.counter;
    if (advanceIndex)
    {
        ++c.index;
        set_joint_check_value(c.index);
    }
}

// A joint whose dark samples were counted: its index handed on and its count
// in the component's joint record (orientation as the record takes it).
void RecordDarkJoint(int x, int y, int orientation, int dark)
{
    // The index advances before the record is put, so a component's first joint is recorded under
    // 1 when it comes this way.
    CountJoint(true);
    const std::array<int, 1> values{dark};
    older_classifier_link().PutJointRecord(x, y, orientation, 1, TheJointCounters().index, values);
}

void WriteJointCount(int k, int need, int x, int y)
{
    if (get_fast_flag() != 0)
        return;
    display_set_colour(k < need ? 1 : 2);
    dsp_str(std::to_string(k).c_str(), x, y);
}

// The count of a joint when the dark samples are not counted (the
// classifier thresholds, or no dark sample): the joint-image classifier's,
// or, while it is not there, the dark samples counted.
int ClassifiedJoint(const ClassifierBox& box, int side, int dark, int noRecord)
{
    int k = dark;
    // With noRecord set, neither the counters nor the saved images are touched, and the dark count
    // comes back unchanged.
    if (noRecord == 0)
    {
        // The image is saved under the index as it stands and the index moves on afterwards, so a
        // first joint that comes this way is saved under 0.
        CountJoint(false);
        if (const auto classified =
                older_classifier_link().SaveJointImage(box, side, TheJointCounters().index))
            k = *classified;
        ++TheJointCounters().index;
    }
    return k;
}

// The lines sampled either side of a joint's centre, and whether the
// threshold hands the joint to the joint-image classifier instead.
struct JointSampling
{
    int half = 1;
    bool classifier = false;
};

JointSampling StartJointSampling(int band, int gthr)
{
    display_set_colour(5);
    // The callers sample 2 * half + 1 lines: a band of 18 gives half = 3 and 7 lines, and a band
    // under 12 still gives 3. Thresholds 161 and 81 act as switches here, not as grey limits.
    return {std::max(band / 6, 1), gthr == 161 || gthr == 81};
}

} // namespace

void set_joint_check_value(int index)
{
    TheJointCounters().index = index;
}

int get_joint_check_value()
{
    return TheJointCounters().index;
}

void reset_joint_counter()
{
    TheJointCounters().counter = 0;
}

int joint_counter()
{
    return TheJointCounters().counter;
}

bool row_box_used(int i, int count, int skip)
{
    if (skip <= 0 || skip >= count - 1)
        return true;
    // The unused boxes lie in the middle. With count = 10 and skip = 4, boxes 0 to 2 and 7 to 9
    // are used; with an odd remainder the second group gets the extra box.
    return i < (count - skip) / 2 || i >= skip + (count - skip) / 2;
}

int multi_box_bridge_check(int x, int y, int w, int h, int step, int alongX, int count, int thr,
                           int skip, int shear, int g)
{
    if (count < 1)
    {
        ConsolePrintf("\n multi_box_bridge_check() count is %d, (skip=%d) check this !\n", count,
                      skip);
        return 0;
    }
    // The plane is switched only after the count check, so that early return leaves nothing to
    // restore; any other exit added below has to select plane 0 again.
    const bool lightPlane = (scan_context().road.dispatch.geometry.bodyFlags & 0x10) != 0;
    if (lightPlane)
        select_light_plane(1);
    log_printf("bridging check: thr= %3d", thr);
    // step is in tenths of a pixel and shear in hundredths, and s0 is minus half the row's length,
    // so the shear turns the row about its middle. With step = 125, count = 8 and shear = 8, s0 is
    // -50; box 2 lies 25 along and (-50 + 25) * 8 / 100 = -2 across.
    const int s0 = -step * count / 20;
    int bridged = 0;
    for (int i = 0; i < count; ++i)
    {
        if (!row_box_used(i, count, skip))
            continue;
        // Multiplying before dividing keeps the truncation from adding up along the row: a step of
        // 125 gives 0, 12, 25, 37.
        const int along = i * step / 10;
        const int across = (s0 + along) * shear / 100;
        const int cx = alongX != 0 ? x + along : x + across;
        const int cy = alongX != 0 ? y + across : y + along;
        const ClassifierBox box{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
        // The gap between two leads of a row along x is crossed by columns.
        const int r = older_classifier_link().SoicBridgeCheck(box, thr, 0, alongX != 0 ? 1 : 0, g);
        // Zero and negative answers both pass, and a box left out by skip gets no verdict.
        older_classifier_link().PutBridgeVerdict(r > 0 ? 'F' : 'P');
        bridged += r > 0 ? 1 : 0;
    }
    if (lightPlane)
        select_light_plane(0);
    return bridged;
}

int chsj(int x, int y, int pw, int band, int gthr, int need, int side, int joint, int noRecord)
{
    (void)joint;
    // The cut comes before the left edge is worked out, so the shorter profile is still centred on
    // x.
    if (pw > kMaxJointProfile)
    {
        log_printf("chsj: profile of %d pixels cut to %d", pw, kMaxJointProfile);
        pw = kMaxJointProfile;
    }
    const int xl = x - pw / 2;
    const int yt = y - band / 2;
    const int yb = y + band / 2;
    // The whole band must lie inside the image although only its middle rows are sampled. A joint
    // that doesn't fit counts as passed and isn't recorded.
    if (xl < 0 || x + pw / 2 >= XS || yt < 0 || yb >= YS || pw < 1)
        return 0;
    const JointSampling sampling = StartJointSampling(band, gthr);
    const int r = sampling.half;
    int k = 0;
    if (!sampling.classifier)
    {
        if (get_fast_flag() == 0)
            display_box(xl, y - r, xl + pw, y + r + 1);
        std::array<int, kMaxJointProfile> profile{};
        std::array<int, kMaxJointProfile> raw{};
        for (int row = y - r; row <= y + r; ++row)
        {
            get_h_ruler(xl, row, pw, profile.data(), 1, 1, 1);
            // The smoothing works in place, so the raw samples are kept first; a row is dark when
            // either minimum is below gthr.
            raw = profile;
            smooth3_twice(profile.data(), pw);
            const auto smoothed = std::min_element(profile.begin(), profile.begin() + pw);
            const auto rawMin = std::min_element(raw.begin(), raw.begin() + pw);
            const bool dark = *smoothed < gthr || *rawMin < gthr;
            k += dark ? 1 : 0;
            if (get_fast_flag() == 0)
            {
                display_set_colour(*rawMin < gthr ? 4 : 6);
                display_point(xl + static_cast<int>(smoothed - profile.begin()), row);
            }
        }
    }
    // A single dark row is enough to keep the joint from the classifier, even when k is still
    // below need and the joint fails. k = 0 means either that no row was dark or that none was
    // sampled.
    if (k > 0)
    {
        if (noRecord == 0)
            RecordDarkJoint(x, y, side + 1, k);
        WriteJointCount(k, need, side < 0 ? xl - 16 : xl + pw + 6, side < 0 ? yb : yt);
    }
    else
        k = ClassifiedJoint({xl, yt - 4, xl + pw, yb + 4}, side + 1, k, noRecord);
    log_printf("chsj:  %4d %4d of %3d x %3d => %2d, GTHR= %3d", x, y, pw, band, k, gthr);
    return k < need ? 1 : 0;
}

int cvsj(int x, int y, int band, int ph, int gthr, int need, int side, int joint, int noRecord)
{
    (void)joint;
    const int yt = y - ph / 2;
    if (x - band / 2 < 0 || x + band / 2 >= XS || yt < 0 || y + ph / 2 >= YS || ph < 1)
        return 0;
    const JointSampling sampling = StartJointSampling(band, gthr);
    const int r = sampling.half;
    int k = 0;
    if (!sampling.classifier)
    {
        if (get_fast_flag() == 0)
            display_box(x - r, yt, x + r + 1, y + ph / 2);
        // Sized from ph, so this profile needs no cut to a fixed maximum; the bounds check above
        // has already held ph to the image height.
        std::vector<int> profile(static_cast<std::size_t>(ph));
        for (int column = x - r; column <= x + r; ++column)
        {
            get_v_ruler(column, yt, ph, profile.data(), 1, 1, 1);
            // Columns are judged on their raw minimum alone, whereas chsj also looks at the
            // smoothed one.
            const auto rawMin = std::min_element(profile.begin(), profile.end());
            k += *rawMin < gthr ? 1 : 0;
            if (get_fast_flag() == 0)
            {
                display_set_colour(*rawMin < gthr ? 4 : 6);
                display_point(column, yt + static_cast<int>(rawMin - profile.begin()));
            }
        }
    }
    if (k > 0)
    {
        if (noRecord == 0)
            RecordDarkJoint(x, y, side + 2, k);
        WriteJointCount(k, need, x - 2, side < 0 ? yt - 16 : y + ph / 2 + 8);
    }
    else
        k = ClassifiedJoint({x - band / 2 - 4, yt, x + band / 2 + 4, y + ph / 2}, side + 2, k,
                            noRecord);
    log_printf("cvsj:  %4d %4d of %3d x %3d => %2d, GTHR= %3d", x, y, band, ph, k, gthr);
    return k < need ? 1 : 0;
}

int multi_box_joint_check(int x, int y, int w, int h, int step, int alongX, int count, int thr,
                          int skip, int shear, int side)
{
    if (count < 1)
    {
        ConsolePrintf("\n multi_box_joint_check() count is %d, (skip=%d) check this !\n", count,
                      skip);
        // -1 keeps a row without boxes apart from a row in which no joint failed, which gives 0.
        return -1;
    }
    log_printf("joint check: thr= %3d", thr);
    OlderClassifierLink& components = older_classifier_link();
    components.SetPadFlagsFromType();
    // Checks box i with need = 1, so one dark line passes the joint. The profile runs across the
    // row and is as long as the box, h or w, with a band 2 pixels narrower; o is the same shear
    // about the row's middle as in the bridge check.
    const auto check = [&](int i, int noRecord)
    {
        const int along = i * step / 10;
        const int o = (along - step * count / 20) * shear / 100;
        return alongX == 0 ? chsj(x + o, y + along, h, h - 2, thr, 1, side, i, noRecord)
                           : cvsj(x + along, y + o, w - 2, w, thr, 1, side, i, noRecord);
    };
    // When the link asks for it, the used boxes are first run with noRecord set and their results
    // dropped. Recording in this pass would number each joint twice, as the loop below checks the
    // same boxes again.
    if (components.StartRowEdgeVectors(count - skip) == 1)
    {
        for (int i = 0; i < count; ++i)
            if (row_box_used(i, count, skip))
                check(i, 1);
        components.FinishRowEdgeVectors();
    }
    display_set_colour(5);
    int failed = 0;
    for (int i = 0; i < count; ++i)
    {
        // row_box_used has to come first: it keeps skipped boxes from being checked, and so from
        // being recorded or taking a joint index.
        if (!row_box_used(i, count, skip) || check(i, 0) == 0)
            continue;
        ++failed;
        if (get_fast_flag() == 0)
        {
            const int along = i * step / 10;
            const int o = (along - step * count / 20) * shear / 100;
            const int cx = alongX == 0 ? x + o : x + along;
            const int cy = alongX == 0 ? y + along : y + o;
            const int half = (alongX == 0 ? h : w) / 2;
            display_box(cx - half, cy - half, cx + half, cy + half);
        }
    }
    // Runs whether or not the first pass took place, so no row edge state is carried into the next
    // row.
    components.ResetRowEdgeState();
    return failed;
}
