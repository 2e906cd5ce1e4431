// The lookups and lists of the database object over the loaded board and
// the component type library.

#include "engine/cominterfaces/database/CIDatabase.h"

#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/cominterfaces/database/board/BoardNames.h"
#include "engine/cominterfaces/database/library/AssignmentStore.h"
#include "engine/cominterfaces/database/library/LibraryNames.h"
#include "engine/cominterfaces/database/library/TypeNameRules.h"
#include "platform/text/WholeNumbers.h"

#include <charconv>
#include <map>
#include <mutex>

using namespace kyv::cominterfaces;

namespace
{

// The AlgorithmTypes value for which GetDeviceTypes works from the board's types; other values are
// turned into a type letter that filters the library.
constexpr int kUniqueTypes = 11;

// A search over the board ends once it holds more names than this.
constexpr std::size_t kBoardFindLimit = 50;

// A shape counts as untrained while no type is assigned to the shape itself
// and one of its locations is untrained: its status type is then that
// location's; a shape's own assignment trains it.
std::map<std::string, std::string> ShapeStatusTypes(const std::vector<BoardLocationNames>& rows)
{
    std::map<std::string, std::string> types;
    for (const BoardLocationNames& row : rows)
    {
        // The first row of a shape sets its type, and later rows replace it only with an untrained
        // one. Rows typed trained, untrained, trained therefore leave the shape untrained,
        // whatever their order.
        auto [at, added] = types.emplace(row.shape, row.type);
        if (!added && IsUntrainedType(row.type))
            at->second = row.type;
    }
    // Runs after all rows are seen, so the shape's own assignment is looked up only for shapes
    // still untrained, and once for each. An empty assignment leaves the untrained type in place.
    for (auto& [shape, type] : types)
        if (IsUntrainedType(type))
            if (std::string assigned = AssignedType(shape); !assigned.empty())
                type = assigned;
    return types;
}

// The device type by which a candidate of the designator is trained or not.
class CandidateStatus
{
public:
    // The shape table is built up front because a shape's status depends on all its rows. Pass the
    // same rows here as to TypeOf later: a shape missing from the table would get an empty type.
    CandidateStatus(int designator, const std::vector<BoardLocationNames>& rows)
        : designator_(designator)
    {
        if (designator == kByShape)
            shapeTypes_ = ShapeStatusTypes(rows);
    }

    std::string TypeOf(const BoardLocationNames& row)
    {
        switch (designator_)
        {
        case kByPartNumber:
        {
            // The emplace reserves an empty entry, and only a new entry triggers the lookup. A
            // part number used by 200 locations is looked up once, and an empty answer is
            // remembered too.
            auto [at, added] = partNumberTypes_.emplace(row.partNumber, std::string());
            if (added)
                at->second = PartNumberType(row.partNumber);
            return at->second;
        }
        case kByShape:
            return shapeTypes_[row.shape];
        default:
            return row.type;
        }
    }

private:
    int designator_;
    std::map<std::string, std::string> shapeTypes_;
    std::map<std::string, std::string> partNumberTypes_;
};

// Returns a reference into the row, so the result is valid only as long as the row is. Designators
// other than part number and shape fall back to the location name.
const std::string& BoardField(const BoardLocationNames& row, int designator)
{
    switch (designator)
    {
    case kByPartNumber:
        return row.partNumber;
    case kByShape:
        return row.shape;
    default:
        return row.name;
    }
}

// The names Find and AdvancedFind answer: board names (stopping after the
// limit) or library names, filtered by the trained status.
std::vector<std::string> FindNames(const kyv::cominterfaces::InspectionUnitAccess& units,
                                   const std::string& target, int designator, int flags, int status)
{
    std::vector<std::string> found;
    if (designator == kByDeviceType)
    {
        // A library name is itself the device type, so its status is tested directly. The board
        // limit does not apply to this list.
        for (const std::string& name : LibraryTypeNames())
            if (NameMatches(name, target, flags) && PassesStatus(name, status))
                AppendOnce(found, name);
        return found;
    }
    // Relies on the numeric order of the designator constants: values outside kByLocation to
    // kByShape get an empty list before the board is read.
    if (designator < kByLocation || designator > kByShape)
        return found;
    const std::vector<BoardLocationNames> rows = LoadedBoardLocations(units);
    CandidateStatus trained(designator, rows);
    for (const BoardLocationNames& row : rows)
    {
        const std::string& candidate = BoardField(row, designator);
        // The status test stands last because TypeOf may have to look up a part number's type;
        // candidates that fail the name match never cost that lookup.
        if (candidate.empty() || !NameMatches(candidate, target, flags) ||
            !PassesStatus(trained.TypeOf(row), status))
            continue;
        AppendOnce(found, candidate);
        // Tested after the append with a strict comparison, so a search that is cut off returns 51
        // names, not 50.
        if (found.size() > kBoardFindLimit)
            break;
    }
    return found;
}

// The board's names of one designator at least `minimumLength` long, each
// once, filtered by the trained status.
std::vector<std::string> BoardList(const kyv::cominterfaces::InspectionUnitAccess& units,
                                   int designator, int status, std::size_t minimumLength)
{
    const std::vector<BoardLocationNames> rows = LoadedBoardLocations(units);
    CandidateStatus trained(designator, rows);
    std::vector<std::string> list;
    for (const BoardLocationNames& row : rows)
    {
        const std::string& name = BoardField(row, designator);
        // Unlike FindNames, this list has no upper limit. The minimum length drops empty names as
        // well: with 2, a one-character location or part number is left out, while shapes are
        // listed with 1 and keep theirs.
        if (name.size() >= minimumLength && PassesStatus(trained.TypeOf(row), status))
            AppendOnce(list, name);
    }
    return list;
}

bool ReadViewNumber(const std::string& text, int& view)
{
    return kyv::text::ReadWholeInt(text, view);
}

} // namespace

