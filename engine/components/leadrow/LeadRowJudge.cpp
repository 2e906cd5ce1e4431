#include "engine/components/leadrow/LeadRowJudge.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/boxes/Labels.h"
#include "engine/components/joints/records/JointRecords.h"
#include "engine/components/leadrow/LeadRowDispatch.h"
#include "engine/components/leadrow/LeadRowMeasure.h"
#include "engine/components/leadrow/LeadRowState.h"
#include "engine/components/leadrow/LeadRowSweep.h"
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

int JudgePixels(int microns, bool alongX)
{
    return static_cast<int>(alongX ? microns_to_pixels_x(microns) : microns_to_pixels_y(microns));
}

std::string JudgeText(const char* format, int a, int b = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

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
    const std::size_t bar = name.find('_');
    ConsolePrintf("Pad row error: Name = %s, Angle = %s, Type = %s\n", name.c_str(),
                  bar == std::string::npos ? "" : name.substr(bar + 1).c_str(), type.c_str());
    return fallback;
}

} // namespace

void split_row_name(const std::string& name, char* side, int* count)
{
    *side = '\0';
    *count = 0;
    const std::size_t bar = name.find('_');
    if (bar == std::string::npos || bar + 1 >= name.size())
        return;
    *side = name[bar + 1];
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

int judge_lead_row_with(int x1, int y1, int x2, int y2, int dsp, const std::string& name,
                        const std::string& type, int padLineMicrons, const LeadRowSettings& given,
                        AlgResults& results)
{
    LeadRowState& s = lead_row_state();
    s.settings = given;
    const LeadRowSettings& settings = s.settings;
    results[kResultPresence] = 200;
    results[kResultSkew] = 0;
    char side = '\0';
    int nj = 0;
    split_row_name(name, &side, &nj);
    start_lead_row(name, nj);
    if (nj <= 0)
        return 0;
    if (nj > kMaxRowLeads)
    {
        log_printf("judge_lead_row: %s names %d leads: the first %d are judged", name.c_str(), nj,
                   kMaxRowLeads);
        nj = kMaxRowLeads;
    }
    side = KnownRowSide(side, name, type, 's');
    const bool horizontal = side == 'n' || side == 's';
    const bool up = side == 'n' || side == 'w';
    put_soic_general_data(name, type, nj);
    LeadRowInput in;
    in.x1 = x1;
    in.y1 = y1;
    in.x2 = x2;
    in.y2 = y2;
    in.up = up;
    in.leadLength = settings.leadLength;
    in.pitchX10 = settings.pitch * 10;
    in.nj = nj;
    in.dsp = dsp;
    in.padLength = settings.padLength;
    in.jointDepth = settings.jointDepth;
    in.leadWindow = settings.leadWindow;
    in.jointOffset = settings.jointOffset;
    in.postReflow = settings.postReflow;
    in.type = type;
    if (padLineMicrons != 0)
    {
        const int d = JudgePixels(padLineMicrons, !horizontal);
        in.padLine = horizontal ? (up ? y1 - d : y2 + d) : (up ? x1 - d : x2 + d);
    }
    LeadRowOutput out;
    int strength = 200;
    int noSolder = 0;
    if (settings.rowMode == 2 || settings.rowMode == 0)
    {
        const bool checks = settings.rowMode == 2;
        if (horizontal)
            checks ? measure_h_lead_row_with_checks(in, out) : measure_h_lead_row(in, out);
        else
            checks ? measure_v_lead_row_with_checks(in, out) : measure_v_lead_row(in, out);
        strength = out.strength;
        noSolder = out.noSolder;
    }
    else
    {
        std::array<int, kMaxRowLeads + 1> xs{}, ys{};
        int measured = 0;
        run_lead_row_measurement(
            type.c_str(), x1, y1, x2, y2, horizontal ? 0 : in.padLine, dsp, up ? 1 : 0,
            horizontal ? 0 : 1, XS, YS, vram, vram2, JudgePixels(settings.leadLength, horizontal),
            JudgePixels(settings.jointDepth, !horizontal), in.pitchX10, nj,
            JudgePixels(settings.leadWindow, !horizontal),
            JudgePixels(settings.jointOffset, !horizontal), settings.postReflow ? 1 : 0,
            settings.dispatcherArgument, xs.data(), ys.data(), &measured);
        const auto& alongResults = horizontal ? xs : ys;
        const auto& acrossResults = horizontal ? ys : xs;
        std::copy(alongResults.begin(), alongResults.end(), out.leadOffsets.begin());
        std::copy(acrossResults.begin(), acrossResults.end(), out.endOffsets.begin());
        out.leads = nj;
        noSolder = settings.postReflow && measured < settings.presenceLimit ? 1 : 0;
        strength = settings.postReflow ? measured : 200;
    }
    const LeadRowSwitches& sw = settings.switches;
    if (settings.rowMode != 2 && (sw.bridge || sw.joint) && noSolder == 0)
    {
        sweep_row_joints_bridges(lead_row_sweep_of(in, horizontal, out), out.leadOffsets.data(),
                                 out.endOffsets.data());
    }
    const int alongOffset = out.leadOffsets[0];
    const int acrossOffset = out.endOffsets[0];
    results[kResultEndOffset1] = horizontal ? acrossOffset : alongOffset;
    results[kResultEndOffset2] = results[kResultEndOffset1];
    results[kResultAcrossOffset] = horizontal ? alongOffset : acrossOffset;
    const bool offsetFails =
        settings.offsetCheck && std::abs(alongOffset) > settings.verticalOffsetLimit;
    results[kResultRowOffset] = offsetFails ? 1 : 0;

    if (sw.tweeze && noSolder == 0)
    {
        std::array<int, kMaxRowLeads> positions{}, fails{};
        for (int i = 0; i < out.leads; ++i)
            positions[static_cast<std::size_t>(i)] =
                out.leadOffsets[static_cast<std::size_t>(i + 1)];
        tweeze_check(positions.data(), out.leads, 20, fails.data());
        if (get_fast_flag() == 0)
        {
            const int l = JudgePixels(settings.leadLength, !horizontal) / 2 * 2;
            const int ca = horizontal ? (x1 + x2) / 2 : (y1 + y2) / 2;
            const int cb = (horizontal ? (y1 + y2) / 2 : (x1 + x2) / 2) + acrossOffset / 100;
            for (int i = 0; i + 1 < out.leads; ++i)
            {
                if (fails[static_cast<std::size_t>(i)] == 0)
                    continue;
                const int at = ca + out.leadOffsets[static_cast<std::size_t>(i + 1)] / 100;
                if (horizontal)
                    add_error_box(at - 20, cb - l, at + 20, cb + l, 6, "Tweeze");
                else
                    add_error_box(cb - l, at - 20, cb + l, at + 20, 6, "Tweeze");
                display_set_colour(1);
                for (int k = 0; k < 4; ++k)
                    if (horizontal)
                        display_line(at + k, cb - l, at + k, cb + l);
                    else
                        display_line(cb - l, at + k, cb + l, at + k);
            }
        }
    }
    std::string bridgeText, jointText, tweezeText, offsetText;
    if (sw.bridge && noSolder == 0)
    {
        if ((get_comp_error_mask(name) & 1) != 0)
        {
            bridgeText = "Br Skip";
            s.bridgeFails = 0;
        }
        else
            bridgeText = s.bridgeFails > 0 ? JudgeText("Br %2d/%d Fail", s.bridgeFails, nj - 1)
                                           : JudgeText("Br %2d OK", nj - 1);
    }
    if (sw.joint && noSolder == 0)
        jointText = s.jointFails > 0 ? JudgeText("J  %2d/%d Fail", s.jointFails, nj)
                                     : JudgeText("J  %2d OK", nj);
    if (sw.tweeze && noSolder == 0)
        tweezeText = s.tweezeFails > 0 ? JudgeText("Tw %2d/%d Fail", s.tweezeFails, nj - 1)
                                       : std::string("Tw OK");
    if (settings.offsetCheck)
        offsetText =
            JudgeText(offsetFails ? "Offset:  Fail at %3d vs %3d" : "Offset:  Pass at %3d vs %3d",
                      OffsetMicrons(alongOffset, horizontal),
                      OffsetMicrons(settings.verticalOffsetLimit, horizontal));
    display_set_colour(255);
    if (get_fast_flag() == 0)
    {
        const std::array<const std::string*, 4> labels{&bridgeText, &jointText, &tweezeText,
                                                       &offsetText};
        const int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
        for (std::size_t k = 0; k < labels.size(); ++k)
        {
            const int step = 16 * static_cast<int>(k);
            if (labels[k]->empty())
                continue;
            if (horizontal)
                draw_centred_label(labels[k]->c_str(), (cy > YS / 2 ? y1 - 48 : y2 + 8) + step, cx);
            else
                draw_free_label(labels[k]->c_str(), cx > XS / 2 ? x1 - 300 : x2 + 16, cy + step,
                                12);
        }
    }
    results[kResultPresence] = strength;
    results[kResultBridging] = s.bridgeFails;
    results[kResultSolderJoint] = s.jointFails;
    results[kResultTweeze] = s.tweezeFails;
    return 0;
}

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
    if ((camdata[2] & 2) != 0)
        if (const auto crossing = paste_checks_link().LaserLineCrossing(x1, y1, x2, y2, side))
            return *crossing;
    const int w = x2 - x1, h = y2 - y1;
    const int len = horizontalProfile ? w : h;
    if (len < 9)
        return 1;
    std::vector<int> profile(static_cast<std::size_t>(len)), smoothed(profile.size()),
        derivative(profile.size(), 0);
    if (horizontalProfile)
        get_h_ruler_clipped(x1, (y1 + y2) / 2, len, profile.data(), 1, 1, std::max(h, 1));
    else
        get_v_ruler_clipped((x1 + x2) / 2, y1, len, profile.data(), 1, 1, std::max(w, 1));
    if ((camdata[2] & 1) != 0)
    {
        falling = !falling;
        log_printf("Intel: Switching UP to %d, PP4=%d", falling ? 1 : 0, camdata[2]);
    }
    const std::vector<int> raw = profile;
    const int soicMode = scan_context().road.dispatch.geometry.bodyFlags;
    if ((soicMode & 8) != 0)
        board_run_link().ColourBoxProfile(x1, y1, x2, y2, filter[2], falling ? 1 : 0,
                                          horizontalProfile, profile.data(), len);
    smoother(profile.data(), smoothed.data(), len, 3);
    for (int i = 1; i + 1 < len; ++i)
        derivative[static_cast<std::size_t>(i)] =
            smoothed[static_cast<std::size_t>(i + 1)] - smoothed[static_cast<std::size_t>(i - 1)];
    const int r = falling ? find_min_subpixel(derivative.data() + 1, len - 1) + 100
                          : find_max_subpixel(derivative.data(), len);
    const int at = std::clamp(r / 100, 4, len - 4);
    long long sum = 0;
    int count = 0;
    if (falling)
    {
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
    const int offset = 50 * len - r;
    results[kResultEndOffset1] = offset;
    results[kResultEndOffset2] = offset;
    results[kResultAcrossOffset] = offset;
    results[kResultSkew] = 0;
    results[kResultPresence] = presence;
    return 1;
}
