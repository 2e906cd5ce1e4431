/*
 * Turns the grey profile along a chip's axis into a feature vector and a classifier result. Four
 * edges, in hundredths of a pixel, split the profile into contact, body and contact; grey
 * statistics come from these sections, and rulers laid across the chip at their middles give the
 * widths. A presence value is then derived from the finished vector and goes to the classifier
 * beside it. The order matters: slots are replaced or shifted before presence is computed, and the
 * vector is copied out before the call may end early.
 */
#include "engine/components/chip/ChipLinesVector.h"

#include "engine/components/chip/ChipProfileEdges.h"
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
// Stands in for samples that lie outside a profile, so reads past its end yield a plain grey
// instead of failing.
constexpr int kFill = 40;
constexpr int kPadding = 8;

// A grey level, or the fill value when it is not one.
int GreyOrFill(int v)
{
    return v < 0 || v > 255 ? kFill : v;
}

void Tick(bool horizontal, int along, int acrossCentre, int half, int colour)
{
    display_set_colour(colour);
    if (horizontal)
        display_line(along, acrossCentre - half, along, acrossCentre + half);
    else
        display_line(acrossCentre - half, along, acrossCentre + half, along);
}

} // namespace

int chip_width_measure(int along, int acrossStart, int count, bool vertical, int band,
                       int minimumLevel, int* centreOffset)
{
    count = std::clamp(count, 0, kChipLinesMaximumLength);
    // Below three samples there is no usable half on either side of the middle; the width is 0 and
    // the offset is cleared so the caller never reads a stale one.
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
    // The rising edge is sought in the first half and the falling edge in the second, so the chip
    // must cover the ruler's middle to be measured.
    const int rising = edges.RisingX100(0, count / 2);
    const int falling = edges.FallingX100(count / 2, count);
    if (get_fast_flag() == 0)
    {
        display_set_colour(2);
        const int half = band / 3 + 1;
        for (const int edge : {rising, falling})
            Tick(!vertical, acrossStart + edge / 100, along, half, 2);
    }
    // Both results are in hundredths of a pixel. With count 40, rising 1000 and falling 3200, the
    // offset is 2100 - 2000 = 100, one pixel past the middle, and the width is 2200.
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
    // A negative start shortens the range, since its end stays at from + count; positions past the
    // end of the profile count as the fill grey.
    std::vector<double> x;
    for (int i = std::max(from, 0); i < from + count; ++i)
        x.push_back(i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : kFill);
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
    // The cube root keeps the sign of the third moment, so a tail toward dark greys gives a
    // negative value.
    return {static_cast<int>(mean), static_cast<int>(10 * std::sqrt(second)),
            static_cast<int>(10 * std::cbrt(third))};
}

bool HasGap(const std::string& name, const std::string& type)
{
    // A panel prefix (a leading digit) is left out of the name.
    const std::string own =
        !name.empty() && std::isdigit(static_cast<unsigned char>(name[0])) != 0 && name.size() > 2
            ? name.substr(2)
            : name;
    // True for type letter 'r' or a name starting with 'l' or 'r'. The prefix is two characters
    // long: "1-r5" is judged as "r5".
    return (!type.empty() && type[0] == 'r') || (!own.empty() && (own[0] == 'l' || own[0] == 'r'));
}

// Thousandths of the expected size, from hundredths of a pixel and whole pixels: 2400 against 30
// gives 24000 / 30 = 800. The expected size must not be 0, which the callers ensure; clamping
// happens before the narrowing to int.
int PerMille(long long x100, int expected)
{
    return static_cast<int>(std::clamp(x100 * 10 / expected, -1000000LL, 1000000LL));
}

} // namespace

