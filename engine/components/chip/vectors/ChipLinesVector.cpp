/*
 * Measures a chip along its grey profile and turns the result into twenty features and a presence
 * value for the classifier. One ChipLinesMeasurement object carries the state of a call: it copies
 * the profile, finds four edges, takes the grey statistics between them, lays width rulers across
 * the chip at the places the edges give, and then fills, adjusts and classifies the vector. Each
 * step reads what earlier ones stored, so Run's order matters. Edge positions, widths and offsets
 * are kept in hundredths of a pixel until they are used as sample positions or scaled.
 */
#include "engine/components/chip/vectors/ChipLinesVector.h"

#include "engine/components/chip/measures/ChipProfileEdges.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/joints/measures/JointMeasures.h"
#include "engine/frame/log/Logger.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/paste/calibration/Scales.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

constexpr kyv::log::Logger kLinesLog("inspection", LOG_LEVEL_GENERAL);
constexpr int kFill = 40;
constexpr int kPadding = 8;

// A grey level, or the fill value when it is not one.
int GreyOrFill(int v)
{
    return v < 0 || v > 255 ? kFill : v;
}

// Draws a mark at a position on the measured axis, at right angles to it, reaching half pixels to
// either side of acrossCentre.
void Tick(bool horizontal, int along, int acrossCentre, int half, int colour)
{
    display_set_colour(colour);
    if (horizontal)
        display_line(along, acrossCentre - half, along, acrossCentre + half);
    else
        display_line(acrossCentre - half, along, acrossCentre + half, along);
}

} // namespace

// Looks for the rising edge in the first half of the ruler and the falling edge in the second, and
// returns their distance. A count below 3 gives width 0 and offset 0 without reading the image; a
// negative count is first clamped to 0.
int chip_width_measure(int along, int acrossStart, int count, bool vertical, int band,
                       int minimumLevel, int* centreOffset)
{
    count = std::clamp(count, 0, kChipLinesMaximumLength);
    if (count < 3)
    {
        if (centreOffset != nullptr)
            *centreOffset = 0;
        return 0;
    }
    std::vector<int> ruler(static_cast<std::size_t>(count), 0);
    if (vertical)
        get_v_profiles_of_images(along, acrossStart, count, ruler.data(), nullptr, nullptr, 1, band,
                                 false);
    else
        get_h_profiles_of_images(acrossStart, along, count, ruler.data(), nullptr, nullptr, 1, band,
                                 false);
    const ChipProfileEdges edges(ruler, minimumLevel);
    const int rising = edges.RisingX100(0, count / 2);
    const int falling = edges.FallingX100(count / 2, count);
    if (get_fast_flag() == 0)
    {
        display_set_colour(2);
        const int half = band / 3 + 1;
        // The ruler lies across the chip, so its marks use the opposite direction flag from the
        // chip's own.
        for (const int edge : {rising, falling})
            Tick(!vertical, acrossStart + edge / 100, along, half, 2);
    }
    // 50 x count is the ruler's middle in hundredths. With count 40 and edges at 800 and 3000 the
    // width is 2200 and the offset 1900 - 2000 = -100, one pixel towards the ruler's start.
    if (centreOffset != nullptr)
        *centreOffset = (rising + falling) / 2 - 50 * count;
    return falling - rising;
}

