#include "engine/components/transistor/Algtr.h"

#include "engine/components/blobs/BlobMasking.h"
#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/chip/measures/ChipBody.h"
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

// The working state of one transistor inspection: what algtr derives on its
// way from the box to the presence and offsets, one step per method, in the
// order they run. Lives for one call.
class TransistorInspection
{
public:
    TransistorInspection(int x1, int y1, int x2, int y2, int dsp, int ori, AlgResults& results);

    // Every step in order; 0 for a box of no size, else 1.
    int Run();

private:
    // The display level and the orientation from the centre pin's side.
    void ChooseOrientation();
    void MaskBlobs();
    // The pad classifier's verdict and the pads' offsets from the pins.
    void ClassifyPads();
    // The body edges, the three pins and their points.
    void LocateThePins();
    void MeasurePresence();
    void LogPinStats() const;
    // The transistor classifier in chip modes 4 and 5.
    void Classify();
    void TakeColourAndPads();
    void SetOffsets();
    void Finish();

    const int x1_, y1_, x2_, y2_;
    int dsp_, ori_;
    AlgResults& r_;
    CurTypeGeometry& g_;
    const int w_, h_, cx_, cy_;
    const std::string& name_;
    const std::string& type_;

    int side_ = 0;
    bool centreFirst_ = false;
    bool horizontal_ = true;
    bool masking_ = false;
    int padResult_ = -1;
    int ox_ = 0, oy_ = 0;
    PinLocation p_;
    PinPoint centrePin_{}, pin1_{}, pin2_{};
    PinBoxStats pins_{}, pads_{};
};

TransistorInspection::TransistorInspection(int x1, int y1, int x2, int y2, int dsp, int ori,
                                           AlgResults& results)
    : x1_(x1), y1_(y1), x2_(x2), y2_(y2), dsp_(dsp), ori_(ori), r_(results),
      g_(scan_context().road.dispatch.geometry), w_(x2 - x1), h_(y2 - y1), cx_((x1 + x2) / 2),
      cy_((y1 + y2) / 2), name_(scan_context().road.component.name),
      type_(scan_context().road.component.type)
{
}

int TransistorInspection::Run()
{
    kAlgtrLog.Entering("algtr");
    if (w_ < 1 || h_ < 1)
    {
        kAlgtrLog.Exiting("algtr", "box of no size (%d x %d): nothing measured, returning 0", w_,
                          h_);
        return 0;
    }
    ChooseOrientation();
    MaskBlobs();
    ClassifyPads();
    LocateThePins();
    MeasurePresence();
    Classify();
    TakeColourAndPads();
    SetOffsets();
    Finish();
    return 1;
}

void TransistorInspection::ChooseOrientation()
{
    if ((g_.bodyFlags & kPlotBit) != 0 &&
        stored_images_link().HasStoredImageNames().value_or(false))
        dsp_ = 2;
    side_ = CentrePinSide(g_.numPins);
    if (g_.camdata[0] == 0)
    {
        ori_ = ((ori_ + side_) % 360 + 360) % 360;
        centreFirst_ = ori_ == 0 || ori_ == 90;
    }
    horizontal_ = !angle_is_90_or_270(ori_);
}

void TransistorInspection::MaskBlobs()
{
    masking_ = g_.camdata[1] > kMaskThreshold;
    if (masking_)
        mask_spurious_blobs(x1_, y1_, x2_, y2_, g_.camdata[1], kMaskType, horizontal_ ? 1 : 0);
}

void TransistorInspection::ClassifyPads()
{
    if (dsp_ >= 2)
        ConsolePrintf(horizontal_ ? "\n Device Horizontal, Center Pin Quad [%d]"
                                  : "\n Device Vertical, Center Pin Quad [%d]",
                      centreFirst_ ? 1 : 0);
    if ((g_.bodyFlags & kPadClassBit) != 0 && get_mvc_training_mode() > 0)
        padResult_ = Train_or_classify_pads(x1_, y1_, x2_, y2_, name_, type_, ori_,
                                            centreFirst_ ? 1 : 0, horizontal_ ? 1 : 0, 0, 0);
    ox_ = horizontal_ ? 0 : g_.pads[2];
    oy_ = horizontal_ ? g_.pads[3] : 0;
    if (ori_ > 179)
    {
        ox_ = -ox_;
        oy_ = -oy_;
    }
    kAlgtrLog.Line("algtr", "algtr: ori=%4d, LH=%d, OX=%4d, OY=%4d", ori_, horizontal_ ? 1 : 0, ox_,
                   oy_);
}

