/*
 * Reads and edits the parameter array of device types in the shared dev_types table, by name or
 * through the current type index cur_dev_addr. A typical getter finds its record through Current,
 * Named or a null-name variant, checks that the scales are ready if it converts, then writes
 * through optional output pointers. Stored sizes are in microns; converting getters turn them into
 * pixels or scan lines, often by way of the shared cur_orientation, which has to be set
 * beforehand. Setters change the table in memory only. The last functions derive search sizes from
 * placement names and prompt for a name.
 */
#include "engine/board/legacy/library/DeviceTypeAccessors.h"

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/OlderConsole.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/log/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

// Degrees. Getters and adjusters of the current type that take no angle read this, and so do some
// named getters, so a stale value turns their results too.
int cur_orientation = 0;

extern int n0000_conversion_count;

namespace
{

// Shares its value with the not-found result, so a caller of a named getter cannot tell an absent
// type from missing scales by the return code alone.
constexpr int kNotAvailable = kLibraryNotFound;

int Quarter(int angle)
{
    // Adding 45 centres each quarter on a right angle: 44 gives 89 / 90 = 0, 45 gives 1, and 315
    // wraps round to 0. Angles are expected to be -45 or more.
    return ((angle + 45) % 360) / 90;
}

// Unit conversions, truncated toward zero where an integer is returned. The
// accessors ask ScalesReady() before they convert.
double X(double v)
{
    // A failed conversion becomes 0, which looks like a real size; that is why the accessors test
    // ScalesReady first.
    return scale_link().MicronsToPixelsX(v).value_or(0.0);
}
double Y(double v)
{
    return scale_link().MicronsToPixelsY(v).value_or(0.0);
}
double S(double v)
{
    return scale_link().MicronsToScanLines(v).value_or(0.0);
}
bool UnitActive()
{
    return inspection_unit_link().IsInspectionUnitActive();
}
double Yu(double v)
{
    // While the inspection unit is active, lengths across x are counted in scan lines instead of y
    // pixels.
    return UnitActive() ? S(v) : Y(v);
}
int I(double v)
{
    return static_cast<int>(v);
}
int Nearest(double v)
{
    // Rounds halves up for values from zero upwards: 2.5 becomes 3.
    return static_cast<int>(v + 0.5);
}

bool ScalesReady()
{
    if (scale_link().ScalesAvailable())
        return true;
    legacy_output::Log("device type accessor: scale conversions not available");
    return false;
}

template <class T> void Put(T* out, T value)
{
    // A null output means the caller does not want that value, so getters can be called for a
    // subset of their results.
    if (out != nullptr)
        *out = value;
}

// The current type after resynchronisation; null when none is current.
DeviceTypeRecord* Current()
{
    // Must come before the range test, because it may move cur_dev_addr.
    resync_current_type();
    if (dev_types == nullptr || cur_dev_addr < 0 || cur_dev_addr >= n_dev_types)
        return nullptr;
    return &dev_types[cur_dev_addr];
}

// A named type (lower-cased in place); error 7 when absent.
DeviceTypeRecord* Named(char* name)
{
    if (name == nullptr || dev_types == nullptr)
        return nullptr;
    // Writes into the caller's buffer, so the name has to be modifiable; a string literal must not
    // be passed.
    legacy_text::LowerInPlace(name);
    const int index = find_dev_type(name);
    if (index < 0)
    {
        library_error(LIBERR_TYPE_NOT_FOUND, name);
        return nullptr;
    }
    return &dev_types[index];
}

// A named type, or the last type found for a null name.
DeviceTypeRecord* NamedOrLast(char* name)
{
    if (name != nullptr)
        return Named(name);
    const int index = find_dev_type(nullptr);
    return dev_types != nullptr && index >= 0 && index < n_dev_types ? &dev_types[index] : nullptr;
}

// A named type, or the current one (without resynchronisation) for a null name.
DeviceTypeRecord* NamedOrCurrent(char* name)
{
    if (name != nullptr)
        return Named(name);
    return dev_types != nullptr && cur_dev_addr >= 0 && cur_dev_addr < n_dev_types
               ? &dev_types[cur_dev_addr]
               : nullptr;
}

int MaskedValues(const int* p, int first, int count, int mask, int* out)
{
    // With a zero mask nothing is converted, so raw values can be read before the scales exist.
    if (mask != 0 && !ScalesReady())
        return kNotAvailable;
    // Bit i of the mask decides entry i: mask 5 converts the first and third values along x and
    // leaves the others in microns. The output array needs room for count values.
    for (int i = 0; i < count; ++i)
        Put(&out[i], ((mask >> i) & 1) != 0 ? I(X(p[first + i])) : p[first + i]);
    return 0;
}

int SignLike(int value, int signSource)
{
    // The magnitude comes from value, the sign from signSource, with zero counting as positive:
    // SignLike(5, -2) is -5.
    return signSource < 0 ? -std::abs(value) : std::abs(value);
}

enum class Units
{
    Microns,
    Pixels
};
enum class OnFlip
{
    Keep,
    // For offsets, whose direction reverses when the type is turned to 180 or 270 degrees. The
    // first pair, a size, keeps its sign.
    NegateSecondPair
};

// Two pairs of a type's values from p[first] on, each stored as (along x,
// along y) for 90 and 270 degrees; at 0 and 180 the two values of each pair
// trade places. Pixels: truncated conversions along x and y.
void PutTurnedPairs(const int* p, int first, int angle, Units units, OnFlip onFlip, int* a, int* b,
                    int* c, int* d)
{
    const bool pixels = units == Units::Pixels;
    const auto alongX = [pixels](int v) { return pixels ? I(X(v)) : v; };
    const auto alongY = [pixels](int v) { return pixels ? I(Y(v)) : v; };
    // With first = 5, an angle of 90 gives a = p[5] and b = p[6]; an angle of 0 gives a = p[6] and
    // b = p[5]. The second pair, p[7] and p[8], follows the same pattern.
    const int swap = angle_is_90_or_270(angle) ? 0 : 1;
    const int sign = onFlip == OnFlip::NegateSecondPair && angle_is_flipped(angle) ? -1 : 1;
    Put(a, alongX(p[first + swap]));
    Put(b, alongY(p[first + 1 - swap]));
    Put(c, sign * alongX(p[first + 2 + swap]));
    Put(d, sign * alongY(p[first + 3 - swap]));
}

} // namespace

