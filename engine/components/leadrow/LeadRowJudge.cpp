/*
 * Judges one row of component leads and turns it into result slots, error boxes and labels. A
 * judgement object walks fixed steps: the name gives side and count, the settings go into the
 * shared lead-row state, the row is measured, and joints, gaps and spacing are checked. Fail
 * counts are read back from that shared state, so settings are stored before a step reads them and
 * results are written last. A separate routine finds the edge of a pad row in one grey profile and
 * reports its offset and presence.
 */
#include "engine/components/leadrow/LeadRowJudge.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/boxes/Labels.h"
#include "engine/components/joints/records/JointRecords.h"
#include "engine/components/leadrow/LeadRowMeasure.h"
#include "engine/components/leadrow/LeadRowState.h"
#include "engine/components/leadrow/LeadRowSweep.h"
#include "engine/components/leadrow/measurement/LeadRowDispatch.h"
#include "engine/components/links/ComponentLinks.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ClippedRulers.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/views/SkipLists.h"
#include "engine/paste/calibration/Scales.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

// alongX picks the scale of the image axis the length lies on, since x and y are calibrated
// separately. The cast drops any fraction.
int JudgePixels(int microns, bool alongX)
{
    return static_cast<int>(alongX ? microns_to_pixels_x(microns) : microns_to_pixels_y(microns));
}

