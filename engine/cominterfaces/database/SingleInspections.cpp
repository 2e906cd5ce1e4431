// Single inspections of the current location: again with its working type
// (through the inspection unit when it is initialised, else the older run),
// as a trial of another type, and the last one's values for the client.

#include "engine/cominterfaces/database/CIDatabase.h"

#include "engine/cominterfaces/database/board/BoardNames.h"
#include "engine/cominterfaces/database/board/CurrentLocation.h"
#include "engine/cominterfaces/database/oldercode/OlderRunAccess.h"
#include "engine/cominterfaces/display/ComponentZoom.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"
#include "engine/inspection/legacy/navigation/RowEdits.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/paste/measure/PasteErrors.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "platform/com/Conversions.h"

using namespace kyv::cominterfaces;

namespace
{

// The run kind of a single location's inspection by the unit.
constexpr int kSingleLocationRun = 0;
// The client's array of results: the values, then zeros.
constexpr std::size_t kResultsArrayLength = 32;

// The older run's current component as the last single inspection.
SingleInspection OlderRunInspection(const kyv::cominterfaces::InspectionUnitAccess& units)
{
    const CurrentComponent& c = scan_context().road.component;
    SingleInspection inspection;
    inspection.name = c.name;
    inspection.type = c.type;
    if (const std::optional<BoardLocationNames> row = LoadedBoardLocation(units, c.name))
    {
        inspection.name = row->name;
        inspection.partNumber = row->partNumber;
        inspection.shape = row->shape;
        inspection.feeder = row->feeder;
    }
    for (std::size_t k = 0; k + 1 < kSingleInspectionValues && k < c.results.size(); ++k)
        inspection.values[k] = c.results[k];
    inspection.values.back() = c.er;
    inspection.area = c.results[kResultPresence];
    inspection.errorText = c.er == 0 ? PasteMeasureErrorTexts().at(kPasteOk) : std::string();
    return inspection;
}

// The unit's single-location result of the name, when it measured one. The
// unit's answer tells an aborted run, not whether the location was measured:
// the record it keeps for the single location does.
std::optional<SingleInspection> UnitInspection(InspectionUnit& unit, const std::string& name)
{
    const ResultsStore* store = TheResultsStore();
    if (store == nullptr)
        return std::nullopt;
    unit.Inspect(name, kSingleLocationRun);
    const ResultRecord record = store->CurrentRecord();
    if (kyv::results::LocationName(record) != name)
        return std::nullopt;
    return InspectionFromRecord(record);
}

void LogRefusal(const char* caller, const char* why)
{
    LogMessage(caller, "general", LOG_LEVEL_GENERAL, LOG_NEITHER, "refused: %s", why);
}

} // namespace

int CIDatabase::InspectCurDevType(bool zoomIn, bool /*bInDeviceEditor*/)
{
    const CurrentLocation current = location_.Current();
    if (current.name.empty())
    {
        LogRefusal("IDatabase::InspectCurDevType", "no current location");
        return 0;
    }
    if (!zoomIn)
        zoom_current_component(0);
    std::optional<SingleInspection> inspection;
    if (InspectionUnit* unit = Services().units.InitialisedUnit())
        inspection = UnitInspection(*unit, current.name);
    else
    {
        const OlderRunAccess run("IDatabase::InspectCurDevType");
        if (run.Granted() && goto_device_no_view_move(current.name) >= 0)
        {
            inspect_component_now();
            inspection = OlderRunInspection(Services().units);
        }
    }
    if (inspection)
        location_.SetLastInspection(*inspection);
    refresh_screen();
    if (zoomIn)
        zoom_current_component(1);
    return 0;
}

int CIDatabase::InspectLocation(std::string* location)
{
    // The text goes back as it came.
    SetCurrentComponent(*location, kByLocation);
    InspectCurDevType(false, false);
    return 0;
}

int CIDatabase::TestAssignment(const std::string& pbstrType)
{
    const CurrentLocation current = location_.Current();
    if (current.name.empty() || pbstrType.empty())
    {
        LogRefusal("IDatabase::TestAssignment", "no current location or no type");
        return 0;
    }
    // Each trial starts from the location's view: the trial centres the
    // component by a move relative to the view's rows, so trials in a row
    // from wherever the last one left the table would walk it off its travel.
    const OlderRunAccess run("IDatabase::TestAssignment");
    if (!run.Granted() || goto_device(current.name, 0) < 0)
        return 0;
    // The trial changes the working type only: the board's assignments stay.
    location_.SetWorkingType(pbstrType);
    if (test_new_part_type(pbstrType, 1, 0) >= 0)
        location_.SetLastInspection(OlderRunInspection(Services().units));
    return 0;
}

int CIDatabase::GetResultsFromInspection(kyv::com::Variant* ranParams)
{
    if (ranParams == nullptr)
        return 0;
    std::vector<std::int32_t> values(kResultsArrayLength, 0);
    if (const std::optional<SingleInspection> last = location_.LastInspection())
        std::copy(last->values.begin(), last->values.end(), values.begin());
    VariantFromIntVector(values, ranParams);
    return 0;
}
