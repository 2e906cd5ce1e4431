// The bright box entry, its profile locator and offsets.

#include "engine/inspection/legacy/bright/BrightBox.h"

#include "engine/inspection/calibration/LaserLineTable.h"
#include "engine/inspection/calibration/LaserLineWindows.h"
#include "engine/inspection/legacy/algorithms/BoxAlgorithms.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/algorithms/EndBox.h"
#include "engine/inspection/legacy/algorithms/LineProfiles.h"
#include "engine/inspection/legacy/algorithms/ResultAxes.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/colour/ColourLuts.h"
#include "engine/inspection/legacy/locators/EdgeLocators.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"
#include "engine/inspection/links/OlderClassifierLink.h"
#include "engine/inspection/links/OlderMeasuresLink.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/lighting/legacy/LightModes.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace
{

// This is a reference into the shared scan context, not a copy: the clamps, pad swaps and default
// lengths that brightbox writes are what the helpers here and the presence routines read
// afterwards.
CurTypeGeometry& BrightGeometry()
{
    return scan_context().road.dispatch.geometry;
}

bool BrightJointApplication(int application)
{
    return application == 9 || application == 12;
}

// An underscore anywhere in the name sends the component to the pad-row check in brightbox, before
// the locators run.
bool BrightIsSplitRow(const std::string& name)
{
    return name.find('_') != std::string::npos;
}

// The body edge along a profile of n samples read at (x, y), hundredths.
int BrightProfileEdge(bool vertical, int x, int y, int n, int step, int count, int width, bool dark,
                      std::vector<int>& profile)
{
    // At least one element is kept so that the buffer is usable for a zero or negative n. The
    // vector belongs to the caller, which goes on to use the smoothed profile left in it.
    profile.assign(static_cast<std::size_t>(std::max(n, 1)), 0);
    std::vector<int> filtered(profile.size(), 0);
    if (vertical)
        get_v_ruler(x, y, n, profile.data(), 1, std::max(step, 1), count);
    else
        get_h_ruler(x, y, n, profile.data(), 1, std::max(step, 1), count);
    smooth3_in_place(profile.data(), n);
    return filter_and_find_extreme(filtered.data(), profile.data(), 0, n, std::max(width, 1),
                                   dark ? 0 : 1, 1);
}

// Positions are relative to the search box corner, not the image; U and N are hundredths, V and O
// the same values cut to whole pixels. The value g stays -1 unless bit 4 of bodyFlags asks for the
// classifier.
struct BrightLocated
{
    int U = 0, V = 0; // top, hundredths and pixels
    int N = 0, O = 0; // left
    int g = -1;       // the chip profile classifier's presence
};

// Finds the corner in three passes: a rough top from the box's centre column, the left edge from a
// row half a body height below that top, then the top again from a column through the middle of
// the body just found. With blY 40 and a rough top of 1250, the left edge is read at y1 + 12 + 20.
BrightLocated BrightProfileLocate(int x1, int y1, int w, int h, int cx, int cy, int blX, int blY,
                                  bool along, bool dark, const std::string& name,
                                  const std::string& type, int oriP)
{
    const CurTypeGeometry& g = BrightGeometry();
    BrightLocated b;
    std::vector<int> profile;
    b.U = BrightProfileEdge(true, cx, y1, h, w / 7, 7, blY, dark, profile);
    b.V = b.U / 100;
    b.N = BrightProfileEdge(false, x1, y1 + b.U / 100 + blY / 2, w, blY / 6, 4, blX, dark, profile);
    b.O = b.N / 100;
    // The classifier must run here for a body across the box, as profile still holds the
    // horizontal samples; the next edge search overwrites them. The other orientation waits for
    // the refined vertical profile.
    if ((g.bodyFlags & 4) != 0 && !along)
        b.g = older_classifier_link().MvcBoxLines(profile.data(), w, b.O, blX, x1, cy - blY / 3,
                                                  cy + blY / 3, 1, name, type, oriP);
    b.U = BrightProfileEdge(true, x1 + b.O + blX / 2, y1, h, blX / 6, 4, blY, dark, profile);
    b.V = b.U / 100;
    if ((g.bodyFlags & 4) != 0 && along)
        b.g = older_classifier_link().MvcBoxLines(profile.data(), h, b.V, blY, y1, cx - blX / 3,
                                                  cx + blX / 3, 0, name, type, 0);
    if (get_fast_flag() == 0)
    {
        display_set_colour(1);
        display_box(x1 + b.O, y1 + b.V, x1 + b.O + blX, y1 + b.V + blY);
    }
    return b;
}

// Elements 1-4 from the located body (step 13 of the entry).
void BrightOffsets(int x1, int y1, int x2, int y2, int cx, int cy, int blX, int blY, bool along,
                   int bright, const BrightLocated& b, AlgResults& results)
{
    const CurTypeGeometry& g = BrightGeometry();
    // brightbox has already clamped this to 2-30; the floor of 1 keeps the divisions below valid
    // in any case.
    const int divisor = std::max(g.camdata[0], 1);
    if (!along)
    {
        // Y is the inset of the two measuring lines from the body's sides. With blX 60 and a
        // divisor of 6 they run 10 and 50 pixels from its left edge, 40 apart, which is the base
        // length blX - 2 * Y given to the angle.
        const int Y = blX / divisor;
        results[1] = measure_v_line_profile(x1 + b.O + Y, y1, y2, blY, 1, bright, get_row_y_size());
        results[2] =
            measure_v_line_profile(x1 + b.O + blX - Y, y1, y2, blY, 1, bright, get_row_y_size());
        // Body centre in image hundredths: left edge, half the width and the box origin. For x1
        // 200, b.N 1250 and blX 60 it is 1250 + 3000 + 20000 = 24250, or column 242.5.
        const int c = b.N + 50 * blX + 100 * x1;
        set_result_x_position(c);
        results[3] = g.bodyFlags == 99 ? 100 * cx - c : get_row_x_size() / 2 - 50 * blX - b.N;
        edge_angle_degrees(results, blX - 2 * Y, 1);
        results[4] = -results[4];
        // Elements 1 and 2 are offsets from the box's middle, positive towards y1. With y1 100, y2
        // 200 and offsets 40 and 60 the position is 14950. It is taken before the type's body
        // offsets are added below, so it stays the measured one.
        set_result_y_position(((y1 + y2) * 100 - results[1] - results[2]) / 2);
    }
    else
    {
        // The position must be stored first, because element 3 reads it back when bodyFlags is 99.
        set_result_y_position(b.U + 100 * y1 + 50 * blY);
        const int Y = blY / divisor;
        results[1] = measure_h_line_profile(x1, y1 + b.V + Y, x2, blX, 1, bright, get_row_x_size());
        results[2] =
            measure_h_line_profile(x1, y1 + b.V + blY - Y, x2, blX, 1, bright, get_row_x_size());
        results[3] = g.bodyFlags == 99 ? 100 * cy - get_result_y_position()
                                       : get_row_y_size() / 2 - 50 * blY - b.U;
        edge_angle_degrees(results, blY - 2 * Y, 0);
        results[4] = -results[4];
        set_result_x_position(((x1 + x2) * 100 - results[2] - results[1]) / 2);
    }
    // The type's offsets are in image axes, so they trade places with the body's direction; the
    // factor 100 brings them to the hundredths of the results.
    const double along1 = along ? g.bodyOffsetX : g.bodyOffsetY;
    const double across = along ? g.bodyOffsetY : g.bodyOffsetX;
    results[1] += static_cast<int>(100 * along1);
    results[2] += static_cast<int>(100 * along1);
    results[3] += static_cast<int>(100 * across);
}

} // namespace