// A format with one number may be given alone: b then defaults to 0 and snprintf ignores the spare
// argument. Text beyond 63 characters is cut, not overrun.
std::string JudgeText(const char* format, int a, int b = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Takes hundredths of a pixel and gives whole microns. The scaled value is rounded in hundredths
// of a micron, then the division truncates towards zero: at 10 microns a pixel, 1234 becomes 12340
// and then 123.
int OffsetMicrons(int offsetX100, bool alongX)
{
    const double microns100 =
        alongX ? pixels_to_microns_x(offsetX100) : pixels_to_microns_y(offsetX100);
    return static_cast<int>(std::lround(microns100)) / 100;
}

// n, s, e or w; another letter is reported and the fallback taken.
char KnownRowSide(char side, const std::string& name, const std::string& type, char fallback)
{
    if (side == 'n' || side == 's' || side == 'e' || side == 'w')
        return side;
    // The text after the first underscore is what gets logged as the angle; a name without one
    // logs an empty angle.
    const std::size_t bar = name.find('_');
    ConsolePrintf("Pad row error: Name = %s, Angle = %s, Type = %s\n", name.c_str(),
                  bar == std::string::npos ? "" : name.substr(bar + 1).c_str(), type.c_str());
    return fallback;
}

// The working state of one lead row's judgement: what judge_lead_row_with
// derives on its way from the row's name and settings to the results, one
// step per method, in the order they run. Lives for one call; what outlives
// it (the settings taken, the fail counts) is the lead-row state.
class LeadRowJudgement
{
public:
    LeadRowJudgement(int x1, int y1, int x2, int y2, int dsp, const std::string& name,
                     const std::string& type, AlgResults& results);

    // Every step in order; a name that gives no leads stops after the start.
    void Run(int padLineMicrons, const LeadRowSettings& given);

private:
    bool StartRow(const LeadRowSettings& given);
    void CapLeadCount();
    void ReadSide();
    void FillInput(int padLineMicrons);
    void MeasureRow();
    // The older dispatcher's measurement, for the row modes other than 0
    // and 2.
    void MeasureWithDispatcher();
    void SweepJointsAndBridges();
    void SetOffsets();
    void CheckTweeze();
    void DrawTweezeFails(const std::array<int, kMaxRowLeads>& fails) const;
    void WriteTexts();
    void DrawTexts() const;
    void WriteResults();

    // The name, type and results are references to the caller's objects, so they must outlive the
    // judgement.
    const int x1_, y1_, x2_, y2_, dsp_;
    const std::string& name_;
    const std::string& type_;
    AlgResults& r_;
    // Shared by the whole lead-row code. settings_ and sw_ refer into it, so the assignment in
    // StartRow changes what they show.
    LeadRowState& s_;
    const LeadRowSettings& settings_;
    const LeadRowSwitches& sw_;

    char side_ = '\0';
    // Leads named by the row, cut to kMaxRowLeads before anything is measured; also the
    // denominator in the verdict texts.
    int nj_ = 0;
    bool horizontal_ = false;
    // True for n and w, whose pads lie towards smaller coordinates than the box.
    bool up_ = false;
    LeadRowInput in_;
    LeadRowOutput out_;
    int strength_ = 200;
    // Non-zero when a post-reflow row measured below the presence limit. The tweeze check, the
    // separate sweep and the first three labels are then left out.
    int noSolder_ = 0;
    // Offsets of the row as a whole, in hundredths of a pixel from slot 0 of the measurement.
    int alongOffset_ = 0;
    int acrossOffset_ = 0;
    bool offsetFails_ = false;
    std::string bridgeText_, jointText_, tweezeText_, offsetText_;
};

LeadRowJudgement::LeadRowJudgement(int x1, int y1, int x2, int y2, int dsp, const std::string& name,
                                   const std::string& type, AlgResults& results)
    : x1_(x1), y1_(y1), x2_(x2), y2_(y2), dsp_(dsp), name_(name), type_(type), r_(results),
      s_(lead_row_state()), settings_(s_.settings), sw_(s_.settings.switches)
{
}

void LeadRowJudgement::Run(int padLineMicrons, const LeadRowSettings& given)
{
    // A name without a lead count leaves presence at 200 and skew at 0; the other result slots are
    // not written here.
    if (!StartRow(given))
        return;
    CapLeadCount();
    ReadSide();
    FillInput(padLineMicrons);
    // Modes 0 and 2 use the measurement routines that fill the whole output; other modes go
    // through the dispatcher, whose arrays are copied into the same output so that the later steps
    // need not know which one ran.
    if (settings_.rowMode == 2 || settings_.rowMode == 0)
        MeasureRow();
    else
        MeasureWithDispatcher();
    SweepJointsAndBridges();
    SetOffsets();
    CheckTweeze();
    WriteTexts();
    DrawTexts();
    WriteResults();
}

// Stores the settings first, because settings_ and sw_ read them from the shared state.
// start_lead_row gets the count as the name gives it, before the cap.
bool LeadRowJudgement::StartRow(const LeadRowSettings& given)
{
    s_.settings = given;
    r_[kResultPresence] = 200;
    r_[kResultSkew] = 0;
    split_row_name(name_, &side_, &nj_);
    start_lead_row(name_, nj_);
    return nj_ > 0;
}

// The offset arrays hold kMaxRowLeads leads plus slot 0 for the row, so a larger count would index
// past their ends.
void LeadRowJudgement::CapLeadCount()
{
    if (nj_ <= kMaxRowLeads)
        return;
    log_printf("judge_lead_row: %s names %d leads: the first %d are judged", name_.c_str(), nj_,
               kMaxRowLeads);
    nj_ = kMaxRowLeads;
}

// An unknown letter becomes 's', a horizontal row with up false. Of the four sides, n is
// horizontal and up, s horizontal only, w up only, and e neither. Needs the capped count, which it
// passes on with the name and type.
void LeadRowJudgement::ReadSide()
{
    side_ = KnownRowSide(side_, name_, type_, 's');
    horizontal_ = side_ == 'n' || side_ == 's';
    up_ = side_ == 'n' || side_ == 'w';
    put_soic_general_data(name_, type_, nj_);
}

// Lengths stay in microns here; the measuring code converts them with the scale of the axis each
// one lies on.
void LeadRowJudgement::FillInput(int padLineMicrons)
{
    in_.x1 = x1_;
    in_.y1 = y1_;
    in_.x2 = x2_;
    in_.y2 = y2_;
    in_.up = up_;
    in_.leadLength = settings_.leadLength;
    in_.pitchX10 = settings_.pitch * 10;
    in_.nj = nj_;
    in_.dsp = dsp_;
    in_.padLength = settings_.padLength;
    in_.jointDepth = settings_.jointDepth;
    in_.leadWindow = settings_.leadWindow;
    in_.jointOffset = settings_.jointOffset;
    in_.postReflow = settings_.postReflow;
    in_.type = type_;
    // Zero microns means no pad line, and in_.padLine keeps its initial value.
    if (padLineMicrons != 0)
    {
        const int d = JudgePixels(padLineMicrons, !horizontal_);
        // The pad line lies d pixels outside the box on the row's own side: before y1 for n, after
        // y2 for s, before x1 for w, after x2 for e. With y2 = 200 and d = 15, an s row gets 215.
        in_.padLine = horizontal_ ? (up_ ? y1_ - d : y2_ + d) : (up_ ? x1_ - d : x2_ + d);
    }
}

// Mode 2 picks the variants that also sweep joints and bridges while measuring, which is why
// SweepJointsAndBridges leaves that mode out.
void LeadRowJudgement::MeasureRow()
{
    const bool checks = settings_.rowMode == 2;
    if (horizontal_)
        checks ? measure_h_lead_row_with_checks(in_, out_) : measure_h_lead_row(in_, out_);
    else
        checks ? measure_v_lead_row_with_checks(in_, out_) : measure_v_lead_row(in_, out_);
    strength_ = out_.strength;
    noSolder_ = out_.noSolder;
}

void LeadRowJudgement::MeasureWithDispatcher()
{
    // One slot more than the lead limit: slot 0 is read later as the row's own offset and lead i
    // as slot i + 1.
    std::array<int, kMaxRowLeads + 1> xs{}, ys{};
    int measured = 0;
    // Horizontal rows pass 0 for the pad line; only vertical rows hand theirs on.
    run_lead_row_measurement(
        type_.c_str(), x1_, y1_, x2_, y2_, horizontal_ ? 0 : in_.padLine, dsp_, up_ ? 1 : 0,
        horizontal_ ? 0 : 1, XS, YS, vram, vram2, JudgePixels(settings_.leadLength, horizontal_),
        JudgePixels(settings_.jointDepth, !horizontal_), in_.pitchX10, nj_,
        JudgePixels(settings_.leadWindow, !horizontal_),
        JudgePixels(settings_.jointOffset, !horizontal_), settings_.postReflow ? 1 : 0,
        settings_.dispatcherArgument, xs.data(), ys.data(), &measured);
    // The dispatcher answers by image axis, the output by row axis: x runs along a horizontal row
    // but across a vertical one.
    const auto& alongResults = horizontal_ ? xs : ys;
    const auto& acrossResults = horizontal_ ? ys : xs;
    std::copy(alongResults.begin(), alongResults.end(), out_.leadOffsets.begin());
    std::copy(acrossResults.begin(), acrossResults.end(), out_.endOffsets.begin());
    out_.leads = nj_;
    // Presence is judged only after reflow: with a limit of 40, a measured 30 gives noSolder_ 1
    // and strength 30. Before reflow the strength is a fixed 200.
    noSolder_ = settings_.postReflow && measured < settings_.presenceLimit ? 1 : 0;
    strength_ = settings_.postReflow ? measured : 200;
}

void LeadRowJudgement::SweepJointsAndBridges()
{
    // Mode 2 has already swept during measurement, and a second pass would repeat it. A row
    // without solder has no joints worth checking.
    if (settings_.rowMode != 2 && (sw_.bridge || sw_.joint) && noSolder_ == 0)
    {
        sweep_row_joints_bridges(lead_row_sweep_of(in_, horizontal_, out_), out_.leadOffsets.data(),
                                 out_.endOffsets.data());
    }
}

// Despite the slot names, the end offsets receive the row's y offset and the across offset its x
// offset, whichever way the row runs: y is across a horizontal row and along a vertical one.
void LeadRowJudgement::SetOffsets()
{
    alongOffset_ = out_.leadOffsets[0];
    acrossOffset_ = out_.endOffsets[0];
    r_[kResultEndOffset1] = horizontal_ ? acrossOffset_ : alongOffset_;
    r_[kResultEndOffset2] = r_[kResultEndOffset1];
    r_[kResultAcrossOffset] = horizontal_ ? alongOffset_ : acrossOffset_;
    // The limit is compared in hundredths of a pixel and must be exceeded: with 500, an offset of
    // -501 fails and 500 passes.
    offsetFails_ = settings_.offsetCheck && std::abs(alongOffset_) > settings_.verticalOffsetLimit;
    r_[kResultRowOffset] = offsetFails_ ? 1 : 0;
}

void LeadRowJudgement::CheckTweeze()
{
    if (!sw_.tweeze || noSolder_ != 0)
        return;
    // Slot 0 holds the row's offset, so the lead positions are copied from slot 1 on to give
    // tweeze_check a plain list.
    std::array<int, kMaxRowLeads> positions{}, fails{};
    for (int i = 0; i < out_.leads; ++i)
        positions[static_cast<std::size_t>(i)] = out_.leadOffsets[static_cast<std::size_t>(i + 1)];
    tweeze_check(positions.data(), out_.leads, 20, fails.data());
    if (get_fast_flag() == 0)
        DrawTweezeFails(fails);
}

// Marks each failing entry at its lead. The loop ends one short of the last lead, since n leads
// have n - 1 gaps.
void LeadRowJudgement::DrawTweezeFails(const std::array<int, kMaxRowLeads>& fails) const
{
    // Halving and doubling makes the length even, 33 becoming 32. It is used on both sides of the
    // centre, so a box spans twice this length.
    const int l = JudgePixels(settings_.leadLength, !horizontal_) / 2 * 2;
    const int ca = horizontal_ ? (x1_ + x2_) / 2 : (y1_ + y2_) / 2;
    const int cb = (horizontal_ ? (y1_ + y2_) / 2 : (x1_ + x2_) / 2) + acrossOffset_ / 100;
    for (int i = 0; i + 1 < out_.leads; ++i)
    {
        if (fails[static_cast<std::size_t>(i)] == 0)
            continue;
        // Lead offsets count from the box centre: with ca = 300 and an offset of -4550 the mark
        // sits at 255, and its box runs from 235 to 275.
        const int at = ca + out_.leadOffsets[static_cast<std::size_t>(i + 1)] / 100;
        if (horizontal_)
            add_error_box(at - 20, cb - l, at + 20, cb + l, 6, "Tweeze");
        else
            add_error_box(cb - l, at - 20, cb + l, at + 20, 6, "Tweeze");
        display_set_colour(1);
        // Four neighbouring lines make one stripe, four pixels thick.
        for (int k = 0; k < 4; ++k)
            if (horizontal_)
                display_line(at + k, cb - l, at + k, cb + l);
            else
                display_line(cb - l, at + k, cb + l, at + k);
    }
}

// A text left empty is not drawn, which is how switched-off checks and rows without solder stay
// silent. Bridges and spacing are counted over nj_ - 1 gaps, joints over nj_ leads: 2 bridges in a
// row of 14 read as 2/13.
void LeadRowJudgement::WriteTexts()
{
    if (sw_.bridge && noSolder_ == 0)
    {
        // Bit 0 of the component's error mask waives bridging. Clearing the count here also clears
        // the reported result, so this must run before WriteResults.
        if ((get_comp_error_mask(name_) & 1) != 0)
        {
            bridgeText_ = "Br Skip";
            s_.bridgeFails = 0;
        }
        else
            bridgeText_ = s_.bridgeFails > 0 ? JudgeText("Br %2d/%d Fail", s_.bridgeFails, nj_ - 1)
                                             : JudgeText("Br %2d OK", nj_ - 1);
    }
    if (sw_.joint && noSolder_ == 0)
        jointText_ = s_.jointFails > 0 ? JudgeText("J  %2d/%d Fail", s_.jointFails, nj_)
                                       : JudgeText("J  %2d OK", nj_);
    if (sw_.tweeze && noSolder_ == 0)
        tweezeText_ = s_.tweezeFails > 0 ? JudgeText("Tw %2d/%d Fail", s_.tweezeFails, nj_ - 1)
                                         : std::string("Tw OK");
    // The offset verdict does not depend on solder being found.
    if (settings_.offsetCheck)
        offsetText_ =
            JudgeText(offsetFails_ ? "Offset:  Fail at %3d vs %3d" : "Offset:  Pass at %3d vs %3d",
                      OffsetMicrons(alongOffset_, horizontal_),
                      OffsetMicrons(settings_.verticalOffsetLimit, horizontal_));
}

void LeadRowJudgement::DrawTexts() const
{
    // Set before the fast-mode return, so the display colour changes even when no label is drawn.
    display_set_colour(255);
    if (get_fast_flag() != 0)
        return;
    const std::array<const std::string*, 4> labels{&bridgeText_, &jointText_, &tweezeText_,
                                                   &offsetText_};
    const int cx = (x1_ + x2_) / 2, cy = (y1_ + y2_) / 2;
    for (std::size_t k = 0; k < labels.size(); ++k)
    {
        // The step follows the label's slot, not the number drawn, so an empty label leaves a gap
        // and the others keep their places.
        const int step = 16 * static_cast<int>(k);
        if (labels[k]->empty())
            continue;
        // Labels go on the side facing the image centre. For a horizontal row with cy beyond YS /
        // 2 the four slots start at y1 - 48, y1 - 32, y1 - 16 and y1.
        if (horizontal_)
            draw_centred_label(labels[k]->c_str(), (cy > YS / 2 ? y1_ - 48 : y2_ + 8) + step, cx);
        else
            draw_free_label(labels[k]->c_str(), cx > XS / 2 ? x1_ - 300 : x2_ + 16, cy + step, 12);
    }
}

// Replaces the presence of 200 set at the start with the measured strength, and takes the counts
// as the checks and WriteTexts left them.
void LeadRowJudgement::WriteResults()
{
    r_[kResultPresence] = strength_;
    r_[kResultBridging] = s_.bridgeFails;
    r_[kResultSolderJoint] = s_.jointFails;
    r_[kResultTweeze] = s_.tweezeFails;
}

} // namespace