int CIDatabase::Find(const std::string& target, int Designator, int flags,
                     std::vector<std::string>* results)
{
    *results = FindNames(Services().units, target, Designator, flags, kStatusAll);
    return 0;
}

// Find is this same search with kStatusAll in place of the caller's status.
int CIDatabase::AdvancedFind(const std::string& target, int Designator, int TrainedStatus,
                             int flags, std::vector<std::string>* results)
{
    *results = FindNames(Services().units, target, Designator, flags, TrainedStatus);
    return 0;
}

int CIDatabase::GetLocations(int TrainedStatus, std::vector<std::string>* locations)
{
    *locations = BoardList(Services().units, kByLocation, TrainedStatus, 2);
    return 0;
}

int CIDatabase::GetPartNumbers(int TrainedStatus, std::vector<std::string>* partNumbers)
{
    *partNumbers = BoardList(Services().units, kByPartNumber, TrainedStatus, 2);
    return 0;
}

int CIDatabase::GetShapes(int TrainedStatus, std::vector<std::string>* shapes)
{
    *shapes = BoardList(Services().units, kByShape, TrainedStatus, 1);
    return 0;
}

int CIDatabase::GetViews(int TrainedStatus, std::vector<std::string>* views)
{
    for (int v = 0; v < ViewCount(); ++v)
    {
        // One untrained location makes the whole view untrained; a view without locations stays
        // trained.
        bool trained = true;
        for (const BoardLocationNames& row : ViewLocations(v))
            trained = trained && !IsUntrainedType(row.type);
        // Any status other than kStatusAll and kStatusTrained selects the untrained views: for a
        // view with one untrained location, trained is false, so kStatusTrained skips it and such
        // a status lists it.
        if (TrainedStatus == kStatusAll || trained == (TrainedStatus == kStatusTrained))
            views->push_back(std::to_string(v));
    }
    return 0;
}

