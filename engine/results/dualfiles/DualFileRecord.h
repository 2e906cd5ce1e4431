#pragma once
// One dual-lane board-file pairing: the two board programs a machine with
// two lanes runs as a pair, how it switches between them and how many
// blocks it skips.

#include <cstdint>
#include <string>

struct DualFileRecord
{
    std::string firstFile;
    std::string secondFile;
    std::int32_t triggerMode = 0; // TriggerMode bits
    std::int32_t blockSkipCount = 0;
};