// For "U7_n14" the underscore is at 2, the side at 3 and the digits from 4 on. "U7_n" gives 'n'
// and 0; "U7_" or a name with no underscore gives a null character and 0. Reading stops at the
// first non-digit.
void split_row_name(const std::string& name, char* side, int* count)
{
    *side = '\0';
    *count = 0;
    const std::size_t bar = name.find('_');
    if (bar == std::string::npos || bar + 1 >= name.size())
        return;
    *side = name[bar + 1];
    // Held at 100000 after each digit, so a long run of digits cannot overflow. The cast to
    // unsigned char is needed because isdigit is undefined for negative values.
    long value = 0;
    for (std::size_t i = bar + 2;
         i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i)
        value = std::min(value * 10 + (name[i] - '0'), 100000L);
    *count = static_cast<int>(value);
}

int judge_lead_row(int x1, int y1, int x2, int y2, int dsp, int /*ori*/, const std::string& name,
                   const std::string& type, int padLineMicrons, AlgResults& results,
                   int /*rotated*/)
{
    return judge_lead_row_with(x1, y1, x2, y2, dsp, name, type, padLineMicrons,
                               read_lead_row_settings(type, name), results);
}

// Leaves the given settings in the shared state after it returns. The 0 says nothing about the
// verdict, not even that the name held a lead count.
int judge_lead_row_with(int x1, int y1, int x2, int y2, int dsp, const std::string& name,
                        const std::string& type, int padLineMicrons, const LeadRowSettings& given,
                        AlgResults& results)
{
    LeadRowJudgement(x1, y1, x2, y2, dsp, name, type, results).Run(padLineMicrons, given);
    return 0;
}