bool angle_is_0_or_180(int angle)
{
    const int q = Quarter(angle);
    return q == 0 || q == 2;
}
bool angle_is_90_or_270(int angle)
{
    const int q = Quarter(angle);
    return q == 1 || q == 3;
}
bool angle_is_flipped(int angle)
{
    // Covers the quarters around 180 and 270 degrees, where offsets change sign.
    const int q = Quarter(angle);
    return q == 2 || q == 3;
}

// ---------------------------------------------------------------- current, converted

int get_cur_dev_search(int* w, int* h)
{
    const DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    if (!ScalesReady())
        return kNotAvailable;
    const int* p = r->params;
    // The x scale applies to p[1] at 90 and 270 degrees and to p[0] otherwise. The remaining
    // dimension is written only while the inspection unit is active; at other times the caller's
    // variable keeps its value, so initialise it before the call.
    if (angle_is_90_or_270(cur_orientation))
    {
        Put(h, I(X(p[1])));
        if (UnitActive())
            Put(w, I(S(p[0])));
    }
    else
    {
        Put(w, I(X(p[0])));
        if (UnitActive())
            Put(h, I(S(p[1])));
    }
    return 0;
}

int get_cur_dev_bound(int* a, int* b)
{
    const DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    if (!ScalesReady())
        return kNotAvailable;
    // Orientation plays no part here: p[2] is converted along x and p[3] along y at every angle.
    Put(a, I(X(r->params[2])));
    Put(b, I(Y(r->params[3])));
    return 0;
}

int get_cur_dev_body_pixels(double* w, double* l, double* ox, double* oy, int* a, int* b)
{
    const DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    if (!ScalesReady())
        return kNotAvailable;
    const int* p = r->params;
    // Only the choice of scale depends on orientation. Unlike get_dev_type_body_px, this neither
    // swaps the pairs nor negates the offsets, and the results keep their fractions.
    if (angle_is_90_or_270(cur_orientation))
    {
        Put(l, X(p[6]));
        Put(oy, X(p[8]));
        Put(w, Yu(p[5]));
        Put(ox, Yu(p[7]));
    }
    else
    {
        Put(w, X(p[5]));
        Put(ox, X(p[7]));
        Put(l, Yu(p[6]));
        Put(oy, Yu(p[8]));
    }
    Put(a, p[9]);
    Put(b, p[10]);
    return 0;
}