namespace
{

// Mean, 10 x sigma and 10 x the cube root of the third central moment.
std::array<int, 3> Moments(const std::vector<int>& v, int from, int count)
{
    // A type's expected length is outside input: the range is held to a
    // few profiles' length.
    count = std::min(count, 4 * kChipLinesMaximumLength);
    std::vector<double> x;
    // Positions past the end of the profile count as the fill grey, so a window longer than the
    // profile still gives a full set of samples; positions before 0 are dropped.
    for (int i = std::max(from, 0); i < from + count; ++i)
        x.push_back(i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : kFill);
    // An empty range gives three zeros and keeps the divisions below from dividing by zero.
    if (x.empty())
        return {};
    double mean = 0;
    for (double s : x)
        mean += s;
    mean /= static_cast<double>(x.size());
    double second = 0, third = 0;
    for (double s : x)
    {
        second += (s - mean) * (s - mean);
        third += (s - mean) * (s - mean) * (s - mean);
    }
    second /= static_cast<double>(x.size());
    third /= static_cast<double>(x.size());
    // The cube root keeps the sign of the skew and brings it back to grey levels. Samples 10, 10,
    // 40 have mean 20, second moment 200 and third moment 2000, which gives 20, 141 and 125.
    return {static_cast<int>(mean), static_cast<int>(10 * std::sqrt(second)),
            static_cast<int>(10 * std::cbrt(third))};
}

// Tells whether the chip is measured as two contacts with a body between them that has edges of
// its own. The type's first letter r is enough; otherwise the name must begin with l or r, in
// lower case, after two characters are dropped from a name that starts with a digit.
bool HasGap(const std::string& name, const std::string& type)
{
    // A panel prefix (a leading digit) is left out of the name.
    const std::string own =
        !name.empty() && std::isdigit(static_cast<unsigned char>(name[0])) != 0 && name.size() > 2
            ? name.substr(2)
            : name;
    return (!type.empty() && type[0] == 'r') || (!own.empty() && (own[0] == 'l' || own[0] == 'r'));
}

// Turns a length in hundredths of a pixel into thousandths of the expected length: 4000 (40
// pixels) against 80 gives 500. expected must not be 0, which the callers see to. The clamp comes
// before the narrowing to int, so an extreme ratio cannot overflow it.
int PerMille(long long x100, int expected)
{
    return static_cast<int>(std::clamp(x100 * 10 / expected, -1000000LL, 1000000LL));
}

// The working state of one chip-lines vector: what chip_lines_vector derives
// on its way from the body profile to the classified presence, one step per
// method, in the order they run. Lives for one call.
class ChipLinesMeasurement
{
public:
    ChipLinesMeasurement(int alongOrigin, int acrossStart, int acrossEnd, bool horizontal,
                         const std::string& name, const std::string& type, int expectedLength,
                         int expectedWidth, int boxExtent, const ChipLinesContext& context);

    // Every step in order; -1 when the profile section is empty, else the
    // classifier's value (0 in chip mode 6). The vector goes to `features`
    // unless it is null.
    int Run(const int* profile, int size, int start, int length, int* features);

private:
    // False when there is no section of the profile to measure.
    bool CopyProfile(const int* profile, int size, int start, int length);
    void FindEdges();
    void DrawEdges() const;
    void MeasureSections();
    void MeasureWidths();
    void FillVector();
    void ApplyProcs();
    void DrawEnds() const;
    int Presence() const;

    int SampleMean(int i) const;
    int WidthPerMille(int w) const;

    const int alongOrigin_, acrossStart_, acrossEnd_;
    const bool horizontal_;
    // The name, type and context are held by reference, so the caller's objects must outlive the
    // measurement.
    const std::string& name_;
    const std::string& type_;
    const int expectedWidth_;
    const int expected_; // the expected length, 1000 when the type has none
    // Used in ApplyProcs to centre the window of the moments.
    const int boxExtent_;
    const ChipLinesContext& context_;
    const int procs2_;
    const bool drawing_;
    const int acrossCentre_;

