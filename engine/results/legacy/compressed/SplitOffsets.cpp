/*
 * Turns stored pixel offsets into whole microns and merges the measured pieces of a split
 * component into one offset, skew and presence. Pieces go into an eight-slot table, each marked as
 * used, and combine_child_offsets averages the used slots per axis, derives two angles from
 * opposite slots and picks a presence. A table that is reused has to be cleared before it is
 * filled again, because the combination goes by the used marks left in it. The slot numbers in the
 * code follow the compass order given beside EdgeSlots.
 */
#include "engine/results/legacy/compressed/SplitOffsets.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/log/Log.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/module/BoardAxisOffsets.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/StoreAccess.h"
#include "engine/results/links/OlderInspectionLink.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace kyv::results;

namespace
{

int Truncated(double value)
{
    // NaN and values beyond the int range have no defined conversion to int, so both are dealt
    // with before the cast.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp<double>(value, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

void Log(const char* format, int a, int b = 0, int c = 0)
{
    LogMessage("combine_child_offsets", "results", LOG_LEVEL_GENERAL, LOG_NEITHER, format, a, b, c);
}

// Builds a mask for the error logs with one bit per used slot: slots 0 and 3 in use give 9.
int UsedBitmap(const EdgeSlots& slots)
{
    int bits = 0;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].used != 0)
            bits |= 1 << i;
    return bits;
}

// The sum and count of one coordinate over the used slots of a list.
template <class Value>
int SumOver(const EdgeSlots& slots, std::initializer_list<int> order, Value value, const char* line,
            int& count)
{
    int sum = 0;
    count = 0;
    // The order of the indices affects only the order of the log lines, not the sum. The count
    // goes back to the caller, which must check it for zero before dividing.
    for (int i : order)
    {
        const EdgeSlot& slot = slots[static_cast<std::size_t>(i)];
        if (slot.used == 0)
            continue;
        Log(line, i, value(slot));
        sum += value(slot);
        ++count;
    }
    return sum;
}

// Without edges the mean of slots 0 to 3 is used with its sign reversed. With edges, or when none
// of those slots is used, the mean of slots 4 to 7 is taken with its sign kept. For example, x
// values 10 and 13 in slots 0 and 1 give 23 / 2 = 11, returned as -11. If no suitable slot is used
// the result is 0.
int CombinedX(const EdgeSlots& slots, bool edges)
{
    int count = 0;
    if (!edges)
    {
        const int sum = SumOver(
            slots, {0, 2, 1, 3}, [](const EdgeSlot& s) { return s.x; },
            "Comb Adding X offset[%d] %4d", count);
        if (count > 0)
        {
            const int x = -(sum / count);
            Log("Comb 1: X_OFFset result = %4d", x);
            return x;
        }
    }
    const int sum = SumOver(
        slots, {4, 6, 5, 7}, [](const EdgeSlot& s) { return s.x; }, "Comb Adding X offset[%d] %4d",
        count);
    if (count == 0)
    {
        Log("Comb X Offset Error:  Bitmap = %x, cx=0", UsedBitmap(slots));
        return 0;
    }
    const int x = sum / count;
    Log("Comb 2: X_Offset result = %4d", x);
    return x;
}

// Mirrors CombinedX with the slot groups exchanged: slots 4 to 7 are tried first and negated, and
// slots 0 to 3 serve for edges or as the fallback with their sign kept.
int CombinedY(const EdgeSlots& slots, bool edges)
{
    int count = 0;
    if (!edges)
    {
        const int sum = SumOver(
            slots, {6, 7, 4, 5}, [](const EdgeSlot& s) { return s.y; },
            "Comb Adding Y offset[%d] %4d", count);
        if (count > 0)
        {
            const int y = -(sum / count);
            Log("Comb 1: Y_OFFset result = %4d, Cy=%d, Ed=%d", y, count, edges ? 1 : 0);
            return y;
        }
    }
    const int sum = SumOver(
        slots, {1, 0, 3, 2}, [](const EdgeSlot& s) { return s.y; }, "Comb Adding Y offset[%d] %4d",
        count);
    if (count == 0)
    {
        Log("Comb Y Offset Error:  Bitmap = %x, cy=0, Ed=%d", UsedBitmap(slots), edges ? 1 : 0);
        return 0;
    }
    const int y = sum / count;
    Log("Comb 2: Y_Offset result = %4d, Cy=%dEd=%d", y, count, edges ? 1 : 0);
    return y;
}

// The angle of a difference over a span of the type's body (microns).
int SkewOf(int difference, int spanMicrons)
{
    // The span is scaled by 100 so that the pixels come out in hundredths. Without a scale the
    // span passed on is 0.
    const int pixels = Truncated(scale_link().MicronsToPixelsX(spanMicrons * 100.0).value_or(0.0));
    const int angle = older_inspection_link().SkewAngle(difference, pixels);
    LogMessage("get_skew", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "get_skew: dx=%6d microns, dy= %4d Pixels100, ddx= %6.1f, Angle= %3d", spanMicrons,
               difference, static_cast<double>(pixels), angle);
    return angle;
}

} // namespace

