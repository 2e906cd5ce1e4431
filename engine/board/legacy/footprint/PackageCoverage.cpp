// The lead-to-pad coverage of one component: the overlap left with the body
// at its measured offset and angle, in percent of the nominal overlap.

#include "engine/board/legacy/footprint/LeadPadGeometry.h"
#include "engine/board/legacy/footprint/PackageFileLine.h"
#include "engine/board/legacy/footprint/PackageLibrary.h"

#include <cstdint>

namespace
{

// Angles come in as whole degrees and go to the overlap calls in radians: 90 becomes about 1.5708.
constexpr double kRadiansPerDegree = 0.017453292519943295;

// Which multi-lead offset the coverage takes.
enum class MultiOffset
{
    Library, // (a, b)
    Record   // (-b, -a)
};

// The cast comes before the division, as two integers would divide without their fraction: 45 of
// 60 gives 75.0, where 45 / 60 in integers is 0.
double Ratio(std::int32_t actual, std::int32_t nominal)
{
    // Pads and leads that do not meet even at the nominal place leave no
    // overlap to compare with: no coverage.
    return nominal == 0 ? 0.0 : static_cast<double>(actual) / nominal * 100.0;
}

// The same overlap is computed twice, displaced and at zero offset and angle, with identical
// sizes, so the ratio reflects the placement alone.
double TwoLead(const PadInfo& pad, const PadInfo& lead, int a, int b, double theta)
{
    const int o = get_coverage_orientation();
    const bool across = o == 90 || o == 270;
    // At 90 and 270 the offset is turned a quarter: (10, 4) becomes (-4, 10). At other
    // orientations it goes in as given.
    const std::int32_t x = across ? -b : a, y = across ? a : b;
    const auto overlap = [&](std::int32_t dx, std::int32_t dy, double angle)
    {
        return TwoLeadOverlap(pad.Value(PadInfo::kSizeX), pad.Value(PadInfo::kSizeY),
                              pad.Value(PadInfo::kPitch), lead.Value(PadInfo::kSizeX),
                              lead.Value(PadInfo::kSizeY), lead.Value(PadInfo::kPitch), dx, dy,
                              angle);
    };
    const std::int32_t actual = overlap(x, y, theta);
    return Ratio(actual, overlap(0, 0, 0.0));
}

double ThreeLead(const PadInfo& pad, const PadInfo& lead, int a, int b, double theta)
{
    const int o = get_coverage_orientation();
    // Here 0 and 180 are the turned cases, the reverse of the two-lead rule. The offset (10, 4)
    // becomes (-4, 10) there and (-10, 4) at 270; 90 or another value leaves it alone.
    std::int32_t x = a, y = b;
    if (o == 0 || o == 180)
        x = -b, y = a;
    else if (o == 270)
        x = -a;
    const auto overlap = [&](std::int32_t dx, std::int32_t dy, double angle)
    {
        return ThreeLeadOverlap(
            pad.Value(PadInfo::kSizeX), pad.Value(PadInfo::kSizeY), pad.Value(PadInfo::kPitchX),
            pad.Value(PadInfo::kPitchY), lead.Value(PadInfo::kSizeX), lead.Value(PadInfo::kSizeY),
            lead.Value(PadInfo::kPitchX), lead.Value(PadInfo::kPitchY), dx, dy, angle);
    };
    const std::int32_t actual = overlap(x, y, theta);
    return Ratio(actual, overlap(0, 0, 0.0));
}

// Width and depth come from the caller, since the choice between sizes X and Y is made once, from
// the pad, and has to hold for the lead too.
MultiLeadSides SidesOf(const PadInfo& r, std::int32_t width, std::int32_t depth)
{
    MultiLeadSides s;
    s.width = width;
    s.depth = depth;
    s.nPitch = r.Value(PadInfo::kNPitch);
    s.sPitch = r.Value(PadInfo::kSPitch);
    s.ePitch = r.Value(PadInfo::kEPitch);
    s.wPitch = r.Value(PadInfo::kWPitch);
    s.nPins = r.Value(PadInfo::kNPins);
    s.sPins = r.Value(PadInfo::kSPins);
    s.ePins = r.Value(PadInfo::kEPins);
    s.wPins = r.Value(PadInfo::kWPins);
    s.rowXDistance = r.Value(PadInfo::kRowXDistance);
    s.rowYDistance = r.Value(PadInfo::kRowYDistance);
    return s;
}

double Multi(const PadInfo& pad, const PadInfo& lead, int a, int b, double theta,
             MultiOffset offset)
{
    // The library's offset is (a, b) also for a pad record without a
    // complete pair of opposite rows: the measurement applies all the same.
    std::int32_t x = offset == MultiOffset::Library ? a : -b;
    std::int32_t y = offset == MultiOffset::Library ? b : -a;
    // The sign of y depends on the orientation: a Record offset of (10, 4) is first (-4, -10),
    // stays so at 0 and 180, and becomes (-4, 10) otherwise.
    const int o = get_coverage_orientation();
    if (o != 0 && o != 180)
        y = -y;
    const std::int32_t padX = pad.Value(PadInfo::kSizeX), padY = pad.Value(PadInfo::kSizeY);
    // The pad's shorter side is the width, X on a tie, and the lead follows the pad's axis
    // whatever its own shape. A 30 by 60 pad with a 50 by 40 lead gives widths 30 and 50, depths
    // 60 and 40.
    const bool xIsWidth = padX <= padY;
    const MultiLeadSides pads = SidesOf(pad, xIsWidth ? padX : padY, xIsWidth ? padY : padX);
    const std::int32_t leadX = lead.Value(PadInfo::kSizeX), leadY = lead.Value(PadInfo::kSizeY);
    const MultiLeadSides leads = SidesOf(lead, xIsWidth ? leadX : leadY, xIsWidth ? leadY : leadX);
    const std::int32_t actual = MultiLeadOverlap(pads, leads, x, y, theta);
    return Ratio(actual, MultiLeadOverlap(pads, leads, 0, 0, 0.0));
}

double Coverage(const PadInfo& pad, const PadInfo& lead, int a, int b, int angle,
                MultiOffset offset)
{
    // Offsets of the most negative int have no opposite: held one above.
    const auto held = [](int v) { return v == INT32_MIN ? INT32_MIN + 1 : v; };
    a = held(a);
    b = held(b);
    const double theta = angle * kRadiansPerDegree;
    // The pad's class alone decides; the lead's is not read. File words and converted names both
    // work: "TWO" and "2Lead" take the same branch.
    const std::string_view packageClass = package_class_name(pad.Name(PadInfo::kPackageClass));
    if (packageClass == "2Lead")
        return TwoLead(pad, lead, a, b, theta);
    if (packageClass == "3Lead")
        return ThreeLead(pad, lead, a, b, theta);
    if (packageClass == "Multi")
        return Multi(pad, lead, a, b, theta, offset);
    return 0.0;
}

} // namespace

double PackageLibrary::PadCoverage(const char* name, int a, int b, int angle)
{
    // Copies, so later lookups cannot change them. A failed lookup shows by its cleared component
    // name.
    const LeadInfo lead = FindLead(name);
    const PadInfo pad = FindPad(name);
    if (lead.Name(PadInfo::kComponentName)[0] == '\0' ||
        pad.Name(PadInfo::kComponentName)[0] == '\0')
        return 0.0;
    return Coverage(pad, lead, a, b, angle, MultiOffset::Library);
}

// Works on the caller's records without a table lookup or name check. The offset convention passed
// on matters for the Multi class alone.
double PackageLibrary::LeadCoverage(const PadInfoRecord& pad, const LeadInfoRecord& lead, int a,
                                    int b, int angle)
{
    return Coverage(pad_info_from_record(pad), lead_info_from_record(lead), a, b, angle,
                    MultiOffset::Record);
}
