#include "engine/components/chip/ChipInspection.h"

#include "engine/components/blobs/BlobMasking.h"
#include "engine/components/chip/ChipContacts.h"
#include "engine/components/chip/ChipLinesVector.h"
#include "engine/components/chip/ChipMeasures.h"
#include "engine/components/chip/ChipReflowInspection.h"
#include "engine/components/chip/CompactChipVectors.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/components/colour/ColourMeasures.h"
#include "engine/components/leadrow/LocalOffsets.h"
#include "engine/components/pads/PadClassification.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/program/PlacementLoad.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Logger.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/analysis/ClippedRulers.h"
#include "engine/image/legacy/analysis/LineCorrelation.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/algorithms/EndBox.h"
#include "engine/inspection/legacy/algorithms/LineProfiles.h"
#include "engine/inspection/legacy/algorithms/TypeStats.h"
#include "engine/inspection/legacy/backgrounds/BackgroundPrograms.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/paste/calibration/Scales.h"
#include "engine/paste/intensity/IntensityCalibration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

constexpr kyv::log::Logger kChipLog("inspection", LOG_LEVEL_GENERAL);

constexpr int kPostReflow = 9;
constexpr int kWave = 12;
constexpr int kBillboardBit = 0x01;   // BODY value 9
constexpr int kFlipBit = 0x02;        // BODY value 9
constexpr int kPadClassifyBit = 0x40; // chip mode
constexpr int kVectorOnlyMode = 6;
constexpr int kPolarityBits = 0x18; // procs 1
constexpr int kColourPresenceBit = 0x04;
constexpr int kMaximumMinimumLevel = 160;
constexpr int kMaskingThreshold = 100; // NUM_PINS west above it
constexpr int kMaximumInset = 20;
constexpr int kMinimumCoverage = 5;
constexpr int kResultGapWidth = 5;
constexpr int kResultGapBrightness = 6;
constexpr int kResultContact = 12;
constexpr int kResultBillboard = 15;
constexpr int kResultFlipped = 20;

struct ChipState
{
    int contactFlag = 0;
    int minimumLevel = 0;
    std::array<int, 2> calibration{};
    int dsp = 0;
    // Pair A for 0 and 180 degrees, pair B for 90 and 270.
    int ax = 0, ay = 0, bx = 75, by = -75;
};

ChipState& State()
{
    static ChipState state;
    return state;
}

void Finish(bool masked, int w, int h, int cx, int cy)
{
    if (masked)
        restore_masked_box(w, h, cx, cy);
    kChipLog.Exiting("proc_chips", "Finished Chip Algorithm ");
}

// Everything one component's inspection carries between its steps.
struct ChipRun
{
    int x1, y1, x2, y2, dsp, ori;
    const std::string& type;
    const std::string& name;
    AlgResults& r;
    CurTypeGeometry& g;
    bool turned = false; // 90 or 270: the axis runs along x
    int w = 0, h = 0, cx = 0, cy = 0;
    char letter = 0;
    int chipMode = 0;
    bool flipOn = false, billboardOn = false;
    int flipThreshold = 225, flipScore = 0;
};

void BillboardRule(ChipRun& c)
{
    if (c.letter != 'r' || get_mvc_training_mode() == 2 || !c.billboardOn ||
        c.r[kResultPresence] >= c.g.presenceLimit - 10)
        return;
    c.r[kResultBillboard] = check_billboard(c.x1, c.y1, c.x2, c.y2, c.ori);
    if (c.r[kResultBillboard] == 1)
        c.r[kResultPresence] = c.g.presenceLimit + 10;
}

void FlipRule(ChipRun& c)
{
    if (!c.flipOn || c.flipScore <= c.flipThreshold)
        return;
    log_printf("Flipped error Score= %3d Threshold= %3d", c.flipScore, c.flipThreshold);
    if (get_fast_flag() == 0)
    {
        char text[32];
        std::snprintf(text, sizeof text, "Flip: %d", c.flipScore);
        dsp_str(text, c.x1, c.y2 + 4);
    }
    c.r[kResultFlipped] = 1;
}

