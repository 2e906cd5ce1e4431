// The 2-D paste entry and its two variants.

#include "engine/inspection/legacy/paste2d/Paste2d.h"

#include "engine/inspection/legacy/paste2d/PasteImages.h"
#include "engine/inspection/legacy/paste2d/PastePixels.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/colour/Colour3dLuts.h"
#include "engine/inspection/legacy/views/SkipLists.h"
#include "engine/inspection/legacy/views/ViewLighting.h"
#include "engine/inspection/links/OlderClassifierLink.h"
#include "engine/inspection/links/OlderMeasuresLink.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/Histograms.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/paste/calibration/Scales.h"
#include "engine/paste/calibration/scales/BoardThresholdFile.h"
#include "engine/paste/intensity/IntensityCalibration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace
{

// What the deposit's type asks of the measurement.
struct PasteTypeValues
{
    // BODY sizes stay in microns because the area figure and the smoothing sizes are worked out
    // from them; the box itself is in pixels.
    int bx = 0, by = 0; // BODY rotated, microns
    int p = 0;          // PASTE value 3
    int proc1 = 0, proc3 = 0, proc4 = 0;
    int north = 0, south = 0;
    int depthH = 10, insetW = 10; // bridging box percentages
    double offX = 0, offY = 0;
    int bodyColour = 0; // BODY value 9, logged only
    int bodyFlags = 0;
    int leadFlags = 0;
    int padX = 0, padY = 0;
};

// The box with its derived sizes; x2 and y2 are kept as given, so w and h are differences and not
// pixel counts.
struct PasteBoxGeometry
{
    int x1, y1, x2, y2, w, h, cx, cy;
    bool wide;
};

PasteBoxGeometry PasteGeometry(int x1, int y1, int x2, int y2)
{
    PasteBoxGeometry g{x1, y1, x2, y2, x2 - x1, y2 - y1, (x1 + x2) / 2, (y1 + y2) / 2, false};
    // A box must be at least two pixels wider than high to count as wide: 42 x 40 is wide, 41 x 40
    // is not.
    g.wide = g.h + 1 < g.w;
    return g;
}

// Values outside 1 to 19 fall back to 10, so 0 and 25 both mean 10. The upper bound also keeps the
// bridging boxes' insets below a quarter of the side.
int PastePercentOr10(int v)
{
    return v >= 1 && v <= 19 ? v : 10;
}

// Gathers values from two sources: body size and paste value are looked up by type name, the rest
// comes from the current type's geometry in the scan context, which must therefore already be set
// for this type.
PasteTypeValues PasteReadType(const std::string& type, int ori)
{
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    PasteTypeValues t;
    // A copy, because the accessors take a pointer to characters that can be written.
    std::string name = type;
    int ox = 0, oy = 0;
    get_dev_type_body_rotated(name.data(), ori, &t.bx, &t.by, &ox, &oy);
    int paste[8] = {};
    get_dev_type_paste(name.data(), paste);
    t.p = paste[2];
    t.proc1 = g.camdata[0];
    t.proc3 = g.camdata[2];
    t.proc4 = g.camdata[3];
    t.north = g.numPins[0];
    t.south = g.numPins[1];
    t.depthH = PastePercentOr10(g.numPins[2]);
    t.insetW = PastePercentOr10(g.numPins[3]);
    t.offX = g.bodyOffsetX;
    t.offY = g.bodyOffsetY;
    t.bodyColour = g.bodyColour;
    t.bodyFlags = g.bodyFlags;
    t.leadFlags = g.ledsOn;
    t.padX = g.pads[0];
    t.padY = g.pads[1];
    return t;
}

// The scales file's base values with the grid's values at the box centre.
void PasteGridThresholds(const PasteBoxGeometry& b)
{
    // Overwrites the shared thresholds for each deposit, so changes made for the one before do not
    // carry over. It must run before PasteProcThresholds.
    Paste2dState& s = paste2d_state();
    intensity_grid_values_with_base(&s.psthr, &s.blran, &s.ppthr, b.cx, b.cy);
    s.psthrLess1 = s.psthr - 1;
}

// proc 1 (and proc 3 when asked) take the place of the base values.
void PasteProcThresholds(const PasteTypeValues& t, const PasteBoxGeometry& b, bool useProc3)
{
    // Without procs the values of PasteGridThresholds stand as they are.
    if (t.proc1 == 0 && (!useProc3 || t.proc3 == 0))
        return;
    Paste2dState& s = paste2d_state();
    int top = 0, low = 0;
    intensity_grid_values(&top, &low, b.cx, b.cy);
    // The procs are margins over the grid's reading at the box centre, not thresholds themselves:
    // a low reading of 60 and a proc 1 of 25 give 85.
    if (t.proc1 != 0)
        s.psthr = t.proc1 + low;
    if (useProc3 && t.proc3 != 0)
        s.ppthr = t.proc3 + top;
    // Kept one below psthr; it has to be renewed whenever psthr is set from the grid or a proc.
    s.psthrLess1 = s.psthr - 1;
}

bool PasteFast()
{
    return get_fast_flag() != 0;
}

// True on one call in sixteen, and never in fast mode. The count rises only at the end of an
// entry, so two tests within one call agree.
bool PasteStatisticsCall()
{
    return (paste2d_state().callCount & 15) == 0 && !PasteFast();
}

// The first image smoothed with the 3 x 3 filter over the box.
void PasteSmoothFirst(const PasteBoxGeometry& b, bool cross)
{
    paste_smooth_image(vram, b.x1, b.y1, b.x2, b.y2, cross);
}

void PasteBlank(const PasteTypeValues& t, const PasteBoxGeometry& b, const unsigned char* second)
{
    const Paste2dState& s = paste2d_state();
    // A north count of 0 is passed as 1. The thresholds are read from the shared state, so what
    // has been set there by now decides the blanking.
    blank_image_area(vram, second, b.x1, b.y1, b.x2 + 2, b.y2 + 2, s.ppthr,
                     t.north != 0 ? t.north : 1, s.blran, s.psthr);
}

int PasteBridgeCount(const PasteBox& box, int direction)
{
    const Paste2dState& s = paste2d_state();
    // The component measures' bridge check; none without it (-1).
    return std::max(older_classifier_link().SoicBridgeCheck({box.x1, box.y1, box.x2, box.y2},
                                                            s.psthr, 2, -1, direction),
                    0);
}

// Entry 9: the bridges below (A) and right of (B) the deposit.
void PasteBridging(const PasteTypeValues& t, const PasteBoxGeometry& b, const std::string& name,
                   AlgResults& results)
{
    // Proc 4 holds the bridging bits; with 0 entry 9 is left untouched.
    if (t.proc4 == 0)
        return;
    const int mask = get_comp_error_mask(name);
    const int W = t.insetW;
    const int H = t.depthH;
    // The strip straddles the lower edge. For x 100 to 180, y 200 to 240 and both percentages 10
    // it runs from x 110 to 170 and from y 230 to 260. The clamps need y2 no greater than YS, as
    // std::clamp wants its bounds in order.
    const PasteBox a{
        std::clamp(b.x1 + W * b.w / 80, b.x1, b.cx), std::clamp(b.y2 - H * b.h / 40, b.y1, b.y2),
        std::clamp(b.x2 - W * b.w / 80, b.cx, b.x2), std::clamp(b.y2 + H * b.h / 20, b.y2, YS)};
    // The same strip turned onto the right edge: for the box above x runs from 160 to 220 and y
    // from 205 to 235. Here the depth percentage scales the width and the inset percentage the
    // height.
    const PasteBox right{
        std::clamp(b.x2 - H * b.w / 40, b.x1, b.x2), std::clamp(b.y1 + W * b.h / 80, b.y1, b.cy),
        std::clamp(b.x2 + H * b.w / 20, b.x2, XS), std::clamp(b.y2 - W * b.h / 80, b.cy, b.y2)};
    // Both directions are checked only for a body as long as it is wide, compared in microns and
    // not by the box.
    if ((t.proc4 & 4) != 0 && t.bx == t.by)
    {
        SCAN_LOG("paste2d", " Doing bridging in 2 directions for %s, mask = %d", name.c_str(),
                 mask);
        // Mask bit 2 leaves out the strip below and bit 1 the one at the right; a left-out strip
        // counts as no bridge.
        const int countA = (mask & 2) != 0 ? 0 : PasteBridgeCount(a, b.wide ? 0 : 1);
        const int countB = (mask & 1) != 0 ? 0 : PasteBridgeCount(right, b.wide ? 1 : 0);
        // The count below has precedence; the two are not added up.
        results[9] = countA != 0 ? countA : countB;
    }
    // Runs after the two-way check, so with both bits set its count replaces the one above.
    if ((t.proc4 & 2) != 0 && (mask & 1) == 0)
    {
        SCAN_LOG("paste2d", " Doing bridging in 1 direction for %s, mask = %d", name.c_str(), mask);
        results[9] = b.wide ? PasteBridgeCount(a, 1) : PasteBridgeCount(right, 0);
    }
}

// Entries 1-3: the expected centre less the centroid, by orientation.
void PasteOffsets(const PasteTypeValues& t, const PasteBoxGeometry& b, int ori, int cx, int cy,
                  AlgResults& results)
{
    const int ox = static_cast<int>(t.offX);
    const int oy = static_cast<int>(t.offY);
    // Multiplied by 100 before halving, which keeps the half pixel: edges at 100 and 181 give
    // 14050. The centroid is in hundredths too, while the type's offsets are whole pixels after
    // the cast.
    const int dx = (b.x1 + b.x2) * 100 / 2 + ox * 100 - cx;
    const int dy = (b.y1 + b.y2) * 100 / 2 + oy * 100 - cy;
    const bool across = ori == 90 || ori == 270;
    // At 90 and 270 degrees x and y change places. A single deposit has one offset along, so
    // entries 1 and 2 are equal.
    results[1] = results[2] = across ? dy : dx;
    results[3] = across ? dx : dy;
}

// The nearer of the split deposit's two nominal positions (11/18 on a tie).
int PasteNearerOffset(int from, int span, int offset, int measured)
{
    // With from = 100, span = 36 and no offset the two places are 114 and 122. A centroid of 11500
    // gives -100 and 700, and -100 is returned with its sign.
    const int a = (from + span * 7 / 18 + offset) * 100 - measured;
    const int b = (from + span * 11 / 18 + offset) * 100 - measured;
    return std::abs(a) < std::abs(b) ? a : b;
}

// Here the shape of the box and not the orientation decides which axis is split: x for a wide box,
// y otherwise.
void PasteSplitOffsets(const PasteTypeValues& t, const PasteBoxGeometry& b, int cx, int cy,
                       AlgResults& results)
{
    const int ox = static_cast<int>(t.offX);
    const int oy = static_cast<int>(t.offY);
    const int dx = (b.x1 + b.x2) * 100 / 2 + ox * 100 - cx;
    const int dy = (b.y1 + b.y2) * 100 / 2 + oy * 100 - cy;
    if (b.wide)
    {
        results[1] = results[2] = dy;
        results[3] = PasteNearerOffset(b.x1, b.x2 - b.x1, ox, cx);
    }
    else
    {
        results[1] = results[2] = dx;
        // Starts at the lower edge with a negative span, so the two places are counted upwards: y
        // from 100 to 136 gives 122 and 114.
        results[3] = PasteNearerOffset(b.y2, b.y1 - b.y2, oy, cy);
    }
}

// Restores the planes an entry pointed elsewhere.
class PastePlanesScope
{
public:
    // Keeps only the pointers. Pixels changed in a plane in the meantime are not put back.
    PastePlanesScope() : first_(vram), second_(vram2) {}
    // As a destructor it covers each way out, including the early returns into the variants.
    ~PastePlanesScope()
    {
        vram = first_;
        vram2 = second_;
    }
    // A copy would put the planes back a second time, at the end of its own life.
    PastePlanesScope(const PastePlanesScope&) = delete;
    PastePlanesScope& operator=(const PastePlanesScope&) = delete;

private:
    unsigned char* first_;
    unsigned char* second_;
};

void PasteSecondImageSmoothing(const PasteTypeValues& t, const PasteBoxGeometry& b)
{
    const Paste2dState& s = paste2d_state();
    // At least 1, since both are divided by below.
    int dx = std::max(s.smoothDivisorX, 1);
    int dy = std::max(s.smoothDivisorY, 1);
    // Boxes square to within a pixel use the smaller divisor both ways. A higher box swaps the
    // two, so the X divisor belongs to the longer side.
    if (b.w == b.h + 1 || b.w == b.h || b.h == b.w + 1)
        dx = dy = std::min(dx, dy);
    else if (b.h > b.w + 1)
        std::swap(dx, dy);
    const int rx = static_cast<int>(microns_to_pixels_x(t.bx / dx));
    const int ry = static_cast<int>(microns_to_pixels_y(t.by / dy));
    // The second rectangle lies about the box's middle: for x from 100 to 180 and rx = 10 it runs
    // from 130 to 150.
    paste_smooth_region(vram2, b.x1, b.y1, b.x2 + 1, b.y2 + 1, b.x2 - b.w / 2 - rx,
                        b.y2 - b.h / 2 - ry, b.x1 + b.w / 2 + rx, b.y1 + b.h / 2 + ry);
}

// Saves only for types with body flag 2. The image number is read but not raised here, so all
// planes saved for one deposit share it until paste2d counts on.
void PasteSaveImages(const PasteTypeValues& t, const std::string& name, const char* first,
                     const char* second)
{
    if ((t.bodyFlags & 2) == 0)
        return;
    const int n = paste2d_state().savedImageCount;
    paste_save_plane(vram, name, n, first);
    if (second != nullptr)
        paste_save_plane(vram2, name, n, second);
}

} // namespace

