#include "engine/components/transistor/Algtr.h"

#include "engine/components/blobs/BlobMasking.h"
#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/chip/ChipBody.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/components/colour/ColourMeasures.h"
#include "engine/components/pads/PadClassification.h"
#include "engine/components/transistor/TransistorFeatures.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Logger.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/algorithms/TypeStats.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/offsets/SkewCorrections.h"
#include "engine/inspection/links/InspectorLinks.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

constexpr kyv::log::Logger kAlgtrLog("inspection", LOG_LEVEL_GENERAL);

constexpr int kPlotBit = 0x08;      // BODY value 6: plots while images come from files
constexpr int kPadClassBit = 0x40;  // BODY value 6: pad training or classification
constexpr int kNoRowOffsets = 99;   // BODY value 6: offsets from the box, not the row
constexpr int kMaskThreshold = 100; // CAMDATA value 2 above it: blob masking
constexpr int kWindowInsetLimit = 35;
constexpr int kMinimumWidth = 5;
constexpr const char* kMaskType = "trans";

// The side of the centre pin in degrees: the first of north, east, south,
// west whose NUM_PINS value is 1; else 0.
int CentrePinSide(const std::array<int, 4>& numPins)
{
    // NUM_PINS holds north, south, east, west.
    constexpr std::array<std::pair<int, int>, 4> kSides{{{0, 0}, {2, 90}, {1, 180}, {3, 270}}};
    for (const auto& [index, degrees] : kSides)
        if (numPins[static_cast<std::size_t>(index)] == 1)
            return degrees;
    return 0;
}

bool PresenceFails(int presence, int limit)
{
    return (limit > 0 && presence < limit) || (limit < 0 && presence > -limit);
}

// A profile of n samples from (x, y) along x (alongX) or y, averaging count
// lines step apart.
std::vector<int> Profile(bool alongX, int x, int y, int n, int step, int count)
{
    std::vector<int> p(static_cast<std::size_t>(std::max(n, 0)), 0);
    if (n < 1)
        return p;
    if (alongX)
        get_h_ruler(x, y, n, p.data(), 1, step, std::max(count, 1));
    else
        get_v_ruler(x, y, n, p.data(), 1, step, std::max(count, 1));
    return p;
}

// The box filter of the given (odd) width, then the two-point filter with
// the separation over the first `length` samples: the first of the pair
// x100.
int PairPosition(std::vector<int>& profile, int width, int separation, int length)
{
    const int n = static_cast<int>(profile.size());
    if (n < 1)
        return 0;
    std::vector<int> filtered(profile.size(), 0);
    std::vector<int> work(profile.size(), 0);
    box_filter(filtered.data(), profile.data(), 0, n, width);
    return tpfmsp(filtered.data(), work.data(), std::clamp(length, 0, n), separation, 0);
}

// The pins and edges of the measurement, hundredths of a pixel from the
// box's corner.
struct PinLocation
{
    int g = 0;           // centre-pin edge
    int f = 0;           // two-pin edge
    int b1 = 0;          // first pin along
    int windowStart = 0; // B1'
    int window = 0;      // its length, pixels
    int c = 0;           // centre pin along
};

