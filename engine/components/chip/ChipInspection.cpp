/*
 * Inspects one chip in its search box: correlation windows across the box find the body along its
 * axis, line profiles find its offset across, and rules on gap, lines, colour and contacts settle
 * the presence result. A measurement object made for each call runs the steps in a fixed order,
 * since each reads fields and result slots that earlier ones left. The geometry is the dispatch's
 * own and is changed in place. A static state outlives the call and carries the contact flag and
 * the correction pairs to later chips. Vector-only and polarity types leave before any masking.
 */
#include "engine/components/chip/ChipInspection.h"

#include "engine/components/blobs/BlobMasking.h"
#include "engine/components/chip/ChipContacts.h"
#include "engine/components/chip/measures/ChipMeasures.h"
#include "engine/components/chip/reflow/ChipReflowInspection.h"
#include "engine/components/chip/vectors/ChipLinesVector.h"
#include "engine/components/chip/vectors/CompactChipVectors.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/components/colour/ColourMeasures.h"
#include "engine/components/leadrow/offsets/LocalOffsets.h"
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
// A NUM_PINS south value above this counts as 0; it is not cut to the limit.
constexpr int kMaximumMinimumLevel = 160;
constexpr int kMaskingThreshold = 100; // NUM_PINS west above it
// An inset beyond this many pixels either way is dropped to 0, not shortened: 25 gives 0.
constexpr int kMaximumInset = 20;
constexpr int kMinimumCoverage = 5;
constexpr int kResultGapWidth = 5;
constexpr int kResultGapBrightness = 6;
constexpr int kResultContact = 12;
constexpr int kResultBillboard = 15;
constexpr int kResultFlipped = 20;

// One instance shared by all chips and not locked, so inspections must run one at a time.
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

