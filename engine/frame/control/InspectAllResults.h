#pragma once
// The eight parallel lists of an inspect-all run, one entry per committed
// result record of the results store, in store order: heights, areas,
// volumes and offsets (X, Y in whole microns) as the record holds them, the
// location's name, its device type and its error text.

#include <cstdint>
#include <string>
#include <vector>

struct InspectAllResults
{
    std::vector<std::int32_t> heights;
    std::vector<std::int32_t> areas;
    std::vector<std::int32_t> volumes;
    std::vector<std::int32_t> xOffsets;
    std::vector<std::int32_t> yOffsets;
    std::vector<std::string> designators;
    std::vector<std::string> deviceTypes;
    std::vector<std::string> errorTexts;
};