namespace kyv::results
{

int ResultXMicrons(const ResultRecord& record)
{
    // The converted value is in hundredths of a micron, and adding 49.5 before the truncating
    // division rounds positive values: 250 gives 299 / 100 = 2, while 251 gives 300 / 100 = 3.
    // Without a scale the result is 0.
    const std::optional<double> x = scale_link().PixelsToMicronsX(BoardAxisOffsetsOf(record).x);
    return x ? Truncated(*x + 49.5) / 100 : 0;
}

int ResultYMicrons(const ResultRecord& record)
{
    const int raw = BoardAxisOffsetsOf(record).y;
    if (inspection_unit_link().IsInspectionUnitActive())
    {
        // Scan lines have their own conversion and add 49 instead of 49.5, so 250.5 gives 2 here
        // but 3 in the pixel branch.
        const std::optional<double> y = scale_link().ScanLinesToMicrons(raw);
        return y ? Truncated(*y + 49) / 100 : 0;
    }
    const std::optional<double> y = scale_link().PixelsToMicronsY(raw);
    return y ? Truncated(*y + 49.5) / 100 : 0;
}

} // namespace kyv::results

int get_result_x_microns(int index)
{
    ResultRecord record;
    const ResultsStore* store = TheResultsStore();
    // A missing store or an uncommitted record also gives 0, so callers cannot tell those cases
    // from a true zero offset.
    return store != nullptr && store->CommittedRecord(index, record) ? ResultXMicrons(record) : 0;
}

int get_result_y_microns(int index)
{
    ResultRecord record;
    const ResultsStore* store = TheResultsStore();
    return store != nullptr && store->CommittedRecord(index, record) ? ResultYMicrons(record) : 0;
}

void clear_edge_slots(EdgeSlots& slots)
{
    slots.fill({});
}

int set_edge_slot(EdgeSlots& slots, int a, int b, int x, int y, int presence)
{
    // An index outside 0 to 7 is ignored, so passing -1 for one of them fills a single slot.
    // Filling a slot again replaces its earlier values.
    for (int i : {a, b})
        if (i >= 0 && i < 8)
            slots[static_cast<std::size_t>(i)] = {x, y, presence, 1};
    return 0;
}

int combine_child_offsets(const EdgeSlots& slots, const std::string& name, int& x, int& y,
                          int& skew, bool edges, int& presence, const std::string& deviceType)
{
    LogMessage("combine_child_offsets", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "Combining offsets for %s", name.c_str());
    x = CombinedX(slots, edges);
    y = CombinedY(slots, edges);

    // The device type calls get a pointer to writable characters, so they work on a copy of the
    // name.
    std::string type = deviceType;
    int first = 0, second = 0;
    get_dev_type_body(type.data(), &first, &second, nullptr, nullptr);
    const auto& s = slots;
    int angle1 = 0, angle2 = 0;
    if (!edges)
    {
        angle1 = SkewOf(s[0].x - s[3].x, second);
        angle2 = SkewOf(s[6].y - s[5].y, first);
    }
    else
    {
        // Each difference here adds up two pairs of slots, so the span is doubled to match: a
        // total of 8 over twice the body equals 4 over one body.
        angle1 = SkewOf(s[2].x + s[0].x - s[3].x - s[1].x, 2 * first);
        angle2 = SkewOf(s[6].y + s[4].y - s[7].y - s[5].y, 2 * second);
    }
    LogMessage("combine_child_offsets", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "get_skew: Edges=%d sk1 = %3d %3d Used: NW %d SE %d WN %d ES %d", edges ? 1 : 0,
               angle1, angle2, s[0].used, s[3].used, s[6].used, s[5].used);
    skew = std::max(angle1, angle2);

    int limit = 0;
    get_dev_type_pres_ofs_skew(type.data(), &limit, nullptr, nullptr, nullptr);
    // The sign of the limit picks the rule: a negative limit keeps the highest presence, any other
    // the lowest. Used slots with 180 and 140 give 180 or 140 accordingly. The start value lets
    // the first ordinary slot value win, and it is returned as it is when no slot is used.
    presence = limit < 0 ? 0 : 256;
    for (const EdgeSlot& slot : slots)
    {
        if (slot.used == 0)
            continue;
        if (limit < 0)
        {
            LogMessage("combine_child_offsets", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
                       "Comb Max pres, *mx= %3d x = %3d", presence, slot.presence);
            presence = std::max(presence, slot.presence);
        }
        else
        {
            LogMessage("combine_child_offsets", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
                       "Comb Min pres, *mx= %3d x = %3d", presence, slot.presence);
            presence = std::min(presence, slot.presence);
        }
    }
    return presence;
}

bool name_has_f_after_underscore(const std::string& name)
{
    // Only the first underscore counts: "R12_f3" matches but "R_1_f" does not. The length test
    // covers a name ending in the underscore.
    const std::size_t underscore = name.find('_');
    return underscore != std::string::npos && underscore + 1 < name.size() &&
           name[underscore + 1] == 'f';
}