namespace
{

// The lead rule shared by the current-type and named getters.
int LeadsFor(const int* p, int angle, int* a, int* b, int* c, int* d, int* e, int* f)
{
    if (!ScalesReady())
        return kNotAvailable;
    PutTurnedPairs(p, 11, angle, Units::Pixels, OnFlip::NegateSecondPair, a, b, c, d);
    Put(e, p[15]);
    Put(f, p[16]);
    return 0;
}

} // namespace

int get_cur_dev_leads(int* a, int* b, int* c, int* d, int* e, int* f)
{
    const DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    return LeadsFor(r->params, cur_orientation, a, b, c, d, e, f);
}

int get_cur_dev_pads(int* a, int* b, int* c, int* d, int* e, int* f)
{
    const DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    if (!ScalesReady())
        return kNotAvailable;
    const int* p = r->params;
    // The second pair, p[19] and p[20], trades places with the angle but keeps its sign at 180 and
    // 270 degrees, unlike the leads.
    PutTurnedPairs(p, 17, cur_orientation, Units::Pixels, OnFlip::Keep, a, b, c, d);
    Put(e, p[21]);
    Put(f, p[22]);
    return 0;
}

int get_cur_dev_pres_ofs_skew(int* pres, int* vert, int* horiz, int* skew)
{
    // The record itself is not read; the call resynchronises and confirms that a type is current
    // before cur_dev_limits is used.
    if (Current() == nullptr)
        return -1;
    if (!ScalesReady())
        return kNotAvailable;
    // The limits are multiplied by 100 before the micron conversion, whereas
    // get_dev_type_pres_ofs_skew converts p[28] and p[29] as they are stored.
    const double v = 100.0 * cur_dev_limits.vertical;
    const double h = 100.0 * cur_dev_limits.horizontal;
    if (angle_is_90_or_270(cur_orientation))
    {
        Put(vert, I(X(v)));
        Put(horiz, I(Y(h)));
    }
    else
    {
        Put(vert, I(Y(v)));
        Put(horiz, I(X(h)));
    }
    Put(pres, cur_dev_limits.presence);
    Put(skew, cur_dev_limits.skew);
    return 0;
}

int get_cur_dev_pad_size(int* w, int* h)
{
    const DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    if (!ScalesReady())
        return kNotAvailable;
    Put(w, I(X(r->params[19])));
    // The height is set only while the inspection unit is active; otherwise the caller's value
    // stays.
    if (UnitActive())
        Put(h, I(S(r->params[20])));
    return 0;
}

int get_cur_dev_alocation_general(int flag, double* values8)
{
    const DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    if (!ScalesReady())
        return kNotAvailable;
    // The eight values alternate between scan lines and x pixels. A non-zero flag sends p[123],
    // p[125], p[127] and p[129] through the scan-line scale and the even-numbered ones through x;
    // a zero flag reverses this.
    for (int k = 0; k < 8; ++k)
    {
        const double v = r->params[123 + k];
        const bool odd = (k % 2) == 0; // p123, p125, p127, p129
        const bool useS = flag != 0 ? odd : !odd;
        if (values8 != nullptr)
            values8[k] = useS ? S(v) : X(v);
    }
    return 0;
}

int get_cur_dev_filter_values(int* a, int* b, int* c, int* w4)
{
    const DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    if (!ScalesReady())
        return kNotAvailable;
    // These three results are constants and do not depend on the type.
    Put(a, 4);
    Put(b, 0);
    Put(c, 4);
    const int* p = r->params;
    int w[4];
    for (int i = 0; i < 4; ++i)
        w[i] = angle_is_90_or_270(cur_orientation) ? I(X(p[33 + i])) : I(Y(p[33 + i]));
    // Truncation can turn a small negative value into 0 and lose its sign; -1 keeps it negative.
    if (p[33] < 0 && w[0] == 0)
        w[0] = -1;
    // g1 and g2 are the widths of the two value pairs, taken on magnitudes; asy is how far they
    // differ after conversion.
    const int g1 = std::abs(w[1]) - std::abs(w[0]);
    const int g2 = std::abs(w[3]) - std::abs(w[2]);
    const int asy = std::abs(g1 - g2);
    if (asy != 0)
        legacy_output::Log("ASY= %d, G1=%3d G2=%3d", asy, g1, g2);
    // A difference of one pixel is evened out by moving w[3]. For 2, 10, 3, 12 the widths are 8
    // and 9, so w[3] becomes 8 + 3 = 11 and both are 8.
    if (asy == 1 && inspection_run_link().LocalFiducialsActive().value_or(false))
        w[3] = SignLike(g1 + std::abs(w[2]), w[3]);
    // At 180 and 270 degrees the two widths trade places while w[0] and w[3] stay put. For 2, 10,
    // 3, 15 the widths are 8 and 12; w[1] becomes 2 + 15 - 3 = 14 and w[2] becomes 14 + 3 - 10 =
    // 7, giving 12 and 8.
    if (angle_is_flipped(cur_orientation) && asy > 1)
    {
        // The formula for w[2] needs both the new and the previous w[1], so the previous one is
        // saved before it is overwritten.
        const int oldW1 = w[1];
        w[1] = SignLike(std::abs(w[0]) + std::abs(w[3]) - std::abs(w[2]), oldW1);
        w[2] = SignLike(std::abs(w[1]) + std::abs(w[2]) - std::abs(oldW1), w[2]);
    }
    if (w4 != nullptr)
        std::copy(w, w + 4, w4);
    return 0;
}

