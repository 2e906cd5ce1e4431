// Box statistics, histogram presence, box focus and the default entry.

#include "engine/inspection/legacy/algorithms/BoxAlgorithms.h"

#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/algorithms/DispatchSteps.h"
#include "engine/inspection/legacy/algorithms/EndBox.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/locators/EdgeLocators.h"
#include "engine/inspection/links/OlderClassifierLink.h"

#include "engine/board/legacy/editor/EditorState.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/links/FeatureOff.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ClippedRulers.h"
#include "engine/image/legacy/analysis/Histograms.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"
#include "engine/image/legacy/analysis/LineCorrelation.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/lighting/legacy/LightModes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

// The bars the focus measure of a box looks for.
constexpr int kFocusBarCount = 200;

// Returns a reference: what a caller writes through it, such as a corrected camdata value, changes
// the dispatch's own state and not a copy.
DispatchState& BoxAlgorithmsDispatch()
{
    return scan_context().road.dispatch;
}

bool BoxAlgorithmsDrawing()
{
    return get_fast_flag() == 0;
}

// Reduces a box to one number. With mean 120 and sigma 15, s of 1 gives 15, 2 gives 135, 3 gives
// 105 and any other value gives the plain mean, 120.
int BoxSingleValue(int s, int mean, int sigma)
{
    switch (s)
    {
    case 1:
        return sigma;
    case 2:
        return mean + sigma;
    case 3:
        return std::abs(mean - sigma);
    default:
        return mean;
    }
}

// Mean and sigma of the box's 256-bin histogram.
void BoxHistogramStats(int x1, int y1, int x2, int y2, int* mean, int* sigma)
{
    std::vector<int> histogram(HISTOGRAM_BINS, 0);
    i_hist_box(x1, y1, x2, y2, histogram.data(), 1);
    *mean = 0;
    *sigma = 0;
    hist_mean_sigma(histogram.data(), 256, mean, sigma);
}

bool BoxAlongX(int ori)
{
    return !angle_is_90_or_270(ori);
}

} // namespace

// Points the global vram at another colour plane for the guard's lifetime, so box functions that
// read vram need no plane argument. The highest set bit of ledsOn wins: 5 (bits 0 and 2) selects
// vram3, 1 keeps vram itself. In colour mode, or with the configuration switch at 0, nothing
// changes.
LedsOnImagePlane::LedsOnImagePlane(int ledsOn) : previous_(vram)
{
    if (do_colour != 0 || older_config().colourBoxStatistics == 0)
        return;
    unsigned char* const planes[3] = {vram, vram2, vram3};
    for (int bit = 2; bit >= 0; --bit)
        if ((ledsOn & (1 << bit)) != 0)
        {
            if (planes[bit] != nullptr)
                vram = planes[bit];
            // The search ends at the highest set bit even when its plane is null; vram then stays
            // as it was and no lower bit is tried.
            return;
        }
}

LedsOnImagePlane::~LedsOnImagePlane()
{
    // Restoring is unconditional, which is harmless when the constructor changed nothing, and lets
    // nested guards unwind in order.
    vram = previous_;
}

// The limit's sign chooses the direction: 40 declares absent below 40, -40 declares absent above
// 40, and 0 switches the check off. A measure exactly at the limit counts as present.
bool presence_declares_absent(int limit, int measure)
{
    return (limit > 0 && measure < limit) || (limit < 0 && measure > -limit);
}

// Index 0 is the box at plus the body offset, 1 the centre box and 2 the box at minus the offset.
// Mode 3, for example, weighs the ends against the centre: means 100, 60, 90 give 100 + 90 - 120 =
// 70. A mode without a case of its own, such as 0 or 16, uses the first box alone, reduced by s.
int combine_box_statistics(int s, int m, const std::array<int, 3>& mean,
                           const std::array<int, 3>& sigma)
{
    const int v = BoxSingleValue(s, mean[0], sigma[0]);
    const int means = mean[0] + mean[1] + mean[2];
    const int sigmas = sigma[0] + sigma[1] + sigma[2];
    switch (m)
    {
    case 1:
        return mean[0] - mean[2];
    case 2:
        return std::abs(mean[0] - mean[2]);
    case 3:
        return mean[0] + mean[2] - 2 * mean[1];
    case 4:
        return std::abs(mean[0] + mean[2] - 2 * mean[1]);
    case 5:
        return sigma[0] + sigma[2];
    case 6:
        return mean[0] + mean[2];
    case 7:
        return mean[0] + sigma[0] + mean[2] + sigma[2];
    case 8:
        return std::abs((mean[0] - sigma[0]) - (mean[2] - sigma[2]));
    case 10:
        return means / 3;
    case 11:
        return sigmas / 3;
    case 12:
        // The two divisions truncate separately: sums of 100 and 50 give 33 + 16 = 49, where
        // dividing their total would give 50.
        return means / 3 + sigmas / 3;
    case 13:
        return means / 3 - sigmas / 3;
    default:
        return v;
    }
}