// One state for the three entries and the record functions: it holds the thresholds, the work
// buffer and the counts from call to call.
Paste2dState& paste2d_state()
{
    static Paste2dState state;
    return state;
}

void paste2d_view_ended()
{
    // Makes the next paste2d call clear the work buffer, so nothing of the ended view is left in
    // it.
    paste2d_state().firstComponent = true;
}

int paste_area_figure(long long countTenths, int bx, int by, int p)
{
    // In long long, as the product of two micron sizes can pass an int. The result is in
    // thousandths of the wanted area: a 1000 x 500 body at p = 100 gives 500000, and 200000 square
    // microns of paste give 400.
    const long long nominal = static_cast<long long>(bx) * by / 100 * p;
    // Reached with a zero size or p, and also with a body of under 100 square microns, through the
    // whole division.
    if (nominal == 0)
        return 0;
    const double area =
        pixels_to_microns_x(pixels_to_microns_y(static_cast<double>(countTenths) * 100.0));
    const double figure = area / static_cast<double>(nominal);
    // Clamped first, because casting a double outside the range of int is undefined.
    return static_cast<int>(std::clamp(figure, -2147483648.0, 2147483647.0));
}

// Picks the planes, or hands over to a variant, then copies the first plane and does its blanking,
// smoothing and counting on the copy. Thresholds go from grid to procs to clamping before a pixel
// is judged.
int paste2d(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& name,
            const std::string& type, AlgResults& results)
{
    Paste2dState& s = paste2d_state();
    // The planes as the caller had them come back at the end, whatever the
    // steps below point them at.
    const PastePlanesScope planes;
    ip_select_image_buffer(0);
    // Allocated again only when the pitch or height has changed; assign also clears it. Its layout
    // matches a plane, so image coordinates hold in the copy.
    if (s.workBuffer.size() != static_cast<std::size_t>(image_pitch) * YS)
    {
        SCAN_LOG("paste2d", "Mallocing mem2 %d x %d\n", XS, YS);
        s.workBuffer.assign(static_cast<std::size_t>(image_pitch) * YS, 0);
    }
    const PasteBoxGeometry b = PasteGeometry(x1, y1, x2, y2);
    PasteTypeValues t = PasteReadType(type, ori);
    PasteGridThresholds(b);
    const bool split = t.p == 74;
    const bool secondSmoothing = t.south == 0 && s.smoothEnable != 0;
    const bool squareBody = t.bx == t.by;
    const int useFourth = scan_context().lighting.useFourthImage;
    const int mixed = get_view_image_mode();

    // The variants work on the first image itself.
    if (do_colour != 0 && useFourth == 3)
    {
        if (vram4 != nullptr)
            vram = vram4;
        std::vector<unsigned char>& fifth = scan_context().lighting.fifthImage;
        if (fifth.empty())
            SCAN_LOG("paste2d", "mixedpaste_error: vram5=0");
        else
            vram2 = fifth.data();
    }
    else if ((get_paste_mode_flag() & 1) != 0 || do_colour != 0)
        return single_low_image_paste_inspect(x1, y1, x2, y2, ori, name, type, results);
    else if ((get_paste_mode_flag() & 2) != 0)
        return smoothed_paste_inspect(x1, y1, x2, y2, ori, name, type, results);
    else if ((mixed & 1) != 0)
    {
        vram = vram3;
        if ((mixed & 2) != 0 && vram4 != nullptr)
            vram2 = vram4;
    }

    // Working rectangle of the copy.
    int left = ((x1 - 1) / 4) * 4;
    if (x1 - 1 < 0)
        left = 0;
    int top = y1 - 1;
    // Room for the bridging strips, which reach depthH * size / 20 past the right and lower edges.
    // A smaller copy would leave them looking at old pixels.
    int right = x2 + t.depthH * b.w / 20;
    int bottom = y2 + t.depthH * b.h / 20;
    // Without the two-way check the margin shrinks to 2 pixels on each side that has no strip:
    // both without bridging, otherwise the right for a wide box and the bottom for the rest.
    if (!((t.proc4 & 4) != 0 && squareBody))
    {
        if ((t.proc4 & 2) == 0)
        {
            right = x2 + 2;
            bottom = y2 + 2;
        }
        else if (b.wide)
            right = x2 + 2;
        else
            bottom = y2 + 2;
    }
    left = std::clamp(left, 0, std::max(x2, 0));
    top = std::clamp(top, 0, std::max(y2, 0));
    right = std::clamp(right, std::min(x2, XS), XS);
    bottom = std::clamp(bottom, std::min(y2, YS), YS);
    // Later deposits of the view refresh only their own rectangle, and what was copied for earlier
    // ones stays in the buffer.
    if (s.firstComponent)
        std::fill(s.workBuffer.begin(), s.workBuffer.end(), 0);
    if (vram != nullptr)
        copy_image_area(vram, s.workBuffer.data(), left, top, right, bottom);
    // From here on the first plane is the copy, so blanking and smoothing leave the source image
    // as it was for the next deposit.
    vram = s.workBuffer.data();

    if (secondSmoothing && vram2 != nullptr)
        PasteSecondImageSmoothing(t, b);
    PasteSaveImages(t, name, "btm", "top");

    PasteProcThresholds(t, b, true);
    // The paste percentage is brought to 50 to 120, but a low one becomes 100 and not 50: 0 and 49
    // give 100, 150 gives 120.
    if (t.p < 50)
        t.p = 100;
    else if (t.p >= 121)
        t.p = 120;
    // A proc added to a grid reading can leave the range of a pixel, so the clamping must follow
    // PasteProcThresholds.
    s.psthr = std::clamp(s.psthr, 0, 255);
    s.ppthr = std::clamp(s.ppthr, 0, 255);
    s.blran = std::clamp(s.blran, 0, 95);
    s.blcol = t.bodyColour;
    // Clears the low three flags, and with bit 2 the blanking below; bits above the eighth go as
    // well.
    if ((mixed & 16) != 0)
        t.leadFlags &= 0xF8;
    int mb1 = 0, mb2 = 0;
    if (PasteStatisticsCall())
    {
        // Taken before blanking and smoothing, so the logged means are those of the copied image.
        mb1 = box_mean_clamped(vram, x1, y1, x2, y2);
        mb2 = box_mean_clamped(vram2, x1, y1, x2, y2);
    }
    if (s.ppthr != 0 && (t.leadFlags & 2) != 0 && vram2 != nullptr)
    {
        // Pad values ask for smoothing before the blanking; without them flag 8 can ask for it
        // afterwards, so the two do not both happen.
        if (t.padX != 0 || t.padY != 0)
            PasteSmoothFirst(b, false);
        PasteBlank(t, b, vram2);
    }
    if (t.padX == 0 && t.padY == 0 && (t.leadFlags & 8) != 0)
        PasteSmoothFirst(b, (t.bodyFlags & 1) != 0);
    if ((t.bodyFlags & 2) != 0)
    {
        // The prepared plane gets the same number as the two saved above; only then is the number
        // raised.
        PasteSaveImages(t, name, "real", nullptr);
        ++s.savedImageCount;
    }
    PasteBridging(t, b, name, results);

    int cx = 0, cy = 0;
    // The count comes back in tenths of a pixel and the centroid in hundredths. Flag 16 and the
    // bits from 32 up are passed on as options.
    const int count =
        count_paste_pixels(vram, x1, y1, x2, y2, s.psthr, &cx, &cy, dsp > 1 && !PasteFast() ? 1 : 0,
                           (t.leadFlags & 16) != 0 ? 1 : 0, t.leadFlags >> 5);
    SCAN_LOG("paste2d",
             "paste2d: psthr= %3d ppthr= %3d blcol= %3d blran= %3d, Pix_cnt = %3d, ori=%d", s.psthr,
             s.ppthr, s.blcol, s.blran, count, ori);
    if (PasteStatisticsCall())
        SCAN_LOG("paste2d", "indbasedit= %d, mb1= %3d, mb2 = %3d", 0, mb1, mb2);
    if (!PasteFast())
    {
        display_set_colour(1);
        display_line(cx / 100 - 3, cy / 100, cx / 100 + 3, cy / 100);
        display_line(cx / 100, cy / 100 - 3, cx / 100, cy / 100 + 3);
    }
    // The diameter of a circle of the counted area: 7854 tenths are 785.4 pixels, a radius of 15.8
    // and a diameter of 31.6 pixels before the change to microns.
    if ((t.bodyFlags & 64) != 0)
        results[4] = static_cast<int>(pixels_to_microns_x(2.0 * std::sqrt(count * 0.1 / 3.14159)));
    results[5] = count;
    results[kResultPresence] = paste_area_figure(count, t.bx, t.by, t.p);
    if (split)
        PasteSplitOffsets(t, b, cx, cy, results);
    else
        PasteOffsets(t, b, ori, cx, cy, results);
    // Reached only by paste2d's own path: a call handed to a variant leaves the flag set, and the
    // buffer is still cleared at the next full one.
    s.firstComponent = false;
    ++s.callCount;
    return 1;
}