void TransistorInspection::LocateThePins()
{
    p_ = LocatePins(x1_, y1_, x2_, y2_, horizontal_, centreFirst_, dsp_);
    const int la = chip_type_length(horizontal_ ? g_.bodyLengthX : g_.bodyLengthY);
    centrePin_ = horizontal_ ? PinPoint{x1_ + p_.c / 100, y1_ + p_.g / 100}
                             : PinPoint{x1_ + p_.g / 100, y1_ + p_.c / 100};
    pin1_ = horizontal_ ? PinPoint{x1_ + p_.b1 / 100, y1_ + p_.f / 100}
                        : PinPoint{x1_ + p_.f / 100, y1_ + p_.b1 / 100};
    pin2_ = horizontal_ ? PinPoint{pin1_.x + la, pin1_.y} : PinPoint{pin1_.x, pin1_.y + la};
}

// The pins' and pads' statistics; the presence is the pins' mean and sigma
// less the pads' mean.
void TransistorInspection::MeasurePresence()
{
    for (int* length : {&g_.leads[0], &g_.leads[1], &g_.pads[0], &g_.pads[1]})
        *length /= 2;
    pins_ = pin_box_stats({centrePin_, pin1_, pin2_}, g_.leads[0], g_.leads[1], 2);
    pads_ = pin_box_stats({PinPoint{centrePin_.x + ox_, centrePin_.y + oy_},
                           PinPoint{pin1_.x - ox_, pin1_.y - oy_},
                           PinPoint{pin2_.x - ox_, pin2_.y - oy_}},
                          g_.pads[0], g_.pads[1], 1);
    LogPinStats();
    r_[kResultPresence] = pins_.MeanAverage() + pins_.SigmaAverage() - pads_.MeanAverage();
    plopv(r_[kResultPresence], name_, type_);
}

void TransistorInspection::LogPinStats() const
{
    if (dsp_ < 2)
        return;
    ConsolePrintf("\n Pin Means [%3d], [%3d], [%3d]: Pad Means [%3d], [%3d], [%3d]", pins_.mean[0],
                  pins_.mean[1], pins_.mean[2], pads_.mean[0], pads_.mean[1], pads_.mean[2]);
    ConsolePrintf("\n Pin Sigmas[%3d], [%3d], [%3d]: Pad Sigmas[%3d], [%3d], [%3d]", pins_.sigma[0],
                  pins_.sigma[1], pins_.sigma[2], pads_.sigma[0], pads_.sigma[1], pads_.sigma[2]);
    ConsolePrintf("\n (AVG)PIN: Mean [%3d] Sigma [%3d]; PAD: Mean [%3d] Sigma [%3d] \n",
                  pins_.MeanAverage(), pins_.SigmaAverage(), pads_.MeanAverage(),
                  pads_.SigmaAverage());
}

void TransistorInspection::Classify()
{
    if (g_.bodyFlags != 4 && g_.bodyFlags != 5)
        return;
    const int halfAlong = horizontal_ ? 50 * w_ : 50 * h_;
    const int halfAcross = horizontal_ ? 50 * h_ : 50 * w_;
    r_[kResultEndOffset1] = halfAlong - p_.c;
    r_[kResultEndOffset2] = halfAlong - 50 * p_.window - p_.windowStart;
    r_[kResultAcrossOffset] = halfAcross - (p_.f + p_.g) / 2;
    int bodyMean = 0, bodySigma = 0;
    transistor_body_stats(cx_, cy_, w_, h_, horizontal_, &bodyMean, &bodySigma);
    const TransistorVector v = transistor_feature_vector(r_, pins_, bodyMean, bodySigma, pads_);
    const int verdict =
        mvc_classify(v.data(), kTransistorFeatures, name_, type_, r_[kResultPresence]);
    if (verdict != kMvcUnknownType)
        r_[kResultPresence] = verdict;
}

void TransistorInspection::TakeColourAndPads()
{
    if (get_use_colour_flag() != 0)
        r_[kResultPresence] = get_last_colour_presence();
    if (padResult_ != -1)
        r_[kResultPresence] = padResult_;
}

// Offsets unless the presence fails; a centre pin east or west turns them.
void TransistorInspection::SetOffsets()
{
    const bool eastOrWest = side_ == 90 || side_ == 270;
    if (!PresenceFails(r_[kResultPresence], g_.presenceLimit))
        WriteOffsets(x1_, y1_, x2_, y2_, ori_, horizontal_, p_, r_);
    if (eastOrWest)
        TurnOffsets(r_);
}

void TransistorInspection::Finish()
{
    if (masking_)
        restore_masked_box(w_, h_, cx_, cy_);
    kAlgtrLog.Exiting("algtr");
}

} // namespace

int algtr(int x1, int y1, int x2, int y2, int dsp, int ori, AlgResults& results)
{
    return TransistorInspection(x1, y1, x2, y2, dsp, ori, results).Run();
}