// ---------------------------------------------------------------- named

int get_dev_type_body_px(char* name, int* w, int* l, int* ox, int* oy, int* a, int* b)
{
    const DeviceTypeRecord* r = Named(name);
    if (r == nullptr)
        return kLibraryNotFound;
    if (!ScalesReady())
        return kNotAvailable;
    const int* p = r->params;
    // Turns by cur_orientation, since no angle is passed; get_dev_type_body_rotated takes its own
    // angle and stays in microns, so it works without scales.
    PutTurnedPairs(p, 5, cur_orientation, Units::Pixels, OnFlip::NegateSecondPair, w, l, ox, oy);
    Put(a, p[9]);
    Put(b, p[10]);
    return 0;
}

int get_dev_type_body_rotated(char* name, int angle, int* w, int* l, int* ox, int* oy)
{
    const DeviceTypeRecord* r = Named(name);
    if (r == nullptr)
        return kLibraryNotFound;
    PutTurnedPairs(r->params, 5, angle, Units::Microns, OnFlip::NegateSecondPair, w, l, ox, oy);
    return 0;
}

int get_dev_type_body(char* name, int* p5, int* p6, int* p7, int* p8)
{
    const DeviceTypeRecord* r = Named(name);
    if (r == nullptr)
        return kLibraryNotFound;
    Put(p5, r->params[5]);
    Put(p6, r->params[6]);
    Put(p7, r->params[7]);
    Put(p8, r->params[8]);
    return 0;
}

int get_dev_type_leads_rotated(char* name, int* a, int* b, int* c, int* d, int* e, int* f, int* g)
{
    const DeviceTypeRecord* r = NamedOrLast(name);
    if (r == nullptr)
        return kLibraryNotFound;
    // Despite the name, the rotation comes from cur_orientation. The extra value g is filled only
    // when the conversion succeeded.
    const int result = LeadsFor(r->params, cur_orientation, a, b, c, d, e, f);
    if (result == 0)
        Put(g, r->params[2]);
    return result;
}

int get_dev_type_leads(char* name, int /*angle*/, int* p11, int* p12, int* p13, int* p14, int* p15)
{
    // A null name means the current type as it stands, without a resync. The values are returned
    // in microns as stored, and the angle argument has no effect.
    const DeviceTypeRecord* r = NamedOrCurrent(name);
    if (r == nullptr)
        return kLibraryNotFound;
    Put(p11, r->params[11]);
    Put(p12, r->params[12]);
    Put(p13, r->params[13]);
    Put(p14, r->params[14]);
    Put(p15, r->params[15]);
    return 0;
}

int get_dev_type_pads(char* name, int angle, int* p17, int* p18, int* p19, int* p20, int* p21)
{
    const DeviceTypeRecord* r = NamedOrLast(name);
    if (r == nullptr)
        return kLibraryNotFound;
    // The flip negates p[19] and p[20] here, but nothing is swapped for 90 or 270 degrees, so the
    // results stay in stored order.
    const int sign = angle_is_flipped(angle) ? -1 : 1;
    Put(p17, r->params[17]);
    Put(p18, r->params[18]);
    Put(p19, sign * r->params[19]);
    Put(p20, sign * r->params[20]);
    Put(p21, r->params[21]);
    return 0;
}