PinLocation LocatePins(int x1, int y1, int x2, int y2, bool horizontal, bool centreFirst, int dsp)
{
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const int w = x2 - x1;
    const int h = y2 - y1;
    const int lb = chip_type_length(horizontal ? g.bodyLengthY : g.bodyLengthX);
    const int la = chip_type_length(horizontal ? g.bodyLengthX : g.bodyLengthY);
    const int leadAcross = chip_type_length(horizontal ? g.leads[1] : g.leads[0]);
    const int leadAlong = chip_type_length(horizontal ? g.leads[0] : g.leads[1]);
    const int a0 = std::max((leadAcross - 1) | 1, 1);
    const int llp = std::max((leadAlong - 1) | 1, 1);

    // The two rows of pins across the body.
    std::vector<int> across = horizontal ? Profile(false, (x1 + x2) / 2, y1, h, 2, w / 2)
                                         : Profile(true, x1, (y1 + y2) / 2, w, 2, h / 2);
    const int n = static_cast<int>(across.size());
    const int e0 = PairPosition(across, a0, lb, n - a0 / 2);
    if (dsp >= 2)
        ConsolePrintf("\n Init_loc (Sub)  [%3d] ", e0 / 100);
    const int a = std::max(a0, kMinimumWidth);
    PinLocation p;
    p.g = centreFirst ? e0 : e0 + 100 * lb;
    p.f = centreFirst ? e0 + 100 * lb : e0;

    // The two pins along their edge.
    std::vector<int> pins = horizontal ? Profile(true, x1, y1 + p.f / 100, w, 1, a)
                                       : Profile(false, x1 + p.f / 100, y1, h, 1, a);
    p.b1 = PairPosition(pins, llp, la, static_cast<int>(pins.size()) - llp / 2);
    p.windowStart = p.b1;
    p.window = la;
    const int k = g.camdata[2];
    if (k >= 1 && k <= kWindowInsetLimit)
    {
        const int inset = la * k / 100;
        p.windowStart = p.b1 + 100 * inset;
        p.window = la - 2 * inset;
    }

    // The centre pin inside the window along its own edge.
    const int from = p.windowStart / 100;
    std::vector<int> centre = horizontal
                                  ? Profile(true, x1 + from, y1 + p.g / 100, p.window, 1, a)
                                  : Profile(false, x1 + p.g / 100, y1 + from, p.window, 1, a);
    const int m = static_cast<int>(centre.size());
    std::vector<int> filtered(centre.size(), 0);
    if (m > 0)
        box_filter(filtered.data(), centre.data(), 0, m, llp);
    const int kept = m - llp;
    int position = 0;
    if (kept > 0)
    {
        smooth3_twice(filtered.data(), kept);
        position = find_max_subpixel(filtered.data(), kept);
    }
    p.c = p.windowStart + position;
    if (dsp >= 2)
    {
        ConsolePrintf("\n bpin_min_loc    [%3d], bpin_maj_loc [%3d]  :", p.windowStart / 100,
                      p.f / 100);
        for (int i = 0; i < 2; ++i)
            ConsolePrintf("\n cpin_min_loc    [%3d], cpin_maj_loc [%3d] ", p.c / 100, p.g / 100);
    }
    return p;
}

// The offsets of the measured pins: from the box (or the row registers),
// with the body offsets, the box algorithm's position and the skew.
void WriteOffsets(int x1, int y1, int x2, int y2, int ori, bool horizontal, const PinLocation& p,
                  AlgResults& r)
{
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const int w = x2 - x1;
    const int h = y2 - y1;
    const int window = 50 * p.window;
    // Half the row's sizes in hundredths of a pixel, as the offsets.
    int rx1 = 0, ry1 = 0, rx2 = 0, ry2 = 0;
    get_dsp_reg_for_row(&rx1, &ry1, &rx2, &ry2);
    const bool fromBox = g.bodyFlags == kNoRowOffsets;
    const int halfAlong =
        horizontal ? (fromBox ? 50 * w : 50 * (rx2 - rx1)) : (fromBox ? 50 * h : 50 * (ry2 - ry1));
    const int halfAcross =
        horizontal ? (fromBox ? 50 * h : 50 * (ry2 - ry1)) : (fromBox ? 50 * w : 50 * (rx2 - rx1));
    const double offsetAlong = horizontal ? g.bodyOffsetX : g.bodyOffsetY;
    const double offsetAcross = horizontal ? g.bodyOffsetY : g.bodyOffsetX;
    r[kResultEndOffset1] = halfAlong - p.c + static_cast<int>(100 * offsetAlong);
    r[kResultEndOffset2] = halfAlong - window - p.windowStart + static_cast<int>(100 * offsetAlong);
    r[kResultAcrossOffset] = halfAcross - (p.f + p.g) / 2 + static_cast<int>(100 * offsetAcross);
    const int alongMean = (r[kResultEndOffset1] + r[kResultEndOffset2]) / 2;
    if (horizontal)
    {
        set_result_x_position(50 * (x1 + x2) - r[kResultAcrossOffset]);
        set_result_y_position(50 * (y1 + y2) - alongMean);
    }
    else
    {
        set_result_x_position(50 * (x1 + x2) - alongMean);
        set_result_y_position(50 * (y1 + y2) - r[kResultAcrossOffset]);
    }
    const int lb = chip_type_length(horizontal ? g.bodyLengthY : g.bodyLengthX);
    const int d = ori == 0 || ori == 180 ? r[kResultEndOffset1] - r[kResultEndOffset2]
                                         : r[kResultEndOffset2] - r[kResultEndOffset1];
    r[kResultSkew] = static_cast<int>(atan2_degrees(d, 100.0 * lb));
}