// In the post-reflow and wave applications a FILTER value out of its range
// is set to 0 in the type.
void KeepFilterValuesSane(CurTypeGeometry& g)
{
    // Pairs of a filter index and its highest value. A filter[2] of 3 is set to 0, while a
    // filter[3] of 3 stays. Both the geometry in use and the stored type are changed, so that they
    // agree.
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

// The best of the correlation windows laid across the chip.
struct Correlation
{
    // Starts below 0 so that even a window scoring 0 is taken with its position.
    int score = -1;
    int position = 0;  // whole pixels from the box start along the axis
    int auxiliary = 0; // hundredths
};

// The working state of one chip inspection: what proc_chips derives on its
// way from the search box to the results, one step per method, in the order
// they run. Lives for one call; what outlives a chip (the contact flag, the
// correction pairs, the calibration) is the ChipState.
class ChipMeasurement
{
public:
    ChipMeasurement(int x1, int y1, int x2, int y2, int dsp, int orientation,
                    const std::string& type, AlgResults& results);

    // Every step in order; proc_chips' value.
    int Run();

private:
    void KeepBodyInsideSearchBox();
    void ReadTypeSettings();
    // The chip classifier's vector alone, on a soldered board.
    bool VectorOnly() const;
    void CollectFeatureVector();
    void ReadFlipSettings();
    // The polarity inspection and the pad classifier, in place of the rest.
    bool PolarityAsked() const;
    int PolarityPath();
    void MaskBlobsAndReadLocalOffsets();
    void ChooseEdgeMode();
    void MeasureContacts();
    void ScanCorrelation();
    // False when the type has no correlation kernel.
    bool ReadKernelPolarity();
    void MeasureEnds();
    // The body profile along the chip, in four steps.
    void ReadBodyProfile();
    void FindBodyEnd();
    void MeasureGap();
    void CountLines();
    void SetOffsets();
    void MeasurePresence();
    void RecordGap();
    void JudgePresenceAndSkew();
    void TakeLinesAsPresence();
    // Colour, on its side, upside down.
    void ApplyColourAndBodyRules();
    // A missing chip reports no offsets.
    void ClearMissingChipOffsets();
    // The contact shape decides presence.
    void LetContactShapeDecide();
    void Finish();

    void BillboardRule();
    void FlipRule();
    Correlation ScanWindows() const;
    // The line-profile measure across the chip at `along` (offset from the
    // line centre, x100).
    int AcrossMeasure(int along, int from, int to, int window) const;

    const int x1_, y1_, x2_, y2_, dsp_, ori_;
    const std::string& type_;
    const std::string& name_;
    AlgResults& r_;
    // A reference into the scan context: the clamped body lengths and the cleared lead lengths
    // stay there after the call.
    CurTypeGeometry& g_;
    ChipState& state_;
    const bool turned_; // 90 or 270: the axis runs along x

    int w_ = 0, h_ = 0, cx_ = 0, cy_ = 0;
    char letter_ = 0;
    int chipMode_ = 0;
    bool soldered_ = false; // post-reflow or wave
    bool flipOn_ = false, billboardOn_ = false;
    // Default for a type whose NUM_PINS west is outside 101 to 254.
    int flipThreshold_ = 225, flipScore_ = 0;
    ColourMeasures colour_{};
    // The box is written back at the end whenever masking was asked (the
    // restore does nothing when no box was saved).
    bool masked_ = false;
    int bodyX_ = 1, bodyY_ = 1; // whole pixels
    // 1 measures both ends of the chip and keeps the offsets, 2 is the white board's way, and 0
    // reports no offsets.
    int edgeMode_ = 0;
    int steps_ = 1;
    bool contacts_ = false;
    int inset_ = 0;
    ChipContactMeasures contactMeasures_{};
    Correlation best_{};
    std::array<int, 4> k_{}; // the correlation kernel
    int polarity_ = 0;
    int acrossBody_ = 0;
    int e_ = 0; // hundredths along the axis
    int rowAlong_ = 0;
    std::vector<int> profile_;
    int profileAcross_ = 0;
    int profileStart_ = 0, profileLength_ = 0;
    // -1 means that no line count was taken, and then presence is left as it was.
    int lines_ = -1;
    ChipGap gap_{};
    bool gapMeasured_ = false;
    int wScore_ = 0;
};

ChipMeasurement::ChipMeasurement(int x1, int y1, int x2, int y2, int dsp, int orientation,
                                 const std::string& type, AlgResults& results)
    : x1_(x1), y1_(y1), x2_(x2), y2_(y2), dsp_(dsp), ori_(orientation), type_(type),
      name_(scan_context().road.component.name), r_(results),
      g_(scan_context().road.dispatch.geometry), state_(State()),
      turned_(angle_is_90_or_270(orientation))
{
}

// Gives 1 for a finished inspection, -1 without a correlation kernel, or the polarity path's own
// value. The early exits before masking need no clean-up; the exit without a kernel must go
// through Finish, or the masked box would not be put back.
int ChipMeasurement::Run()
{
    KeepBodyInsideSearchBox();
    ReadTypeSettings();
    if (soldered_)
        KeepFilterValuesSane(g_);
    if (VectorOnly())
    {
        CollectFeatureVector();
        return 1;
    }
    ReadFlipSettings();
    if (PolarityAsked())
        return PolarityPath();
    MaskBlobsAndReadLocalOffsets();
    ChooseEdgeMode();
    MeasureContacts();
    ScanCorrelation();
    if (!ReadKernelPolarity())
    {
        Finish();
        return -1;
    }
    MeasureEnds();
    // Modes 0 and 1 skip the profile, leaving the gap unmeasured and the line count at -1, which
    // later steps test.
    if (chipMode_ > 1)
    {
        ReadBodyProfile();
        FindBodyEnd();
        MeasureGap();
        CountLines();
    }
    SetOffsets();
    MeasurePresence();
    RecordGap();
    JudgePresenceAndSkew();
    TakeLinesAsPresence();
    ApplyColourAndBodyRules();
    ClearMissingChipOffsets();
    LetContactShapeDecide();
    Finish();
    return 1;
}

void ChipMeasurement::KeepBodyInsideSearchBox()
{
    // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
    // requires. A body of 55 in a search width of 40 becomes 39; a search width of 0 gives 1.
    g_.bodyLengthX = std::clamp(g_.bodyLengthX, 1.0, std::max(g_.searchWidth - 1.0, 1.0));
    g_.bodyLengthY = std::clamp(g_.bodyLengthY, 1.0, std::max(g_.searchHeight - 1.0, 1.0));
    kChipLog.Entering("proc_chips", "Starting Chip Algorithm ");
}

void ChipMeasurement::ReadTypeSettings()
{
    state_.dsp = dsp_;
    box_size_and_centre(x1_, y1_, x2_, y2_, &w_, &h_, &cx_, &cy_);
    contrast_grid_lookup(cx_, cy_, &state_.calibration[0], &state_.calibration[1]);
    letter_ = type_.empty() ? 0 : type_[0];
    flipOn_ = (g_.bodyColour & kFlipBit) != 0 && letter_ != 'c';
    billboardOn_ = (g_.bodyColour & kBillboardBit) != 0;
    // Read by the line count through the shared state.
    state_.minimumLevel = g_.numPins[2] > kMaximumMinimumLevel ? 0 : g_.numPins[2];
    // The pad classifier bit is taken off so that the mode compares as a plain number: 0x44 is
    // mode 4 with pads. The polarity path tests that bit in the geometry itself.
    chipMode_ = g_.bodyFlags & ~kPadClassifyBit;
    const int application = get_current_application();
    soldered_ = application == kPostReflow || application == kWave;
}

bool ChipMeasurement::VectorOnly() const
{
    return soldered_ && chipMode_ == kVectorOnlyMode;
}

void ChipMeasurement::CollectFeatureVector()
{
    // Indexed by the first filter value; 1 and 2 share a selector. The clamp keeps the index
    // inside the table whatever the geometry holds.
    static constexpr std::array<int, 5> kSelector{0, 2, 2, 3, 4};
    const int selector = kSelector[static_cast<std::size_t>(std::clamp(g_.filter[0], 0, 4))];
    collect_chip_feature_vector(r_, x1_, y1_, x2_, y2_, ori_, cx_, cy_, selector);
    kChipLog.Exiting("proc_chips", "Finished Chip Algorithm ");
}

void ChipMeasurement::ReadFlipSettings()
{
    // The same value also sets blob masking: 180 masks at 180 and moves the flip threshold to 180,
    // while 255 masks but leaves the threshold at 225.
    if (g_.numPins[3] >= 101 && g_.numPins[3] <= 254)
        flipThreshold_ = g_.numPins[3];
    colour_ = last_colour_measures();
    // A bright and even surface scores high: lightness 240 with a red sigma of 5 gives 230, above
    // the default threshold.
    flipScore_ = colour_.lightness - 2 * colour_.sigmaRed;
}

bool ChipMeasurement::PolarityAsked() const
{
    return (g_.camdata[0] & kPolarityBits) != 0;
}

int ChipMeasurement::PolarityPath()
{
    int padResult = 0;
    const bool pads = (g_.bodyFlags & kPadClassifyBit) != 0;
    if (pads)
    {
        padResult = Train_or_classify_pads(x1_, y1_, x2_, y2_, name_, type_, ori_, 0, 0, 0, 0);
        // A pad result of 0 ends the inspection as a missing chip before the polarity algorithm
        // runs.
        if (padResult == 0)
        {
            r_[kResultPresence] = 0;
            return 0;
        }
    }
    const int value = proc_chip_pr(type_, x1_, y1_, x2_, y2_, dsp_, ori_, vram, vram2, r_);
    // The measures are read afresh here, after the polarity algorithm, and not from the copy taken
    // earlier.
    if (do_colour != 0 && letter_ == 'c' && (g_.camdata[0] & kColourPresenceBit) != 0)
        r_[kResultPresence] = last_colour_measures().combinedPresence;
    plopv(r_[kResultPresence], name_, type_);
    BillboardRule();
    FlipRule();
    if (pads)
    {
        // Comes last because the polarity algorithm and the billboard rule may both have written
        // presence; the pad verdict replaces it, while their other result slots stay.
        r_[kResultPresence] = padResult;
        return padResult;
    }
    kChipLog.Exiting("proc_chips", "Finished Chip Algorithm ");
    return value;
}

void ChipMeasurement::MaskBlobsAndReadLocalOffsets()
{
    masked_ = g_.numPins[3] > kMaskingThreshold;
    if (masked_)
        mask_spurious_blobs(x1_, y1_, x2_, y2_, g_.numPins[3], type_, 0);
    // Without a local view file the correction pairs keep what an earlier chip or the reset left
    // in them.
    if (is_loc_view_file() != 0)
        get_local_offsets(type_.c_str(), &state_.ax, &state_.ay, &state_.bx, &state_.by);
}

void ChipMeasurement::ChooseEdgeMode()
{
    bodyX_ = std::max(static_cast<int>(g_.bodyLengthX), 1);
    bodyY_ = std::max(static_cast<int>(g_.bodyLengthY), 1);
    edgeMode_ = (background_settings().whiteBoard.load() & 1) != 0 ? 2 : 1;
    if (bodyX_ >= g_.searchWidth || bodyY_ >= g_.searchHeight)
        edgeMode_ = 0;
    // Number of correlation windows: 0 gives 1, 2 gives 3, 4 gives 4 and 7 gives 5. The polarity
    // bits cannot be set here, as such types have already left.
    steps_ = std::clamp(g_.camdata[0] == 2 ? 3 : g_.camdata[0], 1, 5);
    // Must be read before MeasureContacts, which can clear both lead lengths.
    contacts_ = g_.leads[0] != 0 || g_.leads[1] != 0;
    inset_ = static_cast<int>(turned_ ? microns_to_pixels_x(g_.padValue6)
                                      : microns_to_pixels_y(g_.padValue6));
    if (std::abs(inset_) > kMaximumInset)
        inset_ = 0;
    state_.contactFlag = g_.pads[4] > 0 ? 1 : 0;
    // A masked type without the contact flag is treated as having no contacts, so the correlation
    // keeps its smoothing of 1.
    if (g_.numPins[3] > kMaskingThreshold && state_.contactFlag == 0)
        contacts_ = false;
}

void ChipMeasurement::MeasureContacts()
{
    display_set_colour(3);
    // Set before the early return so that each chip starts from 1 and not from the last chip's
    // contact length.
    corr_set_smoothing(1);
    if (state_.contactFlag == 0)
        return;
    contactMeasures_ = measure_chip_contacts(x1_, y1_, x2_, y2_, ori_);
    const ChipContactLimits limits{turned_ ? bodyX_ : bodyY_, turned_ ? g_.leads[0] : g_.leads[1],
                                   g_.leads[4], g_.numPins[0]};
    r_[kResultContact] = chip_contact_shape_score(contactMeasures_, limits);
    // Cleared only after the measures and the limits have read them; the steps that follow see
    // lengths of 0.
    g_.leads[0] = g_.leads[1] = 0;
}

void ChipMeasurement::ScanCorrelation()
{
    if (contacts_)
        corr_set_smoothing(turned_ ? g_.leads[0] : g_.leads[1]);
    best_ = ScanWindows();
}

Correlation ChipMeasurement::ScanWindows() const
{
    const int across = turned_ ? h_ : w_;
    // Half a window's width. A box 60 across with 3 windows gives 10, hence windows at 0-20, 20-40
    // and 40-60; the minimum of 1 keeps them moving in a very narrow box.
    const int step = std::max(across / (2 * steps_), 1);
    Correlation best;
    // steps windows, each two steps wide, side by side across the chip; one
    // window takes the whole box.
    const int start = turned_ ? y1_ : x1_;
    const int end = turned_ ? y2_ : x2_;
    for (int i = 0; i < steps_; ++i)
    {
        const int a = start + 2 * i * step;
        const int b = steps_ == 1 ? end : std::min(a + 2 * step, end);
        // Stops when no more than half a window is left, which happens when the step was raised to
        // 1.
        if (i > 0 && a + step >= end)
            break;
        const int score =
            turned_ ? corr_line(x1_, a, x2_, b, 1, 0, 0) : corr_line(a, y1_, b, y2_, 1, 0, 0);
        if (dsp_ > 1 && get_fast_flag() == 0)
        {
            if (turned_)
                display_box(x1_, a, x2_, b);
            else
                display_box(a, y1_, b, y2_);
        }
        // The position belongs to the latest correlation, so it must be saved before the next
        // window runs. On equal scores the earlier window stays.
        if (score > best.score)
            best = {score, corr_last_position, corr_peak_position};
    }
    return best;
}

bool ChipMeasurement::ReadKernelPolarity()
{
    get_corr_kernel(k_.data());
    // Four zeros stand for a type without a kernel; no end can be placed from it.
    if (k_[0] == 0 && k_[1] == 0 && k_[2] == 0 && k_[3] == 0)
        return false;
    // The signs give the polarity and the sizes give distances: 0, -3, -33, 36 is polarity 0, with
    // its inner edges 3 and 33 pixels from the match.
    polarity_ = k_[0] >= 0 && k_[1] < 0 && k_[2] < 0 && k_[3] > 0 ? 0 : 1;
    return true;
}

int ChipMeasurement::AcrossMeasure(int along, int from, int to, int window) const
{
    if (turned_)
        return measure_v_line_profile(along, std::max(from, 0), std::min(to, YS - 1), window, 1,
                                      polarity_, get_row_y_size() + 800);
    return measure_h_line_profile(std::max(from, 0), along, std::min(to, XS - 1), window, 1,
                                  polarity_, get_row_x_size() + 800);
}

// The two ends across the chip.
void ChipMeasurement::MeasureEnds()
{
    display_set_colour(1);
    const int along1 = turned_ ? x1_ : y1_;
    // The two lines lie at the kernel's inner edges, each moved towards the middle by the inset:
    // for edges 3 and 33 and an inset of 2, at 5 and 31 past the match.
    const int a = along1 + best_.position + std::abs(k_[1]) + inset_;
    const int b = along1 + best_.position + std::abs(k_[2]) - inset_;
    acrossBody_ = turned_ ? bodyY_ : bodyX_;
    const int from = (turned_ ? y1_ : x1_) - 4;
    const int to = (turned_ ? y2_ : x2_) + 4;
    // Cleared first because the modes below may measure nothing, and later steps read both slots
    // regardless.
    r_[1] = r_[2] = 0;
    if (edgeMode_ == 1)
    {
        r_[1] = AcrossMeasure(a, from, to, acrossBody_);
        r_[2] = AcrossMeasure(b, from, to, acrossBody_);
    }
    else
    {
        if (get_fast_flag() == 0)
            for (const int line : {a, b})
                turned_ ? display_line(line, y1_, line, y2_) : display_line(x1_, line, x2_, line);
        // One line midway replaces the two, over the box without its four-pixel margin and with
        // nine tenths of the body as its window. Equal values leave no difference between the
        // ends.
        if ((background_settings().whiteBoard.load() & 2) != 0)
            r_[1] = r_[2] = AcrossMeasure((a + b) / 2, from + 4, to - 4, acrossBody_ * 9 / 10);
    }
    // Middle of the body from the box start: 50 times the sum of both edges is their mean in
    // hundredths, so edges 3 and 33 add 1800.
    e_ = best_.auxiliary + 50 * (std::abs(k_[1]) + std::abs(k_[2]));
    rowAlong_ = turned_ ? get_row_x_size() : get_row_y_size();
    r_[kResultAcrossOffset] = rowAlong_ / 2 - e_;
}

void ChipMeasurement::ReadBodyProfile()
{
    const int s = acrossBody_ < 22 ? 1 : 2;
    const int band = std::max(acrossBody_ * 3 / 4 / s, 1);
    const int extent = (turned_ ? w_ : h_) + 4;
    // Moves from the box centre to the measured body centre: offsets of 300 and 500 average 4
    // pixels.
    profileAcross_ = (turned_ ? cy_ : cx_) - (r_[1] + r_[2]) / 200;
    const int size = std::clamp(extent, 1, turned_ ? XS : YS);
    profile_.assign(static_cast<std::size_t>(size), 0);
    if (turned_)
        get_h_ruler_clipped(x1_, profileAcross_, size, profile_.data(), 1, s, band);
    else
        get_v_ruler_clipped(profileAcross_, y1_, size, profile_.data(), 1, s, band);
    int start = 2, length = extent - 8;
    if (chipMode_ >= 3)
    {
        // From mode 3 on, the section follows the match instead of the whole box: it starts 2
        // pixels before it and, for a last kernel value of 36 in a long enough box, runs 44
        // samples.
        start = std::max(best_.position - 2, 0);
        length = std::min(extent - 4, std::abs(k_[3]) + 4) + 4;
    }
    // Start and length are held inside the profile, since MeasureGap takes a span over them
    // without another test.
    profileStart_ = std::min(start, size - 1);
    profileLength_ = std::clamp(length, 1, size - profileStart_);
}

void ChipMeasurement::FindBodyEnd()
{
    if (chipMode_ == kVectorOnlyMode)
        return;
    const int bodyAlong = turned_ ? bodyX_ : bodyY_;
    std::vector<int> filtered(profile_.size(), 0);
    // The extreme is counted from the section start, so that start is added back in hundredths.
    // Adding half the body then gives a centre that replaces the correlation's in this one result;
    // e_ is unchanged, and the position results still use it.
    const int L = filter_and_find_extreme(filtered.data(), profile_.data(), profileStart_,
                                          profileStart_ + profileLength_, bodyAlong, polarity_, 1) +
                  100 * profileStart_;
    r_[kResultAcrossOffset] = rowAlong_ / 2 - 50 * bodyAlong - L;
}

void ChipMeasurement::MeasureGap()
{
    if (chipMode_ < 3 || chipMode_ > 7)
        return;
    // A view into the profile, which must not be resized while the gap is measured.
    const std::span<const int> section(profile_.data() + profileStart_,
                                       static_cast<std::size_t>(profileLength_));
    measure_cutaway(section, profileLength_, &gap_, turned_ ? x1_ + profileStart_ : profileAcross_,
                    turned_ ? profileAcross_ : y1_ + profileStart_, turned_);
    gapMeasured_ = true;
}

void ChipMeasurement::CountLines()
{
    if (chipMode_ != 4 && chipMode_ != 5 && chipMode_ != 7)
        return;
    const int size = static_cast<int>(profile_.size());
    const ChipLinesContext context{state_.minimumLevel, chipMode_, state_.calibration[0]};
    // Arguments go by the chip's frame: box start along, box range across, then the body along and
    // across, so the two calls swap x and y throughout.
    lines_ = turned_
                 ? chip_lines_vector(profile_.data(), size, profileStart_, profileLength_, x1_, y1_,
                                     y2_, true, name_, type_, bodyX_, bodyY_, w_, context)
                 : chip_lines_vector(profile_.data(), size, profileStart_, profileLength_, y1_, x1_,
                                     x2_, false, name_, type_, bodyY_, bodyX_, h_, context);
}

void ChipMeasurement::SetOffsets()
{
    if (turned_)
    {
        set_result_x_position(x1_ * 100 + state_.bx + e_);
        // Centre across less the mean of the two offsets, in hundredths: rows 100 and 160 with
        // offsets 200 and 400 give 12700 before the correction.
        set_result_y_position(((y1_ + y2_) * 100 - r_[1] - r_[2]) / 2 - state_.by);
    }
    else
    {
        set_result_x_position(state_.ax + ((x1_ + x2_) * 100 - r_[1] - r_[2]) / 2);
        set_result_y_position(y1_ * 100 + e_ - state_.ay);
    }
    // Added after the positions are set, so the positions do not contain the type's body offset.
    // The fraction is cut before scaling: 1.8 adds 100.
    const int acrossOffset = 100 * static_cast<int>(turned_ ? g_.bodyOffsetY : g_.bodyOffsetX);
    r_[1] += acrossOffset;
    r_[2] += acrossOffset;
    r_[kResultAcrossOffset] += 100 * static_cast<int>(turned_ ? g_.bodyOffsetX : g_.bodyOffsetY);
}

// Below the limit, a second correlation over the body's own width may do
// better than the windows.
void ChipMeasurement::MeasurePresence()
{
    wScore_ = best_.score;
    if (wScore_ >= g_.presenceLimit)
        return;
    const int centre = (turned_ ? cy_ : cx_) - (r_[1] + r_[2]) / 200;
    const int again = turned_
                          ? corr_line(x1_, centre - bodyY_ / 2, x2_, centre + bodyY_ / 2, 1, 0, 0)
                          : corr_line(centre - bodyX_ / 2, y1_, centre + bodyX_ / 2, y2_, 1, 0, 0);
    // Only the score can improve here; the match position and everything derived from it stay
    // those of the best window.
    wScore_ = std::max(wScore_, again);
}

void ChipMeasurement::RecordGap()
{
    r_[kResultGapWidth] = gapMeasured_ ? component_pixels_to_microns_x(gap_.width) / 1000 : 0;
    r_[kResultGapBrightness] = gapMeasured_ ? gap_.brightness : 0;
}

void ChipMeasurement::JudgePresenceAndSkew()
{
    // Scores just under the limit get a second opinion in modes below 4. With a limit of 80 and a
    // band of 15, scores 66 to 79 are decided by coverage, giving exactly 80 or 0.
    const int coverageBand = g_.camdata[2];
    if (coverageBand > 0 && wScore_ > g_.presenceLimit - coverageBand &&
        wScore_ < g_.presenceLimit && chipMode_ < 4)
    {
        // Makes ClearMissingChipOffsets drop the offsets even when coverage finds the chip.
        edgeMode_ = 0;
        r_[kResultPresence] =
            chip_area_coverage(x1_, y1_, x2_, y2_, dsp_) >= kMinimumCoverage ? g_.presenceLimit : 0;
    }
    else if (chipMode_ != kVectorOnlyMode)
    {
        r_[kResultPresence] = wScore_;
        // The length passed is the distance between the two measured lines: 33 - 3 - 2 * 2 = 26
        // for an inset of 2.
        edge_angle_degrees(r_, std::abs(k_[2]) - std::abs(k_[1]) - 2 * inset_, turned_ ? 0 : 1);
    }
}

void ChipMeasurement::TakeLinesAsPresence()
{
    // Gets the presence before line counts, colour or contacts can replace it.
    plopv(r_[kResultPresence], name_, type_);
    // Modes from 8 on have no line count and use the mean offset across in whole pixels as their
    // presence value.
    if (chipMode_ >= 8)
        lines_ = (r_[1] + r_[2]) / 200;
    if (chipMode_ > 3 && chipMode_ != kVectorOnlyMode && lines_ != -1)
        r_[kResultPresence] = lines_;
}

void ChipMeasurement::ApplyColourAndBodyRules()
{
    // The order of these rules decides which value stands: the billboard rule compares the
    // presence left by the type's colour, and the general colour flag afterwards overrides even a
    // billboard's presence.
    if (do_colour != 0 && letter_ == 'c' && g_.camdata[0] > 5 && chipMode_ != kVectorOnlyMode)
        r_[kResultPresence] = colour_.combinedPresence;
    BillboardRule();
    if (get_use_colour_flag() != 0 && chipMode_ != kVectorOnlyMode)
        r_[kResultPresence] = get_last_colour_presence();
    FlipRule();
}

void ChipMeasurement::ClearMissingChipOffsets()
{
    // Modes 0 and 2 lose the two end offsets even for a chip that is present; the position results
    // were already set from them. The offset along the axis goes only in mode 0.
    if (r_[kResultPresence] >= g_.presenceLimit && edgeMode_ == 1)
        return;
    r_[1] = r_[2] = 0;
    if (edgeMode_ == 0)
        r_[kResultAcrossOffset] = 0;
}

void ChipMeasurement::LetContactShapeDecide()
{
    if (state_.contactFlag == 0 || chipMode_ == kVectorOnlyMode)
        return;
    // The score must be copied out before its slot is reused for the mean grey of the two
    // contacts. This runs after the offsets were cleared, so they were judged by the earlier
    // presence.
    r_[kResultPresence] = r_[kResultContact];
    r_[kResultContact] = (contactMeasures_.means[0] + contactMeasures_.means[2]) / 2;
}

void ChipMeasurement::Finish()
{
    if (masked_)
        restore_masked_box(w_, h_, cx_, cy_);
    kChipLog.Exiting("proc_chips", "Finished Chip Algorithm ");
}

void ChipMeasurement::BillboardRule()
{
    // Acts only well below the limit: with 80, at 69 or less. A billboard then gets a presence of
    // 90, so it counts as present and is reported in its own slot.
    if (letter_ != 'r' || get_mvc_training_mode() == 2 || !billboardOn_ ||
        r_[kResultPresence] >= g_.presenceLimit - 10)
        return;
    r_[kResultBillboard] = check_billboard(x1_, y1_, x2_, y2_, ori_);
    if (r_[kResultBillboard] == 1)
        r_[kResultPresence] = g_.presenceLimit + 10;
}

void ChipMeasurement::FlipRule()
{
    // A score equal to the threshold is not a flip. The finding goes to its own slot and leaves
    // presence alone.
    if (!flipOn_ || flipScore_ <= flipThreshold_)
        return;
    log_printf("Flipped error Score= %3d Threshold= %3d", flipScore_, flipThreshold_);
    if (get_fast_flag() == 0)
    {
        char text[32];
        std::snprintf(text, sizeof text, "Flip: %d", flipScore_);
        dsp_str(text, x1_, y2_ + 4);
    }
    r_[kResultFlipped] = 1;
}

} // namespace

int get_chip_mvc_flag()
{
    // A chip that left by the vector or polarity path does not update the flag, so this is the
    // value of the last chip that got as far as ChooseEdgeMode.
    return State().contactFlag;
}

// Puts back the starting pairs, which local offsets read for one chip would otherwise carry into
// the next; the contact flag and calibration are kept.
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
    // The object holds references to the type and results, which is sound because it ends with
    // this statement.
    return ChipMeasurement(x1, y1, x2, y2, dsp, orientation, type, results).Run();
}