// Measures presence by one of three roads: the Hough locator, the pad classifier, or grey
// statistics of up to three boxes. The last two may then be overruled by the line classifier and,
// for applications 9 and 12, go on to the chip joint step. A classifier result of 0 ends the
// inspection at once with 0.
int proc_box_stats(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& type,
                   AlgResults& results)
{
    DispatchState& d = BoxAlgorithmsDispatch();
    CurTypeGeometry& g = d.geometry;
    const int application = get_current_application();
    int w = 0, h = 0, cx = 0, cy = 0;
    box_size_and_centre(x1, y1, x2, y2, &w, &h, &cx, &cy);
    int stepY = static_cast<int>(g.bodyOffsetY);
    // Only with camdata[1] at 1 does the row of boxes follow the part's rotation: the y step is
    // mirrored at 270 degrees, and at 90 only if the rotated body has an x offset.
    if (g.camdata[1] == 1)
    {
        int rw = 0, rl = 0, rox = 0, roy = 0;
        std::string name = type;
        get_dev_type_body_rotated(name.data(), ori, &rw, &rl, &rox, &roy);
        if (ori == 270 || (ori == 90 && rox != 0))
            stepY = -stepY;
    }
    const int m = g.camdata[2];
    const int s = g.camdata[3];
    // A body length that truncates to 0, 0.6 included, falls back to the full size of the
    // inspected box.
    const int bw = static_cast<int>(g.bodyLengthX) != 0 ? static_cast<int>(g.bodyLengthX) : w;
    const int bh = static_cast<int>(g.bodyLengthY) != 0 ? static_cast<int>(g.bodyLengthY) : h;
    const ClassifierBox box{x1, y1, x2, y2};
    // Bit 8 of the mode hands the whole job to the Hough locator, and bit 1 goes along as a flag:
    // mode 9 passes 1, mode 8 passes 0. Nothing further down runs.
    if ((m & 8) != 0)
        return locate_by_hough(cx, cy, w, h, BoxAlongX(ori) ? 1 : 0, m & 1, results);
    if ((g.bodyFlags & 64) != 0)
    {
        const int r = older_classifier_link().TrainOrClassifyPads(box, d.pcbDevName, type, ori,
                                                                  angle_is_90_or_270(ori));
        // -1 stands for no verdict: the presence result keeps its earlier value and the inspection
        // goes on.
        if (r != -1)
            results[kResultPresence] = r;
        if (r == 0)
            return 0;
    }
    else
    {
        std::array<int, 3> mean{};
        std::array<int, 3> sigma{};
        // The plane stays selected until this block closes, so the histograms and the editor's
        // image display further down both use it.
        const LedsOnImagePlane plane(g.ledsOn);
        // n steps the box from plus to minus the body offset while k counts the array slot. With
        // x1 100, w 60, bw 20 and an x offset of 15, the centred box starts at 120 and the three
        // boxes at 135, 120 and 105.
        for (int n = 1, k = 0; n >= -1; --n, ++k)
        {
            const int xa = x1 + (w - bw) / 2 + n * static_cast<int>(g.bodyOffsetX);
            const int ya = y1 + (h - bh) / 2 + n * stepY;
            // The corners are clamped one by one, so a box partly off the image is measured on
            // what remains of it, and one wholly outside shrinks to a line or point on the border.
            const int bx1 = std::clamp(xa, 0, XS - 1);
            const int by1 = std::clamp(ya, 0, YS - 1);
            const int bx2 = std::clamp(xa + bw, 0, XS - 1);
            const int by2 = std::clamp(ya + bh, 0, YS - 1);
            BoxHistogramStats(bx1, by1, bx2, by2, &mean[static_cast<std::size_t>(k)],
                              &sigma[static_cast<std::size_t>(k)]);
            if (BoxAlgorithmsDrawing())
            {
                display_set_colour(4 + k);
                display_box(xa, ya, xa + static_cast<int>(g.bodyLengthX),
                            ya + static_cast<int>(g.bodyLengthY));
            }
            // The end boxes are kept whether or not drawing is on.
            if (n == 1 || (n == -1 && m == 16))
                record_end_box(xa, ya);
            // Modes below 1 use the first box only; the other means and sigmas stay 0.
            if (n == 1 && m < 1)
                break;
        }
        if (in_database_editor() && g.ledsOn != 0 && do_colour == 0)
            show_image_area(vram, x1, y1, x2 + 1, y2 + 1);
        results[kResultPresence] = combine_box_statistics(s, m, mean, sigma);
        SCAN_LOG("proc_box_stats",
                 "spbs: Means %3d %3d %3d, StdDevs %3d %3d %3d, Mode= %d, CVM=%3d, Res=%4d",
                 mean[0], mean[1], mean[2], sigma[0], sigma[1], sigma[2], m, 0, 0);
    }
    // The flags must equal 4 exactly, unlike the bit test for 64 above, so this never follows the
    // pad classifier.
    if (g.bodyFlags == 4 && g.filter[0] == 0)
    {
        // One buffer serves both directions, hence the longer side; the minimum of 1 keeps it from
        // being empty.
        std::vector<int> profile(static_cast<std::size_t>(std::max({w, h, 1})), 0);
        int r = -1;
        if (BoxAlongX(ori))
        {
            // The band reaches three eighths of the body height to either side of the centre, so
            // it covers the middle three quarters: a height of 40 gives 15 rows each way.
            const int rows = 3 * bh / 8;
            get_h_ruler_clipped(x1, cy, w, profile.data(), 1, 2, std::max(rows, 1));
            r = older_classifier_link().MvcBoxLines(profile.data(), w, (w - bw) / 2, bw, x1,
                                                    cy - rows, cy + rows, 1, d.pcbDevName, type,
                                                    ori);
        }
        else
        {
            const int cols = 3 * bw / 8;
            get_v_ruler_clipped(cx, y1, h, profile.data(), 1, 2, std::max(cols, 1));
            r = older_classifier_link().MvcBoxLines(profile.data(), h, (h - bh) / 2, bh, y1,
                                                    cx - cols, cx + cols, 0, d.pcbDevName, type,
                                                    ori);
        }
        // Any answer but -1 replaces the box statistics result.
        if (r != -1)
            results[kResultPresence] = r;
    }
    if (application == 9 || application == 12)
    {
        for (int i = 1; i <= 4; ++i)
            results[static_cast<std::size_t>(i)] = 0;
        // In the modes with several boxes the shared geometry is rewritten for the steps that
        // follow: the body becomes the distance between the outer boxes, centred. An offset of 15
        // becomes a length of 30. The lengths must be set before the offsets they come from are
        // cleared.
        if (m != 0)
        {
            g.bodyLengthX = 2 * static_cast<int>(g.bodyOffsetX);
            g.bodyLengthY = 2 * static_cast<int>(g.bodyOffsetY);
            g.bodyOffsetX = 0;
            g.bodyOffsetY = 0;
        }
        // Mode 16 is the one in which the loop above recorded both the first and the last box, the
        // pair of ends needed here. The features come before the offsets.
        if (g.filter[0] == 1 && g.bodyFlags == 4 && m == 16)
        {
            end_box_features(results);
            if (g.filter[1] == 1)
                end_box_offsets(results);
        }
        // The depth is handed over as a negative number, from the South pin count if set,
        // otherwise -150.
        const int depth = g.numPins[1] != 0 ? -g.numPins[1] : -150;
        older_classifier_link().ChipJointInspectPost(type, box, depth, ori, dsp, results);
        return 1;
    }
    SCAN_LOG("proc_box_stats", "proc_box_stats: Invalid App type (%3d)", application);
    return 1;
}