int CIDatabase::GetAssociatedLocations(const std::string& descriptor, int relatedTo,
                                       int TrainedStatus, std::vector<std::string>* locations)
{
    if (relatedTo == kByDeviceType && TrainedStatus == kStatusTrained)
        return 0;
    std::vector<BoardLocationNames> rows;
    int view = 0;
    if (relatedTo == kByView)
    {
        // A descriptor that does not read as a whole number leaves the rows empty, so no location
        // is added and the call still returns 0.
        if (ReadViewNumber(descriptor, view))
            rows = ViewLocations(view);
    }
    else
    {
        rows = LoadedBoardLocations(Services().units);
    }
    for (const BoardLocationNames& row : rows)
    {
        // The same minimum of two characters as in GetLocations. The status is judged by the
        // location's own type, even when the descriptor is a part number or shape.
        if (row.name.size() < 2 || !PassesStatus(row.type, TrainedStatus))
            continue;
        bool matches = false;
        switch (relatedTo)
        {
        // For a view the rows were already narrowed above; for a location the descriptor is not
        // looked at, so every row that passes the filter is listed.
        case kByLocation:
        case kByView:
            matches = true;
            break;
        // An empty descriptor stands for the current component, which the
        // object does not keep yet: nothing matches it.
        case kByPartNumber:
            matches = !descriptor.empty() && row.partNumber == descriptor;
            break;
        case kByShape:
            matches = !descriptor.empty() && row.shape == descriptor;
            break;
        case kByDeviceType:
            matches = row.type == descriptor;
            break;
        default:
            break;
        }
        if (matches)
            locations->push_back(row.name);
    }
    return 0;
}

int CIDatabase::FindLocationsGivenData(const std::string& shape, const std::string& PartNum,
                                       std::vector<std::string>* raLocations)
{
    // Both values must match exactly. Names are added to what the list already holds, one for each
    // matching row.
    for (const BoardLocationNames& row : LoadedBoardLocations(Services().units))
        if (row.shape == shape && row.partNumber == PartNum)
            raLocations->push_back(row.name);
    return 0;
}

int CIDatabase::FindPartNumsGivenShape(const std::string& shape,
                                       std::vector<std::string>* raPartNumbers)
{
    // Several locations can share a shape and part number, hence the append that avoids repeats.
    for (const BoardLocationNames& row : LoadedBoardLocations(Services().units))
        if (row.shape == shape)
            AppendOnce(*raPartNumbers, row.partNumber);
    return 0;
}

int CIDatabase::GetTypeAssociatedWithLocation(const std::string& location, std::string* type)
{
    // The first row with the name decides. Without one, the type keeps the caller's value, whereas
    // GetPartNumberAssociatedWithLocation clears its output first.
    for (const BoardLocationNames& row : LoadedBoardLocations(Services().units))
        if (row.name == location)
        {
            *type = row.type;
            break;
        }
    return 0;
}

int CIDatabase::GetPartNumberAssociatedWithLocation(const std::string& location,
                                                    std::string* PartNum)
{
    PartNum->clear();
    for (const BoardLocationNames& row : LoadedBoardLocations(Services().units))
        if (row.name == location)
        {
            *PartNum = row.partNumber;
            break;
        }
    return 0;
}

int CIDatabase::GetAssignedDeviceType(std::string* Component, std::string* type)
{
    // Component is compared with part numbers, not location names, and the first matching row
    // supplies the type even if later rows carry another.
    for (const BoardLocationNames& row : LoadedBoardLocations(Services().units))
        if (row.partNumber == *Component)
        {
            *type = row.type;
            break;
        }
    return 0;
}

int CIDatabase::GetDeviceTypes(int AlgorithmTypes, std::vector<std::string>* specificDeviceTypes)
{
    if (AlgorithmTypes != kUniqueTypes)
    {
        *specificDeviceTypes =
            TypesOfLetter(LibraryTypeNames(), AlgorithmTypeLetter(AlgorithmTypes));
        return 0;
    }
    std::vector<std::string> boardTypes;
    for (const BoardLocationNames& row : LoadedBoardLocations(Services().units))
        boardTypes.push_back(row.type);
    // With no board rows the output list is left as the caller passed it.
    if (!boardTypes.empty())
        *specificDeviceTypes = UniqueDeviceTypes(boardTypes, LibraryTypeNames());
    return 0;
}

int CIDatabase::GetCurrentDatabaseName(std::string* pbstrDatabase)
{
    // The lock is held until the name has been copied out, since MapCurrentTemplateToDatabase
    // changes the loaded database under the same mutex.
    std::lock_guard lock(legacy_type_library_mutex());
    *pbstrDatabase = get_database_name();
    return 0;
}

int CIDatabase::QueryDatabaseSizeInfo(int* currentSize, int* maxSize)
{
    std::lock_guard lock(legacy_type_library_mutex());
    get_type_counts(currentSize, maxSize);
    return 0;
}