int get_dev_type_num_pins(char* name, int* pins4)
{
    const DeviceTypeRecord* r = Named(name);
    if (r == nullptr)
        return kLibraryNotFound;
    if (pins4 != nullptr)
        std::copy(r->params + 23, r->params + 27, pins4);
    return 0;
}

int get_dev_type_paste(char* name, int* values8)
{
    const DeviceTypeRecord* r = Named(name);
    if (r == nullptr)
        return kLibraryNotFound;
    if (values8 != nullptr)
        std::copy(r->params + 89, r->params + 97, values8);
    return 0;
}

int get_dev_type_pres_ofs_skew(char* name, int* pres, int* vert, int* horiz, int* skew)
{
    const DeviceTypeRecord* r = Named(name);
    if (r == nullptr)
        return kLibraryNotFound;
    if (!ScalesReady())
        return kNotAvailable;
    const int* p = r->params;
    Put(pres, p[27]);
    Put(skew, p[32]);
    if (angle_is_90_or_270(cur_orientation))
    {
        Put(vert, I(X(p[28])));
        Put(horiz, I(Y(p[29])));
    }
    else
    {
        Put(vert, I(Y(p[28])));
        Put(horiz, I(X(p[29])));
    }
    return 0;
}

int get_dev_type_filter(char* name, int* values4, int mask)
{
    const DeviceTypeRecord* r = Named(name);
    if (r == nullptr)
        return kLibraryNotFound;
    return MaskedValues(r->params, 33, 4, mask, values4);
}

int get_dev_type_camdata(char* name, int* values4)
{
    const DeviceTypeRecord* r = Named(name);
    if (r == nullptr)
        return kLibraryNotFound;
    if (values4 != nullptr)
        std::copy(r->params + 37, r->params + 41, values4);
    return 0;
}

int* get_dev_type_leads_location(char* name)
{
    DeviceTypeRecord* r = Named(name);
    // Points into the live record, so writing through it changes the type. It must not be kept
    // once the type table is reallocated or reordered.
    return r != nullptr ? &r->params[16] : nullptr;
}

// ---------------------------------------------------------------- current, raw

int get_cur_dev_search_raw(int* w, int* h)
{
    const DeviceTypeRecord* r = Current();
    // Success returns the type's index rather than 0. An index beyond the table comes back
    // negated: 12 in a table of 10 types gives -12.
    if (r == nullptr)
        return cur_dev_addr < 0 ? cur_dev_addr : -cur_dev_addr;
    Put(w, r->params[0]);
    Put(h, r->params[1]);
    return cur_dev_addr;
}

int get_cur_dev_thresh_set1(int* p97, int* p98, int* p99, int* p28, int* p29)
{
    const DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    Put(p97, r->params[97]);
    Put(p98, r->params[98]);
    Put(p99, r->params[99]);
    Put(p28, r->params[28]);
    Put(p29, r->params[29]);
    return 0;
}

int get_cur_dev_thresh_set2(int* p100, int* p101, int* p102)
{
    const DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    Put(p100, r->params[100]);
    Put(p101, r->params[101]);
    Put(p102, r->params[102]);
    return 0;
}

int get_cur_dev_thresh_set3(int* p30, int* p31)
{
    const DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    Put(p30, r->params[30]);
    Put(p31, r->params[31]);
    return 0;
}

int get_cur_dev_num_pins(int* n, int* s, int* e, int* w)
{
    const DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    Put(n, r->params[23]);
    Put(s, r->params[24]);
    Put(e, r->params[25]);
    Put(w, r->params[26]);
    return 0;
}

int get_cur_dev_skew_limit(int* skew)
{
    if (Current() == nullptr)
        return -1;
    Put(skew, cur_dev_limits.skew);
    return 0;
}

int get_cur_dev_extra(int* values8, int mask)
{
    const DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    // Covers p[107] to p[114], with mask bit 0 standing for p[107].
    return MaskedValues(r->params, 107, 8, mask, values8);
}

int get_cur_raw_filt_data_mask(int* values4, int mask)
{
    // Logged before the resync inside Current, while the exit message comes after it, so differing
    // cur_dev_addr values show that the current type moved.
    LogMessage("get_cur_raw_filt_data_mask", "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING,
               "convert_mask = %d, cur_dev_addr= %d", mask, cur_dev_addr);
    const DeviceTypeRecord* r = Current();
    const int result = r == nullptr ? -1 : MaskedValues(r->params, 33, 4, mask, values4);
    LogMessage("get_cur_raw_filt_data_mask", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING,
               "convert_mask = %d, cur_dev_addr= %d", mask, cur_dev_addr);
    return result;
}