// Judges presence from the histogram at the body's centre, then finds the body's position along
// the part from a grey profile. Names with an underscore belong to pad or lead rows and go to the
// classifier instead; the asterisk is looked for only in those.
int histogram_presence_entry(int x1, int y1, int x2, int y2, int dsp, int ori,
                             const std::string& name, const std::string& type, AlgResults& results)
{
    CurTypeGeometry& g = BoxAlgorithmsDispatch().geometry;
    const ClassifierBox box{x1, y1, x2, y2};
    if (name.find('_') != std::string::npos)
    {
        if (name.find('*') != std::string::npos)
            return older_classifier_link().CheckPadRowError(box, dsp, ori, name, type, results);
        return older_classifier_link().JudgeLeadRow(box, dsp, ori, name, type, g.padValue6,
                                                    results);
    }
    int e = g.camdata[2];
    if (e < 3)
        e = 0;
    // camdata[0] is used as a divisor below, so a value outside 2 to 10 is replaced by 2, both in
    // the working geometry and in the device type, which keeps the two in step.
    if (g.camdata[0] < 2 || g.camdata[0] > 10)
    {
        g.camdata[0] = 2;
        set_cur_dev_camdata(2, g.camdata[1], g.camdata[2], g.camdata[3]);
    }
    const int f = g.camdata[0];
    int w = 0, h = 0, cx = 0, cy = 0;
    box_size_and_centre(x1, y1, x2, y2, &w, &h, &cx, &cy);
    // These are half sizes, so a divisor of 2 covers the whole body: length 40 gives 20 either
    // side of the centre. A divisor of 4 covers the middle half.
    const int hx = static_cast<int>(g.bodyLengthX / f);
    const int hy = static_cast<int>(g.bodyLengthY / f);
    int mean = 0, sigma = 0;
    BoxHistogramStats(std::max(cx - hx, 0), std::max(cy - hy, 0), std::min(cx + hx, XS),
                      std::min(cy + hy, YS), &mean, &sigma);
    if (dsp > 1)
    {
        ConsolePrintf("\nHIST: Mean is %d, Sigma is %d\n", mean, sigma);
        if (BoxAlgorithmsDrawing())
        {
            display_set_colour(1);
            display_box(cx - hx, cy - hy, cx + hx, cy + hy);
        }
    }
    results[kResultPresence] = BoxSingleValue(g.camdata[3], mean, sigma);
    // An absent part returns here with only the presence result written; the offsets keep what the
    // caller had in them.
    if (presence_declares_absent(g.presenceLimit, results[kResultPresence]))
        return 1;

    const bool across = angle_is_90_or_270(ori);
    const int length = across ? w : h;
    // A profile of fewer than 3 pixels is not searched, and the offsets are again left alone.
    if (length < 3)
        return 1;
    std::vector<int> profile(static_cast<std::size_t>(length), 0);
    std::vector<int> work(static_cast<std::size_t>(length), 0);
    if (across)
        get_h_ruler_clipped(x1, cy, w, profile.data(), 1, std::max(h / 10, 1), 10);
    else
        get_v_ruler_clipped(cx, y1, h, profile.data(), 1, std::max(w / 10, 1), 10);
    const double bodyAlong = across ? g.bodyLengthX : g.bodyLengthY;
    const int gap = static_cast<int>(bodyAlong);
    // The start comes back in hundredths of a pixel from the beginning of the profile, hence the
    // division by 100 for drawing.
    const int start = running_sum_filter(profile.data(), work.data(), length, gap, e, dsp > 1);
    if (BoxAlgorithmsDrawing())
    {
        display_set_colour(4);
        const int edge = (across ? x1 : y1) + start / 100;
        for (const int at : {edge, edge + gap})
        {
            if (across)
                display_line(at, y1 - 3, at, y2 + 3);
            else
                display_line(x1 - 3, at, x2 + 3, at);
        }
    }
    const int offsetAcross = static_cast<int>(across ? g.bodyOffsetY : g.bodyOffsetX);
    const int offsetAlong = static_cast<int>(across ? g.bodyOffsetX : g.bodyOffsetY);
    results[kResultEndOffset1] = offsetAcross * 100;
    results[kResultEndOffset2] = offsetAcross * 100;
    const int centreFromStart = across ? cx - x1 : cy - y1;
    // Compares where a centred body would start with where it was found, in hundredths. With the
    // centre 30 pixels in and a body of 40, the expected start is 3000 - 2000 = 1000; a found
    // start of 1200 gives -200, two pixels off, before the type's own offset is added.
    results[kResultAcrossOffset] =
        static_cast<int>(centreFromStart * 100 - bodyAlong * 50) - start + offsetAlong * 100;
    return 1;
}

