/*
 * Keeps the current location and the last inspection behind one lock, and turns a results record
 * into the values handed to clients. MakeCurrent looks the name up on the loaded board and stores
 * the name and type found there; SetWorkingType can then replace the type alone. The getters
 * return copies, so callers work on them without the lock. InspectionFromRecord and
 * FailedChecksText do not touch this state; a caller stores their outcome through
 * SetLastInspection.
 */
#include "engine/cominterfaces/database/board/CurrentLocation.h"

#include "engine/cominterfaces/aof/LocationResultValues.h"
#include "engine/cominterfaces/database/board/BoardNames.h"
#include "engine/frame/legacy/ComponentLookups.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/inspection/legacy/navigation/RowSelection.h"
#include "engine/paste/measure/PasteErrors.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/LocationResults.h"
#include "engine/results/legacy/module/RecordFields.h"

namespace kyv::cominterfaces
{
namespace
{

// The order in which the deposit judgement tests its checks.
constexpr std::array<int, 11> kJudgedBits = {
    kPasteHighArea,   kPasteLowArea,   kPasteHighX,      kPasteLowX,      kPasteHighY,   kPasteLowY,
    kPasteHighHeight, kPasteLowHeight, kPasteHighVolume, kPasteLowVolume, kPasteBridging};

// Per mille of nominal as whole percent.
constexpr int kPerMillePerPercent = 10;

} // namespace

CurrentLocation LocationState::Current() const
{
    std::lock_guard guard(lock_);
    return current_;
}

bool LocationState::MakeCurrent(const std::string& name)
{
    // The lookup copies the board's locations, so it runs before the lock is taken and other
    // threads are not held up by it. The stored name is the board's own spelling, which can differ
    // in case from the one asked for.
    const std::optional<BoardLocationNames> location = LoadedBoardLocation(units_, name);
    if (!location)
        return false;
    std::lock_guard guard(lock_);
    current_ = {location->name, location->type};
    return true;
}

bool LocationState::MakeOlderRowCurrent()
{
    return MakeCurrent(get_current_name());
}

void LocationState::SetWorkingType(const std::string& type)
{
    std::lock_guard guard(lock_);
    current_.workingType = type;
}

std::optional<SingleInspection> LocationState::LastInspection() const
{
    std::lock_guard guard(lock_);
    return lastInspection_;
}

void LocationState::SetLastInspection(const SingleInspection& inspection)
{
    std::lock_guard guard(lock_);
    lastInspection_ = inspection;
}

std::string FailedChecksText(int errorBits)
{
    const std::map<int, std::string> texts = PasteMeasureErrorTexts();
    if (errorBits == 0)
        return texts.at(kPasteOk);
    std::string text;
    // Texts are joined in the order of kJudgedBits, not by bit value. A bit outside that list adds
    // nothing, and at() throws for a judged bit without a text, so a new check needs an entry in
    // both places.
    for (int bit : kJudgedBits)
        if ((errorBits & bit) != 0)
            text += texts.at(bit);
    return text;
}

int BoardResultIndex(const std::string& name)
{
    return name.empty() ? -1 : FindComponentIndexAnyMode(name);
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
    // The last slot, index 15, takes the error value. This has to follow the assignment above,
    // which replaces the whole array.
    inspection.values.back() = IntOf(record, OlderColumn::Errors);
    // Integer division drops the fraction: an area of 1057 per mille becomes 105 percent. Height
    // is passed on undivided.
    inspection.area = IntOf(record, PasteColumn::Area) / kPerMillePerPercent;
    inspection.height = IntOf(record, PasteColumn::Height);
    inspection.volume = IntOf(record, PasteColumn::Volume) / kPerMillePerPercent;
    result_offsets_microns(record, inspection.xOffset, inspection.yOffset);
    inspection.errorText = FailedChecksText(IntOf(record, PasteColumn::ErrorBits));
    return inspection;
}

} // namespace kyv::cominterfaces