// Reads whichever plane vram points to at the time of the call. A mean equal to the threshold
// counts as not below and gives 0.
int box_mean_below(int cx, int cy, int hx, int hy, int threshold, int draw)
{
    const int mean = box_mean(cx - hx, cy - hy, cx + hx, cy + hy, vram);
    if (draw != 0 && get_fast_flag() == 0)
    {
        display_set_colour(mean < threshold ? 4 : 6);
        display_box(cx - hx, cy - hy, cx + hx, cy + hy);
    }
    return mean < threshold ? 1 : 0;
}

// Tries the type's methods in a fixed order, and the first that applies returns: pad row, pad
// classifier, Hough, correlation, laser lines, dark-centre check, edge pair, and last the body's
// own profiles. The order matters where several flag bits are set. On the profile path -1 means
// absent; other returns depend on the branch.
int brightbox(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& name,
              const std::string& type, AlgResults& results)
{
    CurTypeGeometry& g = BrightGeometry();
    const int application = get_current_application();
    g.camdata[0] = std::clamp(g.camdata[0], 2, 30);
    // After this clamp the value 16 can only stand alone, since anything larger is cut to it: a
    // stored 20 becomes 16. The lower bits 1, 2, 4 and 8 may still be combined.
    g.camdata[2] = std::clamp(g.camdata[2], 0, 16);
    const int pp2 = g.camdata[2];
    const int pitchMode = g.leads[4] <= 8 ? g.leads[4] : 0;
    const int stat = g.camdata[3] <= 4 ? g.camdata[3] : 0;
    int jo = ori;
    // The pads are swapped in the shared geometry, so later readers see them turned too. jo
    // carries the matching quarter turn and goes only to the joint check; an ori of 270 becomes 0.
    if ((g.bodyColour & 2) != 0)
    {
        std::swap(g.pads[0], g.pads[1]);
        std::swap(g.pads[2], g.pads[3]);
        jo = (ori + 90) % 360;
    }
    // Location works in the turned orientation oriP; swap_box_axes afterwards brings the results
    // back to the component's own axes.
    const int angleOfs = (g.bodyColour & 1) != 0 ? 90 : 0;
    const int oriP = (ori + angleOfs) % 360;
    const bool dark = (pp2 & 1) != 0;
    SCAN_LOG("brightbox", "brightbox: pp2= %d, dark= %d, edge= %d, Angle_ofs = %2d", pp2,
             dark ? 1 : 0, (pp2 & 2) != 0 ? 1 : 0, angleOfs);
    const ClassifierBox box{x1, y1, x2, y2};
    // The argument is evaluated before the body runs, so the results are already filled when their
    // axes are swapped.
    auto handedOver = [&](int result)
    {
        if (angleOfs == 90)
            swap_box_axes(results);
        return result;
    };
    if (BrightIsSplitRow(name))
        return handedOver(
            older_classifier_link().CheckPadRowError(box, dsp, oriP, name, type, results));
    int w = 0, h = 0, cx = 0, cy = 0;
    box_size_and_centre(x1, y1, x2, y2, &w, &h, &cx, &cy);
    const bool along = oriP == 0 || oriP == 180;
    int pads = -1;
    if ((g.bodyFlags & 64) != 0)
    {
        pads = older_classifier_link().TrainOrClassifyPads(box, name, type, ori, ori % 180 == 90);
        // A verdict of 0, or training mode 4, ends the call here. Otherwise pads is kept and
        // written again as the presence after the later steps have used that element.
        if (pads == 0 || older_classifier_link().MvcTrainingMode() == 4)
        {
            results[kResultPresence] = pads;
            return pads;
        }
    }
    // A length that is unset or larger than the box becomes seven tenths of the side: 70 for a
    // width of 100.
    if (g.bodyLengthX > w || g.bodyLengthX < 1)
        g.bodyLengthX = 7 * w / 10;
    if (g.bodyLengthY > h || g.bodyLengthY < 1)
        g.bodyLengthY = 7 * h / 10;
    const int blX = static_cast<int>(g.bodyLengthX);
    const int blY = static_cast<int>(g.bodyLengthY);
    if ((pp2 & 8) != 0)
        return locate_by_hough(cx, cy, w, h, along ? 1 : 0, dark ? 1 : 0, results);
    if ((pp2 & 16) != 0)
    {
        // The search area must be at least as large as the longer body side. For a 40 by 60 body j
        // is 60 and the radius passed on is 30; j is taken before the shared lengths are zeroed.
        const int j = std::max(std::abs(blX), std::abs(blY));
        if (std::abs(g.searchWidth) >= j && std::abs(g.searchHeight) >= j)
        {
            g.bodyLengthX = 0;
            g.bodyLengthY = 0;
            locate_by_correlation(x1, y1, x2, y2, cx, cy, w, h, j / 2, along ? 1 : 0, results);
            return 1;
        }
        if (get_fast_flag() == 0)
        {
            display_set_colour(1);
            dsp_str(" Reduce Radius or increase Search Area", x1 + w / 5, y1 + h / 5);
        }
        return 1;
    }
    g.camdata[1] = std::clamp(g.camdata[1], 0, 255);
    if ((pp2 & 4) != 0)
        return handedOver(
            check_laser_lines_in_box(x1, y1, x2, y2, oriP, laser_line_table(), results.data()));
    if ((g.bodyFlags & 16) != 0 && BrightJointApplication(application))
    {
        // The tested square has half the shorter side: an 80 by 120 box gives q 20 and a square of
        // 40. Only a mean below 80 goes to the centre and outer check; a brighter centre carries
        // on.
        const int q = std::min(w, h) / 4;
        if (box_mean_below(cx, cy, q, q, 80, 1) != 0)
            return centre_outer_check(x1, y1, x2, y2, dsp, oriP, name, type, results);
    }
    const bool joints = BrightJointApplication(application) && !BrightIsSplitRow(name) &&
                        g.pads[0] != 0 && g.pads[1] != 0;
    if ((pp2 & 2) != 0)
    {
        const int r = box_edges_locate(cx, cy, w, h, blX, blY, along ? 1 : 0, g.camdata[0],
                                       dark ? 1 : 0, results);
        if (angleOfs == 90)
            swap_box_axes(results);
        if (joints)
            proc_bright_box_pr(x1, y1, x2, y2, dsp, jo, name, type, results);
        if (g.bodyFlags == 8)
            measure_dark_diode(x1, y1, x2, y2, name, type, results);
        if ((g.bodyFlags & 64) != 0)
        {
            // Written last, so that the pad classifier's verdict stands over anything the joint
            // check left in this element.
            results[kResultPresence] = pads;
            return pads;
        }
        return r;
    }
    const BrightLocated b =
        BrightProfileLocate(x1, y1, w, h, cx, cy, blX, blY, along, dark, name, type, oriP);
    bool absent = false;
    // An exact comparison, not a bit test: a type with 8 and further flags set takes the polarity
    // box instead.
    if (g.bodyFlags == 8)
    {
        const int length = measure_dark_diode(x1, y1, x2, y2, name, type, results);
        absent = length < g.presenceLimit;
    }
    else
    {
        // The presence measure reads through the global vram, so it is pointed at the plane of the
        // type's LEDs and put back at once; the offsets below must be measured on the original
        // plane.
        unsigned char* const saved = vram;
        vram = leds_on_plane(g.ledsOn);
        absent = polarity_box_presence(x1 + b.O, y1 + b.V, pitchMode, stat, results) == -1;
        vram = saved;
    }
    // With colour in use its score becomes the presence and an absent verdict does not end the
    // call; without it, absence returns before the offsets are measured.
    if (colour_luts().useColour != 0)
        results[kResultPresence] = last_colour_check_score();
    else if (absent)
        return -1;
    BrightOffsets(x1, y1, x2, y2, cx, cy, blX, blY, along, dark ? 0 : 1, b, results);
    if (angleOfs == 90)
        swap_box_axes(results);
    if (older_classifier_link().MvcTrainingMode() > 0)
    {
        // Bit 4 takes precedence over bit 64 when both are set.
        if ((g.bodyFlags & 4) != 0)
            results[kResultPresence] = b.g;
        else if ((g.bodyFlags & 64) != 0)
            results[kResultPresence] = pads;
    }
    if (joints)
    {
        const int r = proc_bright_box_pr(x1, y1, x2, y2, dsp, jo, name, type, results);
        if ((g.bodyFlags & 64) != 0)
            results[kResultPresence] = pads;
        return r;
    }
    return 1;
}