int get_cur_dev_colour(int* a, int* b, int* values6)
{
    const DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    Put(a, r->params[115]);
    Put(b, r->params[116]);
    if (values6 != nullptr)
        std::copy(r->params + 117, r->params + 123, values6);
    return 0;
}

int get_cur_dev_camdata(int* a, int* b, int* c, int* d)
{
    const DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    Put(a, r->params[37]);
    Put(b, r->params[38]);
    Put(c, r->params[39]);
    Put(d, r->params[40]);
    return 0;
}

int get_cur_dev_general_values(int* values6)
{
    const DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    if (values6 != nullptr)
        std::copy(r->params + 126, r->params + 132, values6);
    // The result is stored data, the same number as values6[5], and is available even when values6
    // is null. get_cur_dev_general copies the same range but returns 0.
    return r->params[131];
}

int get_cur_dev_general(int* values6)
{
    const DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    if (values6 != nullptr)
        std::copy(r->params + 126, r->params + 132, values6);
    return 0;
}

int get_cur_dev_alocation(int* values3)
{
    const DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    if (values3 != nullptr)
        std::copy(r->params + 123, r->params + 126, values3);
    return 0;
}

int get_cur_dev_alocation_general_raw(int /*flag*/, double* values8)
{
    const DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    // p[123] to p[130] in microns: the three values of get_cur_dev_alocation followed by the first
    // five of get_cur_dev_general.
    for (int k = 0; values8 != nullptr && k < 8; ++k)
        values8[k] = r->params[123 + k];
    return 0;
}

int get_cur_dev_body_dim(int flag)
{
    const DeviceTypeRecord* r = Current();
    // No current type gives 0 here instead of -1, because the result is the dimension itself.
    if (r == nullptr)
        return 0;
    return flag != 0 ? r->params[5] : r->params[6];
}

int get_cur_dev_body_value(int n)
{
    const DeviceTypeRecord* r = Current();
    if (r == nullptr || n < 1 || n > 6)
        return 0;
    // Positions count from 1, so n = 1 reads p[5] and n = 6 reads p[10]; other positions give 0.
    return r->params[4 + n];
}

bool cur_dev_orient_unset()
{
    const DeviceTypeRecord* r = Current();
    // Also false when no type is current, so false does not prove that an orientation is set.
    return r != nullptr && r->params[85] == 0;
}

// ---------------------------------------------------------------- setters

int set_dev_type_paste(char* name, const int* values8)
{
    DeviceTypeRecord* r = Named(name);
    if (r == nullptr)
        return kLibraryNotFound;
    for (int k = 0; values8 != nullptr && k < 8; ++k)
        if (values8[k] != 0)
            r->params[89 + k] = values8[k];
    return 0;
}

int set_cur_dev_camdata(int a, int b, int c, int d)
{
    DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    r->params[37] = a;
    r->params[38] = b;
    r->params[39] = c;
    r->params[40] = d;
    return 0;
}

int set_cur_dev_leads_value(int value)
{
    DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    r->params[16] = value;
    return 0;
}

int set_cur_dev_filter(int n, int value)
{
    DeviceTypeRecord* r = Current();
    if (r == nullptr || n < 0 || n > 3)
        return -1;
    // n runs from 0 to 3 and selects p[33] to p[36].
    r->params[33 + n] = value;
    return 0;
}

int set_dev_type_alocation(char* name, int v, int w)
{
    DeviceTypeRecord* r = NamedOrCurrent(name);
    if (r == nullptr)
        return kLibraryNotFound;
    r->params[124] = v;
    r->params[125] = w;
    return 0;
}

int set_dev_type_lead_param(char* name, int v, int w)
{
    DeviceTypeRecord* r = NamedOrCurrent(name);
    if (r == nullptr)
        return kLibraryNotFound;
    r->params[15] = v;
    // p[125] is also written by set_dev_type_alocation, so whichever setter runs last decides it.
    r->params[125] = w;
    return 0;
}

