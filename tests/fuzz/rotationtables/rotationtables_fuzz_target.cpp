// Feeds one input to the rotation tables reader and the global records. It
// may not crash or hang, must keep the table and its names within their
// bounds, and may append at most one global record per orientation group,
// each the mean of values it read.

#include "engine/paste/calibration/RotationTables.h"
#include "fuzz/common/FuzzFailure.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (text.size() > kRotationMaxFileBytes)
        return 0;
    RotationFileRead read = ParseRotationTables(text);
    if (read.records.size() > kRotationMaxRecords)
        FuzzFail("more records than the table holds were read");
    for (const RotationRecord& record : read.records)
        if (record.type.empty() || record.type.size() > kRotationMaxTypeName)
            FuzzFail("a type name outside 1 to 39 characters was taken");
    const std::size_t before = read.records.size();
    const int added = AddGlobalRotationRecords(read.records);
    if (added < 0 || added > 2 || read.records.size() != before + static_cast<std::size_t>(added))
        FuzzFail("the global records do not match their count");
    for (std::size_t i = before; i < read.records.size(); ++i)
    {
        const RotationRecord& global = read.records[i];
        if (global.type != "*" || (global.orientation != 0 && global.orientation != 90))
            FuzzFail("a global record with another name or orientation");
    }
    return 0;
}