// Finds the body's position by correlating a band across it, while presence comes from the
// histogram of the whole box.
int region_stats_entry(int x1, int y1, int x2, int y2, int dsp, int ori, AlgResults& results)
{
    const CurTypeGeometry& g = BoxAlgorithmsDispatch().geometry;
    display_set_colour(4);
    corr_set_smoothing(1);
    int w = 0, h = 0, cx = 0, cy = 0;
    box_size_and_centre(x1, y1, x2, y2, &w, &h, &cx, &cy);
    // The band runs across the body through the box centre, a quarter body
    // length either side of it; its bounds are truncated to whole pixels.
    const bool alongX = BoxAlongX(ori);
    const double quarter = (alongX ? g.bodyLengthX : g.bodyLengthY) / 4.0;
    int bx1 = x1, by1 = y1, bx2 = x2, by2 = y2;
    if (alongX)
    {
        bx1 = static_cast<int>(cx - quarter);
        bx2 = static_cast<int>(cx + quarter);
    }
    else
    {
        by1 = static_cast<int>(cy - quarter);
        by2 = static_cast<int>(cy + quarter);
    }
    if (BoxAlgorithmsDrawing())
        display_box(bx1, by1, bx2, by2);
    corr_line(bx1, by1, bx2, by2, 1, 0, 0);
    // corr_line leaves its findings in globals, so they and the kernel are copied out before any
    // other correlation can replace them.
    const int peak = corr_peak_position;      // hundredths from the band start
    const int peakPixel = corr_last_position; // whole pixels
    std::array<int, 4> kernel{};
    get_corr_kernel(kernel.data());
    const int k1 = kernel[1];
    const int k2 = kernel[2];
    if (BoxAlgorithmsDrawing())
    {
        display_set_colour(1);
        for (const int k : {k1, k2})
        {
            const int at = peakPixel + std::abs(k);
            if (alongX)
                display_line(x1, y1 + at, x2, y1 + at);
            else
                display_line(x1 + at, y1, x1 + at, y2);
        }
    }
    int mean = 0, sigma = 0;
    BoxHistogramStats(x1, y1, x2, y2, &mean, &sigma);
    results[kResultPresence] = BoxSingleValue(g.camdata[3], mean, sigma);
    if (dsp > 1)
        ConsolePrintf("\n COMP REGION: Mean  %d , Sigma  %d \n", mean, sigma);
    if (presence_declares_absent(g.presenceLimit, results[kResultPresence]))
        return 1;
    const int centreFromStart = alongX ? cy - y1 : cx - x1;
    const int bodyOffset = static_cast<int>(alongX ? g.bodyOffsetY : g.bodyOffsetX);
    // The kernel's midpoint is half of k1 + k2; doubling the centre and multiplying by 50 keeps
    // that half pixel in whole numbers. With the centre 30 pixels in and kernel values 5 and 25,
    // (60 - 30) * 50 = 1500, so a peak at 1500 means no offset.
    results[kResultAcrossOffset] =
        (centreFromStart * 2 - std::abs(k1 + k2)) * 50 - peak + bodyOffset * 100;
    results[kResultEndOffset1] = 0;
    results[kResultEndOffset2] = 0;
    results[kResultSkew] = 0;
    return 1;
}

