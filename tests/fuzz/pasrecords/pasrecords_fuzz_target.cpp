// Feeds one input to the PAS records reader and corrects a few deposits with
// the table it gives. It may not crash or hang, must keep the table within
// its bounds, and must leave a deposit outside the image's columns alone.

#include "fuzz/common/FuzzFailure.h"

#include <cstdint>
#include <string_view>

#include "engine/paste/calibration/pas/PasRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PasRecordsRead read = ParsePasRecords(text);
    if (read.table.records.size() > kPasMaxRecords)
        FuzzFail("more records than the table holds");
    for (const PasRecord& record : read.table.records)
        if (record.points.size() > kPasMaxPoints || record.typeName.size() > kPasMaxNameChars)
            FuzzFail("a record beyond its bounds");
    for (const PasRecord& record : read.table.records)
        for (int column : {1, 700, 2351})
        {
            PasValues values{1000, 1000, 1000, 500, -500};
            ApplyPasRecords(read.table, record.typeName, record.orientation, column, values);
        }
    for (int column : {0, kPasImageColumns, -1})
    {
        PasValues values{1, 2, 3, 4, 5};
        const char* name = read.table.records.empty() ? "pa_0100x0100f000"
                                                      : read.table.records.front().typeName.c_str();
        ApplyPasRecords(read.table, name, 0, column, values);
        if (values.height != 1 || values.area != 2 || values.volume != 3 || values.x != 4 ||
            values.y != 5)
            FuzzFail("a deposit outside the image's columns was corrected");
    }
    return 0;
}
