#pragma once
// The loaded board as the database object reads it: its locations with part
// number, shape and device type, in board order. While the inspection unit is
// active that is the unit's board description, otherwise the older board
// model's rows. With the trained-status filter and the name match that every
// lookup and list of the object shares.

#include "engine/cominterfaces/InterfaceServices.h"

#include <optional>
#include <string>
#include <vector>

namespace kyv::cominterfaces
{

struct BoardLocationNames
{
    std::string name;
    std::string partNumber;
    std::string shape;
    std::string type;
    std::string feeder; // the machine feeder; the older board model has none
};

// Copies of the loaded board's locations; empty without a board.
std::vector<BoardLocationNames> LoadedBoardLocations(const InspectionUnitAccess& units);
// The loaded board's location of that name (letter case ignored when no
// name matches exactly), if there is one.
std::optional<BoardLocationNames> LoadedBoardLocation(const InspectionUnitAccess& units,
                                                      const std::string& name);
// The older board model's rows alone, whether or not the unit is active.
std::vector<BoardLocationNames> OlderModelLocations();

// The rows of one view of the older board model (view numbers from 0); empty
// for a view the model does not hold.
std::vector<BoardLocationNames> ViewLocations(int view);
// Views of the older board model.
int ViewCount();

// The Designator values.
constexpr int kByLocation = 0;
constexpr int kByPartNumber = 1;
constexpr int kByShape = 2;
constexpr int kByDeviceType = 3;
constexpr int kByView = 4;
constexpr int kByNothing = 5;

// The TrainedStatus values.
constexpr int kStatusTrained = 0;
constexpr int kStatusUntrained = 1;
constexpr int kStatusAll = 2;

// A type that is empty or the library's placeholder type is untrained.
bool IsUntrainedType(const std::string& type);
// Whether something whose device type is `type` passes the status filter
// (any status other than the three keeps everything, as kStatusAll).
bool PassesStatus(const std::string& type, int status);

// The SearchFlags bits.
constexpr int kFlagWholeWord = 1;
constexpr int kFlagCaseSensitive = 2;

// Whether a candidate name matches the search target under the flags: equal
// with the whole-word bit, else containing it (an empty target matches every
// name); compared in upper case unless the case-sensitive bit is set.
bool NameMatches(const std::string& candidate, const std::string& target, int flags);

// Appends name unless it is already in list.
void AppendOnce(std::vector<std::string>& list, const std::string& name);

} // namespace kyv::cominterfaces