// A centre pin east or west: the along offsets become the across one and
// the across offset, halved, both along ones.
void TurnOffsets(AlgResults& r)
{
    const int across = r[kResultAcrossOffset];
    r[kResultAcrossOffset] = (r[kResultEndOffset1] + r[kResultEndOffset2]) / 2;
    r[kResultEndOffset1] = r[kResultEndOffset2] = across / 2;
}

} // namespace

int algtr(int x1, int y1, int x2, int y2, int dsp, int ori, AlgResults& results)
{
    kAlgtrLog.Entering("algtr");
    CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const int w = x2 - x1;
    const int h = y2 - y1;
    if (w < 1 || h < 1)
    {
        kAlgtrLog.Exiting("algtr", "box of no size (%d x %d): nothing measured, returning 0", w, h);
        return 0;
    }
    const int cx = (x1 + x2) / 2;
    const int cy = (y1 + y2) / 2;
    const std::string& name = scan_context().road.component.name;
    const std::string& type = scan_context().road.component.type;

    // 1, 2: display level and orientation.
    if ((g.bodyFlags & kPlotBit) != 0 && stored_images_link().HasStoredImageNames().value_or(false))
        dsp = 2;
    const int side = CentrePinSide(g.numPins);
    bool centreFirst = false;
    if (g.camdata[0] == 0)
    {
        ori = ((ori + side) % 360 + 360) % 360;
        centreFirst = ori == 0 || ori == 90;
    }
    const bool horizontal = !angle_is_90_or_270(ori);

    // 3: spurious blobs.
    const bool masking = g.camdata[1] > kMaskThreshold;
    if (masking)
        mask_spurious_blobs(x1, y1, x2, y2, g.camdata[1], kMaskType, horizontal ? 1 : 0);

    // 4, 5, 6.
    if (dsp >= 2)
        ConsolePrintf(horizontal ? "\n Device Horizontal, Center Pin Quad [%d]"
                                 : "\n Device Vertical, Center Pin Quad [%d]",
                      centreFirst ? 1 : 0);
    int padResult = -1;
    if ((g.bodyFlags & kPadClassBit) != 0 && get_mvc_training_mode() > 0)
        padResult = Train_or_classify_pads(x1, y1, x2, y2, name, type, ori, centreFirst ? 1 : 0,
                                           horizontal ? 1 : 0, 0, 0);
    int ox = horizontal ? 0 : g.pads[2];
    int oy = horizontal ? g.pads[3] : 0;
    if (ori > 179)
    {
        ox = -ox;
        oy = -oy;
    }
    kAlgtrLog.Line("algtr", "algtr: ori=%4d, LH=%d, OX=%4d, OY=%4d", ori, horizontal ? 1 : 0, ox,
                   oy);

    // 7 to 10: the body edges and the three pins.
    const PinLocation p = LocatePins(x1, y1, x2, y2, horizontal, centreFirst, dsp);
    const int la = chip_type_length(horizontal ? g.bodyLengthX : g.bodyLengthY);
    const PinPoint centrePin = horizontal ? PinPoint{x1 + p.c / 100, y1 + p.g / 100}
                                          : PinPoint{x1 + p.g / 100, y1 + p.c / 100};
    const PinPoint pin1 = horizontal ? PinPoint{x1 + p.b1 / 100, y1 + p.f / 100}
                                     : PinPoint{x1 + p.f / 100, y1 + p.b1 / 100};
    const PinPoint pin2 =
        horizontal ? PinPoint{pin1.x + la, pin1.y} : PinPoint{pin1.x, pin1.y + la};

    // 11, 12: pin and pad statistics, presence.
    for (int* length : {&g.leads[0], &g.leads[1], &g.pads[0], &g.pads[1]})
        *length /= 2;
    const PinBoxStats pins = pin_box_stats({centrePin, pin1, pin2}, g.leads[0], g.leads[1], 2);
    const PinBoxStats pads =
        pin_box_stats({PinPoint{centrePin.x + ox, centrePin.y + oy},
                       PinPoint{pin1.x - ox, pin1.y - oy}, PinPoint{pin2.x - ox, pin2.y - oy}},
                      g.pads[0], g.pads[1], 1);
    if (dsp >= 2)
    {
        ConsolePrintf("\n Pin Means [%3d], [%3d], [%3d]: Pad Means [%3d], [%3d], [%3d]",
                      pins.mean[0], pins.mean[1], pins.mean[2], pads.mean[0], pads.mean[1],
                      pads.mean[2]);
        ConsolePrintf("\n Pin Sigmas[%3d], [%3d], [%3d]: Pad Sigmas[%3d], [%3d], [%3d]",
                      pins.sigma[0], pins.sigma[1], pins.sigma[2], pads.sigma[0], pads.sigma[1],
                      pads.sigma[2]);
        ConsolePrintf("\n (AVG)PIN: Mean [%3d] Sigma [%3d]; PAD: Mean [%3d] Sigma [%3d] \n",
                      pins.MeanAverage(), pins.SigmaAverage(), pads.MeanAverage(),
                      pads.SigmaAverage());
    }
    results[kResultPresence] = pins.MeanAverage() + pins.SigmaAverage() - pads.MeanAverage();
    plopv(results[kResultPresence], name, type);

    // 13: the classifier modes.
    if (g.bodyFlags == 4 || g.bodyFlags == 5)
    {
        const int halfAlong = horizontal ? 50 * w : 50 * h;
        const int halfAcross = horizontal ? 50 * h : 50 * w;
        results[kResultEndOffset1] = halfAlong - p.c;
        results[kResultEndOffset2] = halfAlong - 50 * p.window - p.windowStart;
        results[kResultAcrossOffset] = halfAcross - (p.f + p.g) / 2;
        int bodyMean = 0, bodySigma = 0;
        transistor_body_stats(cx, cy, w, h, horizontal, &bodyMean, &bodySigma);
        const TransistorVector v =
            transistor_feature_vector(results, pins, bodyMean, bodySigma, pads);
        const int verdict =
            mvc_classify(v.data(), kTransistorFeatures, name, type, results[kResultPresence]);
        if (verdict != kMvcUnknownType)
            results[kResultPresence] = verdict;
    }

    // 14: the colour presence and the pads' verdict.
    if (get_use_colour_flag() != 0)
        results[kResultPresence] = get_last_colour_presence();
    if (padResult != -1)
        results[kResultPresence] = padResult;

    // 15 to 17: offsets unless the presence fails.
    const bool eastOrWest = side == 90 || side == 270;
    if (!PresenceFails(results[kResultPresence], g.presenceLimit))
        WriteOffsets(x1, y1, x2, y2, ori, horizontal, p, results);
    if (eastOrWest)
        TurnOffsets(results);

    // 18.
    if (masking)
        restore_masked_box(w, h, cx, cy);
    kAlgtrLog.Exiting("algtr");
    return 1;
}