// Reads a grey profile across the pad row, takes the steepest step as the edge, and averages the
// grey on one side of it as presence. The edge position is kept in hundredths of a pixel from the
// start of the box.
int judge_pad_row_edge(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& name,
                       const std::string& type, AlgResults& results)
{
    char side = '\0';
    int unused = 0;
    split_row_name(name, &side, &unused);
    side = KnownRowSide(side, name, type, 'w');
    const bool horizontalProfile = side == 'e' || side == 'w';
    bool falling = side == 'e' || side == 's';
    int camdata[4] = {};
    get_cur_dev_camdata(&camdata[0], &camdata[1], &camdata[2], &camdata[3]);
    int filter[4] = {};
    get_cur_raw_filt_data_mask(filter, 0);
    // A crossing answer ends the judgement at once, with the results untouched.
    if ((camdata[2] & 2) != 0)
        if (const auto crossing = paste_checks_link().LaserLineCrossing(x1, y1, x2, y2, side))
            return *crossing;
    const int w = x2 - x1, h = y2 - y1;
    const int len = horizontalProfile ? w : h;
    // Too short to judge: returns 1 without writing results. The length also keeps the clamp below
    // valid, as 4 must not exceed len - 4.
    if (len < 9)
        return 1;
    std::vector<int> profile(static_cast<std::size_t>(len)), smoothed(profile.size()),
        derivative(profile.size(), 0);
    if (horizontalProfile)
        get_h_ruler_clipped(x1, (y1 + y2) / 2, len, profile.data(), 1, 1, std::max(h, 1));
    else
        get_v_ruler_clipped((x1 + x2) / 2, y1, len, profile.data(), 1, 1, std::max(w, 1));
    // Bit 0 swaps the expected direction of the step, and with it the side that presence is
    // averaged on.
    if ((camdata[2] & 1) != 0)
    {
        falling = !falling;
        log_printf("Intel: Switching UP to %d, PP4=%d", falling ? 1 : 0, camdata[2]);
    }
    // Presence is averaged from this copy, because ColourBoxProfile is handed the profile itself
    // and may change it.
    const std::vector<int> raw = profile;
    const int soicMode = scan_context().road.dispatch.geometry.bodyFlags;
    if ((soicMode & 8) != 0)
        board_run_link().ColourBoxProfile(x1, y1, x2, y2, filter[2], falling ? 1 : 0,
                                          horizontalProfile, profile.data(), len);
    smoother(profile.data(), smoothed.data(), len, 3);
    // The difference between both neighbours of a sample; the two end samples have only one and
    // stay 0.
    for (int i = 1; i + 1 < len; ++i)
        derivative[static_cast<std::size_t>(i)] =
            smoothed[static_cast<std::size_t>(i + 1)] - smoothed[static_cast<std::size_t>(i - 1)];
    // The minimum is searched from sample 1 on, so 100 is added to undo the shift: a minimum at
    // 1100 in the shifted data is 1200 in the profile.
    const int r = falling ? find_min_subpixel(derivative.data() + 1, len - 1) + 100
                          : find_max_subpixel(derivative.data(), len);
    // Only the averaging uses the clamped position; the drawn line and the offset use r itself.
    const int at = std::clamp(r / 100, 4, len - 4);
    long long sum = 0;
    int count = 0;
    if (falling)
    {
        // Averages up to two samples short of the edge, skipping the first half when there is
        // room: an edge at 20 uses samples 10 to 17, one at 6 uses 0 to 3.
        const int from = at < 9 ? 0 : at / 2;
        count = std::max((at < 9 ? at : at / 2) - 2, 0);
        for (int i = from; i < from + count && i < len; ++i)
            sum += raw[static_cast<std::size_t>(i)];
    }
    else
        for (int i = at + 2; i < len; ++i, ++count)
            sum += raw[static_cast<std::size_t>(i)];
    const int presence = count > 0 ? static_cast<int>(sum / count) : 0;
    log_printf("RE: Ori=%3d Up= %d, Hor= %d, Pres =%3d, R=%4d %s", ori, falling ? 1 : 0,
               horizontalProfile ? 1 : 0, presence, r, name.c_str());
    if (get_fast_flag() == 0)
    {
        display_set_colour(2);
        if (horizontalProfile)
            display_line(x1 + r / 100, y1, x1 + r / 100, y2);
        else
            display_line(x1, y1 + r / 100, x2, y1 + r / 100);
    }
    (void)dsp;
    if ((soicMode & 0x10) != 0)
        board_run_link().SegmentProfiles(x1, y1, x2, y2, filter[2], filter[1], falling ? 1 : 0);
    // Box centre minus edge, in hundredths of a pixel: a length of 40 with the edge at 1200 gives
    // 800, so positive means the edge lies before the centre.
    const int offset = 50 * len - r;
    results[kResultEndOffset1] = offset;
    results[kResultEndOffset2] = offset;
    results[kResultAcrossOffset] = offset;
    results[kResultSkew] = 0;
    results[kResultPresence] = presence;
    return 1;
}