    // The measured section in profile positions, after length has been capped and cut to the
    // profile's end.
    int start_ = 0, length_ = 0, half_ = 0;
    std::vector<int> copy_;
    bool gap_ = false;
    // Outer edge, the two body edges and the other outer edge, counted from profile value 0.
    int e0_ = 0, e1_ = 0, e2_ = 0, e3_ = 0; // x100
    ProfileSection contact1_{}, body_{}, contact2_{};
    int darkest_ = 0;
    int w1_ = 0, w2_ = 0, w3_ = 0;
    // Offsets x100 of the width centres from the middle of their rulers, for the two contacts and
    // the body.
    int offset1_ = 0, offset2_ = 0, offsetBody_ = 0;
    std::array<int, kChipLinesFeatures> v_{};
};

// An expected length below 1 becomes 1000, so the later divisions by expected_ are defined. The
// fast flag and the camera data word are read once here and hold for the whole call.
ChipLinesMeasurement::ChipLinesMeasurement(int alongOrigin, int acrossStart, int acrossEnd,
                                           bool horizontal, const std::string& name,
                                           const std::string& type, int expectedLength,
                                           int expectedWidth, int boxExtent,
                                           const ChipLinesContext& context)
    : alongOrigin_(alongOrigin), acrossStart_(acrossStart), acrossEnd_(acrossEnd),
      horizontal_(horizontal), name_(name), type_(type), expectedWidth_(expectedWidth),
      expected_(expectedLength < 1 ? 1000 : expectedLength), boxExtent_(boxExtent),
      context_(context), procs2_(scan_context().road.dispatch.geometry.camdata[1]),
      drawing_(get_fast_flag() == 0), acrossCentre_((acrossStart + acrossEnd) / 2)
{
}

int ChipLinesMeasurement::Run(const int* profile, int size, int start, int length, int* features)
{
    if (!CopyProfile(profile, size, start, length))
        return -1;
    FindEdges();
    DrawEdges();
    MeasureSections();
    MeasureWidths();
    FillVector();
    // Must follow FillVector, whose slots it overwrites or raises, and precede Presence, which
    // reads the adjusted greys.
    ApplyProcs();
    DrawEnds();
    const int presence = Presence();
    // The vector is handed out before the chip mode is checked, so mode 6 still delivers it.
    if (features != nullptr)
        std::copy(v_.begin(), v_.end(), features);
    if (context_.chipMode == 6)
        return 0;
    // The last feature, the whole length in thousandths, is not given to the classifier; it acts
    // through the presence value instead.
    return mvc_classify(v_.data(), kChipLinesFeatures - 1, name_, type_, presence);
}

bool ChipLinesMeasurement::CopyProfile(const int* profile, int size, int start, int length)
{
    length = std::min(length, kChipLinesMaximumLength);
    if (length < 1 || profile == nullptr || start < 0 || start >= size)
        return false;
    start_ = start;
    length_ = std::min(length, size - start);
    half_ = length_ / 2;
    // Copied from value 0 so that positions in copy_ equal profile positions. The samples behind
    // the section are left out and replaced by fill, so reads just past the section's end see the
    // fill grey and not the neighbouring image.
    copy_.assign(profile, profile + start_ + length_);
    copy_.insert(copy_.end(), kPadding, kFill);
    gap_ = HasGap(name_, type_);
    return true;
}

void ChipLinesMeasurement::FindEdges()
{
    // For a chip with a gap and more than 50 samples, the bounds of the section's middle third go
    // to the edge finder: start 10 and length 90 give 40 and 70. Otherwise both bounds are 0.
    const ChipProfileEdges edges(copy_, context_.minimumLevel,
                                 gap_ && length_ > 50 ? start_ + length_ / 3 : 0,
                                 gap_ && length_ > 50 ? start_ + 2 * length_ / 3 : 0);
    e0_ = edges.RisingX100(start_ + 1, start_ + half_);
    e3_ = edges.FallingX100(start_ + half_, start_ + length_ - 1);
    // Without a gap the body edges are assumed, not searched: they sit a quarter in from either
    // outer edge. Outer edges at 1000 and 9000 give 3000 and 7000.
    e1_ = e0_ + (e3_ - e0_) / 4;
    e2_ = e0_ + 3 * (e3_ - e0_) / 4;
    if (gap_)
    {
        // With a gap the first contact ends at a falling edge within about a third of the section
        // behind e0_, and the second begins at a rising edge between the section's middle and e3_.
        // The max keeps that second range at least one sample long.
        e1_ = edges.FallingX100(e0_ / 100 + 1, e0_ / 100 + length_ / 3 + 1);
        e2_ = edges.RisingX100(start_ + half_, std::max(e3_ / 100, start_ + half_ + 1));
    }
    darkest_ = edges.SmoothedMinimum(e1_ / 100, e2_ / 100) / 9;
}

// The marks depend on the fast flag, but the log line is written either way.
void ChipLinesMeasurement::DrawEdges() const
{
    if (drawing_)
    {
        int colour = 1;
        for (const int e : {e0_, e1_, e2_, e3_})
            Tick(horizontal_, alongOrigin_ + e / 100, acrossCentre_, 6, colour++);
        Tick(horizontal_, alongOrigin_ + start_, acrossCentre_, 6, 6);
        Tick(horizontal_, alongOrigin_ + start_ + length_, acrossCentre_, 6, 6);
    }
    kLinesLog.Line("chip_lines_vector",
                   "lines %-10s %-12s %3d %3d %3d %3d, st= %d, half= %d, mal=%d", name_.c_str(),
                   type_.c_str(), e0_ / 100, e1_ / 100, e2_ / 100, e3_ / 100, start_, half_,
                   context_.minimumLevel);
}

void ChipLinesMeasurement::MeasureSections()
{
    // Neighbouring sections share their boundary position, so a moved body edge changes the
    // statistics on both sides of it.
    contact1_ = profile_section_stats(copy_, e0_ / 100, e1_ / 100);
    body_ = profile_section_stats(copy_, e1_ / 100, e2_ / 100);
    contact2_ = profile_section_stats(copy_, e2_ / 100, e3_ / 100);
}

// The width rulers run across the chip: down a column when its axis runs
// along x.
void ChipLinesMeasurement::MeasureWidths()
{
    const int width = acrossEnd_ - acrossStart_;
    // Dividing the sum of two edges by 200 both averages them and turns hundredths into pixels:
    // 1000 and 3000 give position 20, the middle of the contact.
    w1_ = chip_width_measure(alongOrigin_ + (e0_ + e1_) / 200, acrossStart_, width, horizontal_, 3,
                             context_.minimumLevel, &offset1_);
    w3_ = chip_width_measure(alongOrigin_ + (e2_ + e3_) / 200, acrossStart_, width, horizontal_, 3,
                             context_.minimumLevel, &offset2_);
    w2_ = (w1_ + w3_) / 2;
    offsetBody_ = (offset1_ + offset2_) / 2;
    // With a gap the body's width and offset stay the mean of the two contacts'. Without one the
    // body is measured itself, over a wider band of 7 lines.
    if (!gap_)
        w2_ = chip_width_measure(alongOrigin_ + (e1_ + e2_) / 200, acrossStart_, width, horizontal_,
                                 7, context_.minimumLevel, &offsetBody_);
}

// A type without an expected width gets the constant 100 whatever the measured width, which also
// avoids a division by zero.
int ChipLinesMeasurement::WidthPerMille(int w) const
{
    return expectedWidth_ < 1 ? 100 : PerMille(w, expectedWidth_);
}

int ChipLinesMeasurement::SampleMean(int i) const
{
    const auto at = [this](int k)
    {
        return k >= 0 && k < static_cast<int>(copy_.size()) ? copy_[static_cast<std::size_t>(k)]
                                                            : kFill;
    };
    return GreyOrFill((at(i) + at(i + 1)) / 2);
}

void ChipLinesMeasurement::FillVector()
{
    // The mean of the four edges less half the section length, in hundredths. Edges 1000, 3000,
    // 7000 and 9000 with length 100 give 5000 - 5000 = 0.
    const int centreAlong = (e0_ + e1_ + e2_ + e3_) / 4 - 50 * length_;
    const int centreAcross = (offset1_ + offsetBody_ + offset2_) / 3;
    // The length error in hundredths of a pixel: 80 pixels found against 85 expected give 500. The
    // sum is done in long long because 100 times the expected length may not fit an int.
    v_[0] = static_cast<int>(std::llabs(static_cast<long long>(e3_ - e0_) - 100LL * expected_));
    v_[1] = PerMille(e1_ - e0_, expected_);
    v_[2] = PerMille(e2_ - e1_, expected_);
    v_[3] = PerMille(e3_ - e2_, expected_);
    v_[4] = WidthPerMille(w1_);
    v_[5] = WidthPerMille(w2_);
    v_[6] = WidthPerMille(w3_);
    // Along and across the chip become the component's x and y.
    v_[7] = horizontal_ ? component_pixels_to_microns_x(centreAlong / 100)
                        : component_pixels_to_microns_y(centreAlong / 100);
    v_[8] = horizontal_ ? component_pixels_to_microns_y(centreAcross / 100)
                        : component_pixels_to_microns_x(centreAcross / 100);
    v_[9] = contact1_.mean;
    v_[10] = contact1_.sigma;
    v_[11] = body_.mean;
    v_[12] = body_.sigma;
    v_[13] = contact2_.mean;
    v_[14] = contact2_.sigma;
    v_[15] = darkest_;
    v_[16] = SampleMean(e0_ / 100);
    v_[17] = SampleMean(e3_ / 100 + 4);
    v_[18] = offset2_;
    v_[19] = PerMille(e3_ - e0_, expected_);
}

void ChipLinesMeasurement::ApplyProcs()
{
    if ((procs2_ & 8) != 0)
    {
        // The window is the expected length plus 4 samples, centred in the box: extent 100 and
        // expected 80 give 84 samples from position 8. Its moments replace the two end greys and
        // the second contact's offset.
        const std::array<int, 3> m =
            Moments(copy_, std::max((boxExtent_ - expected_ - 4) / 2, 0), expected_ + 4);
        v_[16] = m[0];
        v_[17] = m[1];
        v_[18] = m[2];
    }
    // Shifts the means of the contacts and the body and slot 16, which is the window's mean by now
    // if bit 8 is set too. Sigmas and the darkest value stay as measured.
    if ((procs2_ & 16) != 0)
        for (const int i : {9, 11, 13, 16})
            v_[static_cast<std::size_t>(i)] += context_.calibration;
}

void ChipLinesMeasurement::DrawEnds() const
{
    if (!drawing_)
        return;
    display_set_colour(255);
    Tick(horizontal_, alongOrigin_ + e0_ / 100 - 2, acrossCentre_, 6, 255);
    Tick(horizontal_, alongOrigin_ + e3_ / 100 + 2, acrossCentre_, 6, 255);
}

int ChipLinesMeasurement::Presence() const
{
    // With a gap the value is half of how far the two contact means together exceed the body's
    // mean plus sigma: contacts 120 and 110, body 60 with sigma 10 give 80. Without a gap it is
    // the darkest smoothed body value.
    int presence = gap_ ? (v_[9] + v_[13] - v_[11] - v_[12]) / 2 : v_[15];
    // A body shorter than 300 thousandths of the expected length turns the sign of the contrast.
    if (gap_ && v_[2] < 300)
        presence = -presence;
    // A wrong overall length overrides the grey result: 55 pixels of 80 are 687 thousandths and
    // give 10, while 100 of 80 are 1250 and give 11. With no expected length the divisor is 1000,
    // so a 300-pixel chip reaches 300 and gets 10.
    if (v_[19] < 700)
        presence = 10;
    else if (v_[19] > 1150)
        presence = 11;
    return presence;
}

} // namespace

int chip_lines_vector(const int* profile, int size, int start, int length, int alongOrigin,
                      int acrossStart, int acrossEnd, bool horizontal, const std::string& name,
                      const std::string& type, int expectedLength, int expectedWidth, int boxExtent,
                      const ChipLinesContext& context, int* features)
{
    // The measurement is a temporary that lives to the end of this statement, so the references it
    // holds stay valid throughout Run.
    return ChipLinesMeasurement(alongOrigin, acrossStart, acrossEnd, horizontal, name, type,
                                expectedLength, expectedWidth, boxExtent, context)
        .Run(profile, size, start, length, features);
}
