#pragma once
// Result records of locations made for a test: the location kept in the
// test's list (records point at it), the record empty.

#include "engine/board/BoardElements.h"
#include "engine/results/ResultRecord.h"

#include <deque>

namespace kyv::testing
{

inline ResultRecord RecordOfNewLocation(std::deque<Location>& locations, const char* name,
                                        const char* type, const char* feeder)
{
    Location& location = locations.emplace_back();
    location.name = name;
    location.DeviceType = type;
    location.MachineFeederHead = feeder;
    ResultRecord r(ResultRecord::kIntegers, ResultRecord::kFlags, ResultRecord::kReals,
                   ResultRecord::kStrings);
    r.location = &location;
    return r;
}

} // namespace kyv::testing