// In the post-reflow and wave applications a FILTER value out of its range
// is set to 0 in the type.
void KeepFilterValuesSane(CurTypeGeometry& g)
{
    const std::array<std::pair<int, int>, 3> ranges{{{0, 4}, {2, 2}, {3, 3}}};
    for (const auto& [index, high] : ranges)
    {
        int& v = g.filter[static_cast<std::size_t>(index)];
        if (v < 0 || v > high)
        {
            v = 0;
            set_cur_dev_filter(index, 0);
        }
    }
}

int PolarityPath(ChipRun& c)
{
    int padResult = 0;
    const bool pads = (c.g.bodyFlags & kPadClassifyBit) != 0;
    if (pads)
    {
        padResult =
            Train_or_classify_pads(c.x1, c.y1, c.x2, c.y2, c.name, c.type, c.ori, 0, 0, 0, 0);
        if (padResult == 0)
        {
            c.r[kResultPresence] = 0;
            return 0;
        }
    }
    const int value = proc_chip_pr(c.type, c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, vram, vram2, c.r);
    if (do_colour != 0 && c.letter == 'c' && (c.g.camdata[0] & kColourPresenceBit) != 0)
        c.r[kResultPresence] = last_colour_measures().combinedPresence;
    plopv(c.r[kResultPresence], c.name, c.type);
    BillboardRule(c);
    FlipRule(c);
    if (pads)
    {
        c.r[kResultPresence] = padResult;
        return padResult;
    }
    kChipLog.Exiting("proc_chips", "Finished Chip Algorithm ");
    return value;
}

// The best of the correlation windows laid across the chip.
struct Correlation
{
    int score = -1;
    int position = 0;  // whole pixels from the box start along the axis
    int auxiliary = 0; // hundredths
};

Correlation ScanWindows(const ChipRun& c, int steps)
{
    const int across = c.turned ? c.h : c.w;
    const int step = std::max(across / (2 * steps), 1);
    Correlation best;
    // steps windows, each two steps wide, side by side across the chip; one
    // window takes the whole box.
    const int start = c.turned ? c.y1 : c.x1;
    const int end = c.turned ? c.y2 : c.x2;
    for (int i = 0; i < steps; ++i)
    {
        const int a = start + 2 * i * step;
        const int b = steps == 1 ? end : std::min(a + 2 * step, end);
        if (i > 0 && a + step >= end)
            break;
        const int score =
            c.turned ? corr_line(c.x1, a, c.x2, b, 1, 0, 0) : corr_line(a, c.y1, b, c.y2, 1, 0, 0);
        if (c.dsp > 1 && get_fast_flag() == 0)
        {
            if (c.turned)
                display_box(c.x1, a, c.x2, b);
            else
                display_box(a, c.y1, b, c.y2);
        }
        if (score > best.score)
            best = {score, corr_last_position, corr_peak_position};
    }
    return best;
}

// The line-profile measure across the chip at `along` (offset from the
// line centre, x100).
int AcrossMeasure(const ChipRun& c, int along, int from, int to, int window, int polarity)
{
    if (c.turned)
        return measure_v_line_profile(along, std::max(from, 0), std::min(to, YS - 1), window, 1,
                                      polarity, get_row_y_size() + 800);
    return measure_h_line_profile(std::max(from, 0), along, std::min(to, XS - 1), window, 1,
                                  polarity, get_row_x_size() + 800);
}

} // namespace

int get_chip_mvc_flag()
{
    return State().contactFlag;
}

void reset_chip_corrections()
{
    ChipState& s = State();
    s.ax = s.ay = 0;
    s.bx = 75;
    s.by = -75;
}