// Has two ways to a count: colour marking when colour is on without a fourth image, and otherwise
// the grey count after smoothing. Both end in tenths of a pixel and a centroid in hundredths.
int single_low_image_paste_inspect(int x1, int y1, int x2, int y2, int ori, const std::string& name,
                                   const std::string& type, AlgResults& results)
{
    Paste2dState& s = paste2d_state();
    PastePlanesScope planes;
    const PasteBoxGeometry b = PasteGeometry(x1, y1, x2, y2);
    const PasteTypeValues t = PasteReadType(type, ori);
    PasteGridThresholds(b);
    const int useFourth = scan_context().lighting.useFourthImage;
    const bool colourPixels = do_colour != 0 && useFourth == 0;
    long long count = 0;
    int cx = x1 * 100, cy = y1 * 100;
    if (colourPixels)
    {
        s.psthr = 180;
        // Marked pixels are whole ones; the factor 10 brings them to the tenths that
        // paste_area_figure takes.
        count = 10LL * mark_paste_colour_pixels(x1, y1, x2, y2);
        bool traced = false;
        if (t.leadFlags > 0 && vram != nullptr)
        {
            // The frame goes in after the marked pixels are counted, so it cannot alter that
            // count.
            draw_box_frame(vram, x1, y1, x2, y2, 0);
            if (const std::optional<TracedBlob> blob =
                    paste_trace_box_blob(vram, b.x1, b.y1, b.x2, b.y2, 200))
            {
                // A traced blob replaces both the count and the centroid; its tenths become
                // hundredths. If none is found the marked count stays and the centroid is taken
                // from the marks.
                count = 10LL * blob->area;
                cx = 10 * blob->cx10;
                cy = 10 * blob->cy10;
                traced = true;
            }
        }
        if (!traced)
            paste_marked_centroid(x1, y1, x2, y2, &cx, &cy);
    }
    else
    {
        if (useFourth != 0 && vram4 != nullptr)
            vram2 = vram4;
        PasteSmoothFirst(b, false);
        SCAN_LOG("single_low_image_paste_inspect", "colour paste: u4i= %d", useFourth);
        if (useFourth != 0)
        {
            if ((t.leadFlags & 0x100) != 0)
                paste_save_colour_test_image(x1, y1, x2, y2);
            if (vram2 != nullptr)
                PasteBlank(t, b, vram2);
        }
    }
    SCAN_LOG("single_low_image_paste_inspect",
             "single_low_image_paste_inspect, thr = %3d CBP= %3d out of %5d Uf=%d", s.psthr, 0,
             (b.w + 1) * (b.h + 1), useFourth);
    // Proc 3 is not used here. As this comes after the blanking, that step works with the grid's
    // own values, while the bridging and the grey count below see proc 1.
    PasteProcThresholds(t, b, false);
    PasteBridging(t, b, name, results);
    if (!colourPixels)
        count = count_paste_pixels(vram, x1, y1, x2, y2, s.psthr, &cx, &cy, 0, 0, t.leadFlags / 32);
    if (!PasteFast())
    {
        display_set_colour(do_colour != 0 ? 3 : 1);
        display_line(cx / 100 - 3, cy / 100, cx / 100 + 3, cy / 100);
        display_line(cx / 100, cy / 100 - 3, cx / 100, cy / 100 + 3);
    }
    results[kResultPresence] = paste_area_figure(count, t.bx, t.by, t.p);
    PasteOffsets(t, b, ori, cx, cy, results);
    ++s.callCount;
    return 1;
}