// Stores the focus measure, cut to a whole number, in the presence slot. The return value is 0 on
// every path, so it tells nothing about whether a measurement took place.
int focus_of_box(int x1, int y1, int x2, int y2, int, int, const std::string& name,
                 AlgResults& results)
{
    CurTypeGeometry& g = BoxAlgorithmsDispatch().geometry;
    const int clamped = std::clamp(g.camdata[0], 0, 8);
    // The device type is written only when clamping changed the value, so an accepted setting
    // causes no update.
    if (clamped != g.camdata[0])
    {
        g.camdata[0] = clamped;
        set_cur_dev_camdata(clamped, g.camdata[1], g.camdata[2], g.camdata[3]);
    }
    results[kResultPresence] = 0;
    // The measure is a step that may not be installed; then the feature is reported as off and the
    // presence result stays at the 0 set above.
    const auto& measure = older_road_steps().measureFocusMtf;
    if (!measure)
    {
        KYV_FEATURE_OFF("focus_of_box", "inspection", "MTF focus measure");
        return 0;
    }
    results[kResultPresence] =
        static_cast<int>(measure(kFocusBarCount, DispatchBox{x1, y1, x2, y2}, g.camdata[1], name));
    return 0;
}

// Gives a component without an algorithm fixed results, 10 for presence and 1 for results 1 to 4,
// whatever the image shows.
int no_algorithm_entry(int x1, int y1, int x2, int y2, AlgResults& results)
{
    if (BoxAlgorithmsDrawing())
    {
        display_set_colour(1);
        draw_cross((x1 + x2) / 2, (y1 + y2) / 2);
    }
    results[kResultPresence] = 10;
    for (int i = 1; i <= 4; ++i)
        results[static_cast<std::size_t>(i)] = 1;
    return 1;
}

int ok_to_shift_polarity()
{
    const int v = BoxAlgorithmsDispatch().canShiftPolarity;
    SCAN_LOG("ok_to_shift_polarity", "can_shift_this_polarity = %d", v);
    return v;
}

// Only raises the flag that ok_to_shift_polarity reads; reading does not clear it, so the
// permission holds for repeated queries until the dispatch state is changed elsewhere.
void allow_polarity_shift()
{
    BoxAlgorithmsDispatch().canShiftPolarity = 1;
}