int set_dev_type_pad_size(char* name, int a, int b, int c)
{
    DeviceTypeRecord* r = NamedOrCurrent(name);
    if (r == nullptr)
        return kLibraryNotFound;
    // Zero arguments leave their fields alone, so a call with three zeros succeeds even without
    // scales.
    if ((a != 0 || b != 0 || c != 0) && !ScalesReady())
        return kNotAvailable;
    if (a != 0)
        r->params[19] = Nearest(scale_link().PixelsToMicronsX(a).value_or(0.0));
    if (b != 0)
        r->params[20] = Nearest(scale_link().PixelsToMicronsX(b).value_or(0.0));
    if (c != 0)
        r->params[108] = Nearest(scale_link().PixelsToMicronsX(c).value_or(0.0));
    return 0;
}

int set_cur_dev_joint_windows(int depth, int length, int offset)
{
    DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    // Fills the same three fields as set_dev_type_pad_size, but stores the numbers unconverted and
    // accepts zeros as values.
    r->params[19] = depth;
    r->params[20] = length;
    r->params[108] = offset;
    return 0;
}

int set_cur_dev_pad_size(int w, int h)
{
    DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    if (!ScalesReady())
        return kNotAvailable;
    // Converting 100 times the size and dividing afterwards as integers drops the fraction, yet
    // keeps a tiny floating-point shortfall from costing a whole micron. At 12.5 microns per
    // pixel, 3 pixels give 3750 / 100 = 37.
    r->params[19] = Nearest(scale_link().PixelsToMicronsX(100.0 * w).value_or(0.0)) / 100;
    if (UnitActive())
        r->params[20] = I(scale_link().ScanLinesToMicrons(100.0 * h).value_or(0.0)) / 100;
    else
        r->params[20] = Nearest(scale_link().PixelsToMicronsY(100.0 * h).value_or(0.0)) / 100;
    return 0;
}

namespace
{

int AdjustPair(int first, int dx, int dy)
{
    DeviceTypeRecord* r = Current();
    if (r == nullptr)
        return -1;
    // Follows the storage order used by PutTurnedPairs: at 90 and 270 degrees x is the first field
    // of the pair, at 0 and 180 the second. The deltas are added unconverted, with no lower limit.
    if (angle_is_90_or_270(cur_orientation))
    {
        r->params[first] += dx;
        r->params[first + 1] += dy;
    }
    else
    {
        r->params[first] += dy;
        r->params[first + 1] += dx;
    }
    return 0;
}

} // namespace

int adjust_cur_dev_body(int dx, int dy)
{
    return AdjustPair(5, dx, dy);
}
int adjust_cur_dev_search(int dx, int dy)
{
    return AdjustPair(0, dx, dy);
}

// ---------------------------------------------------------------- search size

bool is_split_type_name(const char* name)
{
    return name != nullptr && std::strchr(name, '_') != nullptr;
}

int parse_split_suffix(const char* name, char* letters3, int* number)
{
    if (name == nullptr)
        return -1;
    const char* under = std::strchr(name, '_');
    // A name that ends in its first underscore has no suffix to read and is refused.
    if (under == nullptr || under[1] == '\0')
        return -1;
    const char* p = under + 1;
    // The zero-filled third element keeps the one or two letters a terminated string; letters3
    // must have room for three characters.
    char letters[3] = {};
    letters[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(p[0])));
    int used = 1;
    if (std::isalpha(static_cast<unsigned char>(p[1])))
    {
        letters[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(p[1])));
        used = 2;
    }
    if (letters3 != nullptr)
        std::memcpy(letters3, letters, 3);
    // Digits follow the letters: u1_n12 gives "n" and 12, u1_ne3 gives "ne" and 3, and u1_n gives
    // 0, which the search size treats as no pad count.
    Put(number, std::atoi(p + used));
    return 0;
}

int barcode_split_size(const char* name, int angle)
{
    // Ten millimetres applies unless the name has a second underscore: a_b_25 gives 25, a_b gives
    // 10.
    int mm = 10;
    if (name != nullptr)
    {
        const char* first = std::strchr(name, '_');
        const char* second = first != nullptr ? std::strchr(first + 1, '_') : nullptr;
        if (second != nullptr)
            mm = std::atoi(second + 1);
    }
    legacy_output::Log("barcode split: <%s> at %d degrees = %3d mm long",
                       name != nullptr ? name : "", angle, mm);
    return mm;
}