int proc_chips(int x1, int y1, int x2, int y2, int dsp, int orientation, const std::string& type,
               AlgResults& results)
{
    ScanContext& scan = scan_context();
    CurTypeGeometry& g = scan.road.dispatch.geometry;
    ChipState& state = State();
    ChipRun c{x1, y1, x2, y2, dsp, orientation, type, scan.road.component.name, results, g};
    c.turned = angle_is_90_or_270(orientation);

    // 1. The body kept inside the search box.
    g.bodyLengthX = std::clamp(g.bodyLengthX, 1.0, std::max(g.searchWidth - 1.0, 1.0));
    g.bodyLengthY = std::clamp(g.bodyLengthY, 1.0, std::max(g.searchHeight - 1.0, 1.0));
    kChipLog.Entering("proc_chips", "Starting Chip Algorithm ");

    // 2.
    state.dsp = dsp;
    box_size_and_centre(x1, y1, x2, y2, &c.w, &c.h, &c.cx, &c.cy);
    contrast_grid_lookup(c.cx, c.cy, &state.calibration[0], &state.calibration[1]);
    c.letter = type.empty() ? 0 : type[0];
    c.flipOn = (g.bodyColour & kFlipBit) != 0 && c.letter != 'c';
    c.billboardOn = (g.bodyColour & kBillboardBit) != 0;
    state.minimumLevel = g.numPins[2] > kMaximumMinimumLevel ? 0 : g.numPins[2];
    c.chipMode = g.bodyFlags & ~kPadClassifyBit;
    const int application = get_current_application();
    const bool soldered = application == kPostReflow || application == kWave;

    // 3, 4.
    if (soldered)
        KeepFilterValuesSane(g);
    if (soldered && c.chipMode == kVectorOnlyMode)
    {
        static constexpr std::array<int, 5> kSelector{0, 2, 2, 3, 4};
        const int selector = kSelector[static_cast<std::size_t>(std::clamp(g.filter[0], 0, 4))];
        collect_chip_feature_vector(results, x1, y1, x2, y2, orientation, c.cx, c.cy, selector);
        kChipLog.Exiting("proc_chips", "Finished Chip Algorithm ");
        return 1;
    }

    // 5.
    if (g.numPins[3] >= 101 && g.numPins[3] <= 254)
        c.flipThreshold = g.numPins[3];
    const ColourMeasures colour = last_colour_measures();
    c.flipScore = colour.lightness - 2 * colour.sigmaRed;

    // 6.
    if ((g.camdata[0] & kPolarityBits) != 0)
        return PolarityPath(c);

    // 7, 8.
    // The box is written back at the end whenever masking was asked (the
    // restore does nothing when no box was saved).
    const bool masked = g.numPins[3] > kMaskingThreshold;
    if (masked)
        mask_spurious_blobs(x1, y1, x2, y2, g.numPins[3], type, 0);
    if (is_loc_view_file() != 0)
        get_local_offsets(type.c_str(), &state.ax, &state.ay, &state.bx, &state.by);

    // 9, 10.
    const int bodyX = std::max(static_cast<int>(g.bodyLengthX), 1);
    const int bodyY = std::max(static_cast<int>(g.bodyLengthY), 1);
    int edgeMode = (background_settings().whiteBoard.load() & 1) != 0 ? 2 : 1;
    if (bodyX >= g.searchWidth || bodyY >= g.searchHeight)
        edgeMode = 0;
    const int steps = std::clamp(g.camdata[0] == 2 ? 3 : g.camdata[0], 1, 5);
    bool contacts = g.leads[0] != 0 || g.leads[1] != 0;
    int inset = static_cast<int>(c.turned ? microns_to_pixels_x(g.padValue6)
                                          : microns_to_pixels_y(g.padValue6));
    if (std::abs(inset) > kMaximumInset)
        inset = 0;
    state.contactFlag = g.pads[4] > 0 ? 1 : 0;
    if (g.numPins[3] > kMaskingThreshold && state.contactFlag == 0)
        contacts = false;

    // 11, 12.
    display_set_colour(3);
    corr_set_smoothing(1);
    ChipContactMeasures contactMeasures;
    if (state.contactFlag != 0)
    {
        contactMeasures = measure_chip_contacts(x1, y1, x2, y2, orientation);
        const ChipContactLimits limits{c.turned ? bodyX : bodyY, c.turned ? g.leads[0] : g.leads[1],
                                       g.leads[4], g.numPins[0]};
        results[kResultContact] = chip_contact_shape_score(contactMeasures, limits);
        g.leads[0] = g.leads[1] = 0;
    }

    // 13. The correlation scan across the chip.
    if (contacts)
        corr_set_smoothing(c.turned ? g.leads[0] : g.leads[1]);
    const Correlation best = ScanWindows(c, steps);

    // 14. The kernel's polarity.
    std::array<int, 4> k{};
    get_corr_kernel(k.data());
    if (k[0] == 0 && k[1] == 0 && k[2] == 0 && k[3] == 0)
    {
        Finish(masked, c.w, c.h, c.cx, c.cy);
        return -1;
    }
    const int polarity = k[0] >= 0 && k[1] < 0 && k[2] < 0 && k[3] > 0 ? 0 : 1;

    // 15. The two ends across the chip.
    display_set_colour(1);
    const int along1 = c.turned ? x1 : y1;
    const int a = along1 + best.position + std::abs(k[1]) + inset;
    const int b = along1 + best.position + std::abs(k[2]) - inset;
    const int acrossBody = c.turned ? bodyY : bodyX;
    const int from = (c.turned ? y1 : x1) - 4;
    const int to = (c.turned ? y2 : x2) + 4;
    results[1] = results[2] = 0;
    if (edgeMode == 1)
    {
        results[1] = AcrossMeasure(c, a, from, to, acrossBody, polarity);
        results[2] = AcrossMeasure(c, b, from, to, acrossBody, polarity);
    }
    else
    {
        if (get_fast_flag() == 0)
            for (const int line : {a, b})
                c.turned ? display_line(line, y1, line, y2) : display_line(x1, line, x2, line);
        if ((background_settings().whiteBoard.load() & 2) != 0)
            results[1] = results[2] =
                AcrossMeasure(c, (a + b) / 2, from + 4, to - 4, acrossBody * 9 / 10, polarity);
    }
    const int e = best.auxiliary + 50 * (std::abs(k[1]) + std::abs(k[2]));
    const int rowAlong = c.turned ? get_row_x_size() : get_row_y_size();
    results[kResultAcrossOffset] = rowAlong / 2 - e;

    // 16. The body profile along the chip.
    int lines = -1;
    ChipGap gap;
    bool gapMeasured = false;
    const int bodyAlong = c.turned ? bodyX : bodyY;
    if (c.chipMode > 1)
    {
        const int s = acrossBody < 22 ? 1 : 2;
        const int band = std::max(acrossBody * 3 / 4 / s, 1);
        const int extent = (c.turned ? c.w : c.h) + 4;
        const int across = (c.turned ? c.cy : c.cx) - (results[1] + results[2]) / 200;
        const int size = std::clamp(extent, 1, c.turned ? XS : YS);
        std::vector<int> profile(static_cast<std::size_t>(size), 0);
        if (c.turned)
            get_h_ruler_clipped(x1, across, size, profile.data(), 1, s, band);
        else
            get_v_ruler_clipped(across, y1, size, profile.data(), 1, s, band);
        int start = 2, length = extent - 8;
        if (c.chipMode >= 3)
        {
            start = std::max(best.position - 2, 0);
            length = std::min(extent - 4, std::abs(k[3]) + 4) + 4;
        }
        start = std::min(start, size - 1);
        length = std::clamp(length, 1, size - start);
        if (c.chipMode != kVectorOnlyMode)
        {
            std::vector<int> filtered(profile.size(), 0);
            const int L = filter_and_find_extreme(filtered.data(), profile.data(), start,
                                                  start + length, bodyAlong, polarity, 1) +
                          100 * start;
            results[kResultAcrossOffset] = rowAlong / 2 - 50 * bodyAlong - L;
        }
        if (c.chipMode >= 3 && c.chipMode <= 7)
        {
            const std::span<const int> section(profile.data() + start,
                                               static_cast<std::size_t>(length));
            measure_cutaway(section, length, &gap, c.turned ? x1 + start : across,
                            c.turned ? across : y1 + start, c.turned);
            gapMeasured = true;
        }
        if (c.chipMode == 4 || c.chipMode == 5 || c.chipMode == 7)
        {
            const ChipLinesContext context{state.minimumLevel, c.chipMode, state.calibration[0]};
            lines = c.turned ? chip_lines_vector(profile.data(), size, start, length, x1, y1, y2,
                                                 true, c.name, type, bodyX, bodyY, c.w, context)
                             : chip_lines_vector(profile.data(), size, start, length, y1, x1, x2,
                                                 false, c.name, type, bodyY, bodyX, c.h, context);
        }
    }

    // 17. Offsets.
    if (c.turned)
    {
        set_result_x_position(x1 * 100 + state.bx + e);
        set_result_y_position(((y1 + y2) * 100 - results[1] - results[2]) / 2 - state.by);
    }
    else
    {
        set_result_x_position(state.ax + ((x1 + x2) * 100 - results[1] - results[2]) / 2);
        set_result_y_position(y1 * 100 + e - state.ay);
    }
    const int acrossOffset = 100 * static_cast<int>(c.turned ? g.bodyOffsetY : g.bodyOffsetX);
    results[1] += acrossOffset;
    results[2] += acrossOffset;
    results[kResultAcrossOffset] +=
        100 * static_cast<int>(c.turned ? g.bodyOffsetX : g.bodyOffsetY);

    // 18. Presence measure.
    int wScore = best.score;
    if (wScore < g.presenceLimit)
    {
        const int centre = (c.turned ? c.cy : c.cx) - (results[1] + results[2]) / 200;
        const int again = c.turned
                              ? corr_line(x1, centre - bodyY / 2, x2, centre + bodyY / 2, 1, 0, 0)
                              : corr_line(centre - bodyX / 2, y1, centre + bodyX / 2, y2, 1, 0, 0);
        wScore = std::max(wScore, again);
    }

    // 19.
    results[kResultGapWidth] = gapMeasured ? component_pixels_to_microns_x(gap.width) / 1000 : 0;
    results[kResultGapBrightness] = gapMeasured ? gap.brightness : 0;

    // 20. Presence, skew.
    const int coverageBand = g.camdata[2];
    if (coverageBand > 0 && wScore > g.presenceLimit - coverageBand && wScore < g.presenceLimit &&
        c.chipMode < 4)
    {
        edgeMode = 0;
        results[kResultPresence] =
            chip_area_coverage(x1, y1, x2, y2, dsp) >= kMinimumCoverage ? g.presenceLimit : 0;
    }
    else if (c.chipMode != kVectorOnlyMode)
    {
        results[kResultPresence] = wScore;
        edge_angle_degrees(results, std::abs(k[2]) - std::abs(k[1]) - 2 * inset, c.turned ? 0 : 1);
    }

    // 21.
    plopv(results[kResultPresence], c.name, type);
    if (c.chipMode >= 8)
        lines = (results[1] + results[2]) / 200;
    if (c.chipMode > 3 && c.chipMode != kVectorOnlyMode && lines != -1)
        results[kResultPresence] = lines;

    // 22. Colour, on its side, upside down.
    if (do_colour != 0 && c.letter == 'c' && g.camdata[0] > 5 && c.chipMode != kVectorOnlyMode)
        results[kResultPresence] = colour.combinedPresence;
    BillboardRule(c);
    if (get_use_colour_flag() != 0 && c.chipMode != kVectorOnlyMode)
        results[kResultPresence] = get_last_colour_presence();
    FlipRule(c);

    // 23. A missing chip reports no offsets.
    if (results[kResultPresence] < g.presenceLimit || edgeMode != 1)
    {
        results[1] = results[2] = 0;
        if (edgeMode == 0)
            results[kResultAcrossOffset] = 0;
    }

    // 24. The contact shape decides presence.
    if (state.contactFlag != 0 && c.chipMode != kVectorOnlyMode)
    {
        results[kResultPresence] = results[kResultContact];
        results[kResultContact] = (contactMeasures.means[0] + contactMeasures.means[2]) / 2;
    }

    // 25.
    Finish(masked, c.w, c.h, c.cx, c.cy);
    return 1;
}