// The plainest of the three: grid thresholds, one smoothing and one count. Procs, blanking and
// bridging play no part, so entry 9 is not written.
int smoothed_paste_inspect(int x1, int y1, int x2, int y2, int ori, const std::string& name,
                           const std::string& type, AlgResults& results)
{
    (void)name;
    PastePlanesScope planes;
    const PasteBoxGeometry b = PasteGeometry(x1, y1, x2, y2);
    const PasteTypeValues t = PasteReadType(type, ori);
    PasteGridThresholds(b);
    // Works on the current first plane itself and not on a copy, so the smoothed pixels stay there
    // after the call.
    PasteSmoothFirst(b, false);
    int cx = 0, cy = 0;
    const int count = count_paste_pixels(vram, x1, y1, x2, y2, paste2d_state().psthr, &cx, &cy, 0,
                                         0, t.leadFlags / 32);
    results[kResultPresence] = paste_area_figure(count, t.bx, t.by, t.p);
    PasteOffsets(t, b, ori, cx, cy, results);
    ++paste2d_state().callCount;
    return 1;
}

std::string write_e_record()
{
    const std::array<int, 10>& e = paste2d_state().eRecord;
    // Ten ints of up to 11 characters with nine blanks and the end need 120, so the text is not
    // cut short.
    char text[160];
    std::snprintf(text, sizeof text, "%3d %3d %3d %3d %3d %3d %3d %3d %3d %3d", e[0], e[1], e[2],
                  e[3], e[4], e[5], e[6], e[7], e[8], e[9]);
    return text;
}

void parse_e_record(const char* text)
{
    std::array<int, 10>& e = paste2d_state().eRecord;
    const char* p = text;
    // Fields are stored as they are read: "12 7 x" sets the first two and leaves the other eight
    // at their former values. The text must end in a null character, as strtol reads up to it.
    for (int& value : e)
    {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        // A number beyond an int ends the record as text that is no number.
        if (end == p || v > 2147483647L || v < -2147483647L - 1)
            break;
        value = static_cast<int>(v);
        p = end;
    }
}
