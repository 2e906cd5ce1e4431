/*
 * Keeps one process-wide record of the current location and the last single inspection, and turns
 * results records into the values a client reads. The getters and setters pass copies under one
 * mutex, so no caller holds a reference into the shared state; a getter followed by a setter is
 * still two separate steps. The conversion does not touch that state: it reads the record, scales
 * the measurements and has the error bits put into words.
 */
#include "engine/cominterfaces/database/CurrentLocation.h"

#include "engine/cominterfaces/aof/LocationResultValues.h"
#include "engine/paste/measure/PasteErrors.h"
#include "engine/results/legacy/LocationResults.h"
#include "engine/results/legacy/module/RecordFields.h"

#include <mutex>

namespace kyv::cominterfaces
{
namespace
{

struct DatabaseObjectState
{
    std::mutex lock;
    CurrentLocation current;
    std::optional<SingleInspection> lastInspection;
};

// The language builds the static once, on the first call, even when several threads arrive
// together.
DatabaseObjectState& State()
{
    static DatabaseObjectState state;
    return state;
}

// The order in which the deposit judgement tests its checks.
constexpr std::array<int, 11> kJudgedBits = {
    kPasteHighArea,   kPasteLowArea,   kPasteHighX,      kPasteLowX,      kPasteHighY,   kPasteLowY,
    kPasteHighHeight, kPasteLowHeight, kPasteHighVolume, kPasteLowVolume, kPasteBridging};

// Per mille of nominal as whole percent.
constexpr int kPerMillePerPercent = 10;

} // namespace

CurrentLocation current_location()
{
    std::lock_guard guard(State().lock);
    return State().current;
}

void set_current_location(const CurrentLocation& location)
{
    std::lock_guard guard(State().lock);
    State().current = location;
}

// Writes the one field under the lock. Reading the whole location and setting it again could
// overwrite a name that another thread set in between.
void set_working_type(const std::string& type)
{
    std::lock_guard guard(State().lock);
    State().current.workingType = type;
}

std::optional<SingleInspection> last_single_inspection()
{
    std::lock_guard guard(State().lock);
    return State().lastInspection;
}

void set_last_single_inspection(const SingleInspection& inspection)
{
    std::lock_guard guard(State().lock);
    State().lastInspection = inspection;
}

// The text follows the order of kJudgedBits, not the bits' values: with kPasteBridging and
// kPasteLowX set, the low X text comes first. Bits outside that list add nothing.
std::string FailedChecksText(int errorBits)
{
    const std::map<int, std::string> texts = PasteMeasureErrorTexts();
    if (errorBits == 0)
        return texts.at(kPasteOk);
    std::string text;
    for (int bit : kJudgedBits)
        if ((errorBits & bit) != 0)
            text += texts.at(bit);
    return text;
}

SingleInspection InspectionFromRecord(const ResultRecord& record)
{
    using namespace kyv::results;
    SingleInspection inspection;
    inspection.name = LocationName(record);
    inspection.type = DeviceType(record);
    inspection.partNumber = PartNumberName(record);
    inspection.feeder = Feeder(record);
    if (record.location != nullptr)
        inspection.shape = record.location->ShapeName;
    inspection.values = LocationResultValues(record);
    // Has to follow the line above, which assigns the whole array; the last slot, index 15, is
    // then overwritten with the error value.
    inspection.values.back() = IntOf(record, OlderColumn::Errors);
    // Whole division drops the remainder: 1057 per mille becomes 105 percent.
    inspection.area = IntOf(record, PasteColumn::Area) / kPerMillePerPercent;
    inspection.height = IntOf(record, PasteColumn::Height);
    inspection.volume = IntOf(record, PasteColumn::Volume) / kPerMillePerPercent;
    result_offsets_microns(record, inspection.xOffset, inspection.yOffset);
    inspection.errorText = FailedChecksText(IntOf(record, PasteColumn::ErrorBits));
    return inspection;
}

} // namespace kyv::cominterfaces