int chip_lines_vector(const int* profile, int size, int start, int length, int alongOrigin,
                      int acrossStart, int acrossEnd, bool horizontal, const std::string& name,
                      const std::string& type, int expectedLength, int expectedWidth, int boxExtent,
                      const ChipLinesContext& context, int* features)
{
    length = std::min(length, kChipLinesMaximumLength);
    // Leaves before the features are written, so on -1 the caller's array holds what it held
    // before.
    if (length < 1 || profile == nullptr || start < 0 || start >= size)
        return -1;
    length = std::min(length, size - start);
    const int used = start + length;
    // The copy begins at index 0, not at start, so edge positions stay valid as indexes into the
    // original profile.
    std::vector<int> copy(profile, profile + used);
    copy.insert(copy.end(), kPadding, kFill);
    const bool gap = HasGap(name, type);
    const ChipProfileEdges edges(copy, context.minimumLevel,
                                 gap && length > 50 ? start + length / 3 : 0,
                                 gap && length > 50 ? start + 2 * length / 3 : 0);

    const int procs2 = scan_context().road.dispatch.geometry.camdata[1];
    const int half = length / 2;
    const int e0 = edges.RisingX100(start + 1, start + half);
    const int e3 = edges.FallingX100(start + half, start + length - 1);
    // Without a gap the contacts are taken as a quarter of the length each: edges at 1000 and 5000
    // put the inner ones at 2000 and 4000.
    int e1 = e0 + (e3 - e0) / 4;
    int e2 = e0 + 3 * (e3 - e0) / 4;
    if (gap)
    {
        // With a gap the inner edges are measured: the fall after the first edge within a third of
        // the length, and the rise between the middle and the last edge. The maximum keeps that
        // second range from being empty.
        e1 = edges.FallingX100(e0 / 100 + 1, e0 / 100 + length / 3 + 1);
        e2 = edges.RisingX100(start + half, std::max(e3 / 100, start + half + 1));
    }
    const int acrossCentre = (acrossStart + acrossEnd) / 2;
    // The width rulers run across the chip: down a column when its axis runs along x.
    const bool drawing = get_fast_flag() == 0;
    if (drawing)
    {
        int colour = 1;
        for (const int e : {e0, e1, e2, e3})
            Tick(horizontal, alongOrigin + e / 100, acrossCentre, 6, colour++);
        Tick(horizontal, alongOrigin + start, acrossCentre, 6, 6);
        Tick(horizontal, alongOrigin + start + length, acrossCentre, 6, 6);
    }
    kLinesLog.Line("chip_lines_vector",
                   "lines %-10s %-12s %3d %3d %3d %3d, st= %d, half= %d, mal=%d", name.c_str(),
                   type.c_str(), e0 / 100, e1 / 100, e2 / 100, e3 / 100, start, half,
                   context.minimumLevel);

    const ProfileSection contact1 = profile_section_stats(copy, e0 / 100, e1 / 100);
    const ProfileSection body = profile_section_stats(copy, e1 / 100, e2 / 100);
    const ProfileSection contact2 = profile_section_stats(copy, e2 / 100, e3 / 100);
    const int darkest = edges.SmoothedMinimum(e1 / 100, e2 / 100) / 9;

    const int width = acrossEnd - acrossStart;
    int offset1 = 0, offset2 = 0, offsetBody = 0;
    // Dividing the sum by 200 takes the midpoint and turns hundredths into pixels: edges 1000 and
    // 2000 place the ruler at 15.
    const int w1 = chip_width_measure(alongOrigin + (e0 + e1) / 200, acrossStart, width, horizontal,
                                      3, context.minimumLevel, &offset1);
    const int w3 = chip_width_measure(alongOrigin + (e2 + e3) / 200, acrossStart, width, horizontal,
                                      3, context.minimumLevel, &offset2);
    // For a chip with a gap the body is not measured across; its width and offset are the means of
    // the two contacts.
    int w2 = (w1 + w3) / 2;
    offsetBody = (offset1 + offset2) / 2;
    if (!gap)
        w2 = chip_width_measure(alongOrigin + (e1 + e2) / 200, acrossStart, width, horizontal, 7,
                                context.minimumLevel, &offsetBody);
    const auto widthPerMille = [expectedWidth](int w)
    { return expectedWidth < 1 ? 100 : PerMille(w, expectedWidth); };

    // An expected length below 1 is replaced, since it is a divisor in the ratios that follow.
    const int expected = expectedLength < 1 ? 1000 : expectedLength;
    const int centreAlong = (e0 + e1 + e2 + e3) / 4 - 50 * length;
    const int centreAcross = (offset1 + offsetBody + offset2) / 3;
    const auto sampleMean = [&copy](int i)
    {
        const auto at = [&copy](int k) {
            return k >= 0 && k < static_cast<int>(copy.size()) ? copy[static_cast<std::size_t>(k)]
                                                               : kFill;
        };
        return GreyOrFill((at(i) + at(i + 1)) / 2);
    };

    std::array<int, kChipLinesFeatures> v{};
    // Computed in 64 bits because 100 times an expected length from outside may not fit an int.
    v[0] = static_cast<int>(std::llabs(static_cast<long long>(e3 - e0) - 100LL * expected));
    v[1] = PerMille(e1 - e0, expected);
    v[2] = PerMille(e2 - e1, expected);
    v[3] = PerMille(e3 - e2, expected);
    v[4] = widthPerMille(w1);
    v[5] = widthPerMille(w2);
    v[6] = widthPerMille(w3);
    // Along and across the chip become the component's x and y.
    const int alongMicrons = horizontal ? component_pixels_to_microns_x(centreAlong / 100)
                                        : component_pixels_to_microns_y(centreAlong / 100);
    const int acrossMicrons = horizontal ? component_pixels_to_microns_y(centreAcross / 100)
                                         : component_pixels_to_microns_x(centreAcross / 100);
    // The offsets were cut to whole pixels before conversion, so a shift of 99 hundredths gives
    // the same value as no shift.
    v[7] = alongMicrons;
    v[8] = acrossMicrons;
    v[9] = contact1.mean;
    v[10] = contact1.sigma;
    v[11] = body.mean;
    v[12] = body.sigma;
    v[13] = contact2.mean;
    v[14] = contact2.sigma;
    v[15] = darkest;
    v[16] = sampleMean(e0 / 100);
    v[17] = sampleMean(e3 / 100 + 4);
    v[18] = offset2;
    v[19] = PerMille(e3 - e0, expected);
    // The three moments overwrite slots 16 to 18. Their window is centred in the box: extent 60
    // and expected length 40 start at (60 - 40 - 4) / 2 = 8 and cover 44 samples, leaving 8 on
    // either side.
    if ((procs2 & 8) != 0)
    {
        const std::array<int, 3> m =
            Moments(copy, std::max((boxExtent - expected - 4) / 2, 0), expected + 4);
        v[16] = m[0];
        v[17] = m[1];
        v[18] = m[2];
    }
    // Must follow the moments, so that slot 16 is shifted whichever value it holds, and precede
    // presence, which reads slots 9, 11 and 13.
    if ((procs2 & 16) != 0)
        for (const int i : {9, 11, 13, 16})
            v[static_cast<std::size_t>(i)] += context.calibration;
    if (drawing)
    {
        display_set_colour(255);
        Tick(horizontal, alongOrigin + e0 / 100 - 2, acrossCentre, 6, 255);
        Tick(horizontal, alongOrigin + e3 / 100 + 2, acrossCentre, 6, 255);
    }

    // With a gap, presence is how far the contacts outshine the body: means 180 and 190, body 60
    // with sigma 10, give 300 / 2 = 150. Otherwise it is the darkest body value.
    int presence = gap ? (v[9] + v[13] - v[11] - v[12]) / 2 : v[15];
    // A body under 30 percent of the expected length flips the sign.
    if (gap && v[2] < 300)
        presence = -presence;
    // A total length under 70 or over 115 percent of the expected one overrides whatever the greys
    // gave.
    if (v[19] < 700)
        presence = 10;
    else if (v[19] > 1150)
        presence = 11;
    if (features != nullptr)
        std::copy(v.begin(), v.end(), features);
    // In this mode the caller gets only the features; no classification takes place.
    if (context.chipMode == 6)
        return 0;
    // The last element is held back from the classifier.
    return mvc_classify(v.data(), kChipLinesFeatures - 1, name, type, presence);
}
