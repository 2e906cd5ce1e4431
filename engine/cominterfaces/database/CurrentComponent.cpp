// The database object's current location: made current by name, its data
// read, and the results of a location on the last board or of the last
// single inspection.

#include "engine/cominterfaces/database/CIDatabase.h"

#include "engine/cominterfaces/database/board/BoardNames.h"
#include "engine/cominterfaces/database/board/CurrentLocation.h"
#include "engine/cominterfaces/database/oldercode/OlderRunAccess.h"
#include "engine/frame/legacy/ComponentLookups.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"
#include "engine/results/ResultsStore.h"

using namespace kyv::cominterfaces;

namespace
{

// The location's record among the last board's results.
std::optional<SingleInspection> BoardResult(const kyv::cominterfaces::InspectionUnitAccess& units,
                                            const std::string& name)
{
    // An unknown name, a missing store or an index without a written record all give an empty
    // optional.
    const ResultsStore* store = TheResultsStore();
    const int index = BoardResultIndex(name);
    ResultRecord record;
    if (index < 0 || store == nullptr || !store->WrittenRecord(index, record))
        return std::nullopt;
    SingleInspection result = InspectionFromRecord(record);
    // The older road's records carry no location: the board names it.
    if (result.name.empty())
        result.name = name;
    // The lookup uses the result's own name, so an empty name has to be filled in first. The board
    // only closes gaps: a type, part number or shape that the record carries is kept, even where
    // the board now differs.
    if (const std::optional<BoardLocationNames> row = LoadedBoardLocation(units, result.name))
    {
        if (result.type.empty())
            result.type = row->type;
        if (result.partNumber.empty())
            result.partNumber = row->partNumber;
        if (result.shape.empty())
            result.shape = row->shape;
    }
    return result;
}

} // namespace

// Makes the location current first, then lets the older run follow. A name that cannot be made
// current is only logged: the caller gets 0 either way.
int CIDatabase::SetCurrentComponent(const std::string& scomponent, int /*nDesignator*/)
{
    if (!location_.MakeCurrent(scomponent))
    {
        LogMessage("IDatabase::SetCurrentComponent", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "no location %s on the board", scomponent.c_str());
        return 0;
    }
    // The older run's current row follows, without a table move.
    const OlderRunAccess run("IDatabase::SetCurrentComponent");
    // Without the grant the older run's row stays where it was, although the current location has
    // already changed.
    if (run.Granted())
        goto_device_no_view_move(scomponent);
    return 0;
}

int CIDatabase::GetCurrentData(std::string* name, std::string* partNumber, std::string* shape,
                               std::string* type, std::string* machineFeeder)
{
    const CurrentLocation current = location_.Current();
    *name = current.name;
    *type = current.workingType;
    // The type given out is the working type above, not the board row's. If the board has no row
    // for the name, part number, shape and feeder keep what the caller passed in.
    if (const std::optional<BoardLocationNames> location =
            LoadedBoardLocation(Services().units, current.name))
    {
        *partNumber = location->partNumber;
        *shape = location->shape;
        *machineFeeder = location->feeder;
    }
    return 0;
}

// The parameter names do not tell the contents: presence gets the area and botOffset the volume,
// both in percent; topOffset gets the height, horOffset and skew the x and y offsets, all in
// microns. With no result the outputs stay untouched and 0 is returned.
int CIDatabase::GetComponentResults(std::string* name, std::string* partNumber,
                                    std::string* algorithm, std::string* shape, std::string* feeder,
                                    int* presence, int* topOffset, int* botOffset, int* horOffset,
                                    int* skew, std::string* error, bool bWantComplaeteBoardResults)
{
    // The incoming name counts only for board results, where an empty one means the current
    // location. For the last inspection it is ignored.
    const std::optional<SingleInspection> result =
        bWantComplaeteBoardResults
            ? BoardResult(Services().units, name->empty() ? location_.Current().name : *name)
            : location_.LastInspection();
    if (!result)
        return 0;
    *name = result->name;
    *partNumber = result->partNumber;
    *algorithm = result->type;
    *shape = result->shape;
    *feeder = result->feeder;
    *presence = result->area;
    *topOffset = result->height;
    *botOffset = result->volume;
    *horOffset = result->xOffset;
    *skew = result->yOffset;
    *error = result->errorText;
    return 0;
}