int get_dev_type_search_size(const char* type, const char* placementName, int angle, int* w, int* h)
{
    std::string wanted =
        legacy_text::Lower(type != nullptr ? std::string_view(type) : std::string_view());
    int index = find_dev_type(wanted.c_str());
    if (index < 0)
    {
        // The counter is shared with other code and goes on rising; only the first ten
        // substitutions are announced on the console.
        ++n0000_conversion_count;
        if (n0000_conversion_count <= 10)
            legacy_output::Console("Error: Type %12s Not found, Converting to n0000\n",
                                   wanted.c_str());
        // Replaces the wanted name too, so the first-letter tests below see 'n' and not the letter
        // of the unknown type.
        wanted = "n0000";
        index = find_dev_type(wanted.c_str());
        if (index < 0)
            return -1;
    }
    const int* p = dev_types[index].params;
    // The stored size is written first as the default; the later branches overwrite it only where
    // the placement name calls for something else.
    if (angle_is_0_or_180(angle))
    {
        Put(w, p[1]);
        Put(h, p[0]);
    }
    else
    {
        Put(w, p[0]);
        Put(h, p[1]);
    }
    const char* placement = placementName != nullptr ? placementName : "";
    // Placements without an underscore, and types starting with 'e', keep the stored size.
    if (std::strchr(placement, '_') == nullptr || wanted[0] == 'e')
        return 1;
    if (wanted[0] == 'l')
    {
        // Millimetres to microns. Only the side along the code is replaced, w at 0 and 180 degrees
        // and h otherwise; the other side keeps its stored value. This branch alone returns 0.
        const int length = 1000 * barcode_split_size(placement, angle);
        Put(angle_is_0_or_180(angle) ? w : h, length);
        return 0;
    }
    if (inspection_run_link().IsFfpComponent(placement).value_or(false))
    {
        inspection_run_link().FfpComponentSize(placement, angle, w, h);
        return 1;
    }
    char letters[3] = {};
    int n = 0;
    if (parse_split_suffix(placement, letters, &n) < 0)
        return 1;
    const bool northSouth = letters[0] == 'n' || letters[0] == 's';
    if (n != 0)
    {
        const int pitch = p[15];
        // The margin beyond the end pads is the space between neighbouring pads, limited to 750
        // microns.
        const int gap = std::min(pitch - p[11], 750);
        // With p[11] = 400, pitch 1000, p[12] = 1500 and n = 4, the gap is 600, the length 400 +
        // 3000 + 1200 = 4600 and the breadth 3000.
        int length = p[11] + pitch * (n - 1) + 2 * gap;
        int breadth = 2 * p[12];
        // A type without lead dimensions or pitch would give an empty window, so a square of 2000
        // microns is used.
        if (length == 0 && breadth == 0)
            length = breadth = 2000;
        legacy_output::Log("%8s %12s (%2d) %d pads%3s Per=%4d Wid= %4d, Hei= %4d, Gap= %4d, LM= %d",
                           placement, wanted.c_str(), angle, n, letters, pitch, length, breadth,
                           gap, p[11]);
        // Splits starting with n or s run along w; other letters run along h. The angle does not
        // enter into it.
        Put(w, northSouth ? length : breadth);
        Put(h, northSouth ? breadth : length);
    }
    else
    {
        // Without a pad count the filter fields act as multipliers, clamped so that zero still
        // gives a window. p[33] = 2 and p[34] = 3 on a north split give w = 2400 and h = 4000.
        const int a = std::clamp(p[33], 1, 5);
        const int b = std::clamp(p[34], 1, 15);
        Put(w, northSouth ? 800 * b : 2000 * a);
        Put(h, northSouth ? 2000 * a : 800 * b);
    }
    return 1;
}

// ---------------------------------------------------------------- name prompt

bool is_name_char(char c)
{
    // The cast matters because isalnum is undefined for negative char values.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '?';
}

int prompt_for_name(const char* message, char* buffer80)
{
    legacy_output::Console("%s", message != nullptr ? message : "");
    if (buffer80 == nullptr)
        return -1;
    // Clearing first leaves an empty string when the entry is refused. The buffer must hold
    // kTypeNameLength characters.
    std::memset(buffer80, 0, kTypeNameLength);
    std::string line = older_console().PromptLine(message != nullptr ? message : "");
    // Tested before blanks are replaced, so a line with a leading space is refused; later
    // characters are not checked.
    if (line.empty() || !is_name_char(line[0]))
        return -1;
    // Blanks and control characters become underscores, so "U1 n3" is returned as "u1_n3", which
    // then counts as a split name.
    for (char& c : line)
        if (static_cast<unsigned char>(c) <= ' ')
            c = '_';
    legacy_text::CopyBounded(buffer80, kTypeNameLength, legacy_text::Lower(line));
    return 0;
}
