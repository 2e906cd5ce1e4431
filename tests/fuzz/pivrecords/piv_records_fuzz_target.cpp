// Feeds one input as the position-in-view records file, then looks up the
// records it made at places inside, between and beyond their grids. Nothing
// may crash, hang or read past a record's grids.

#include "engine/inspection/legacy/piv/PivRecords.h"
#include "engine/inspection/legacy/piv/PivRecordsFile.h"
#include "fuzz/common/FuzzWorkspace.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UseFuzzWorkspace();
    const std::string input(reinterpret_cast<const char*>(data), size);
    set_piv_value(0);
    WriteFuzzFile("data/pos_in_view.txt", input);
    load_piv_records("data/pos_in_view.txt");
    const PivTable table = piv_table();
    for (const PivRecord& record : table.records)
        for (int place : {-100000, 0, 150, 100000})
        {
            int dx = 0, dy = 0, presence = 0;
            piv_lookup(record.typeName, place, place / 2, record.angle, &dx, &dy, &presence, 0);
            piv_lookup("pa_" + std::to_string(place) + "x7", place, place, 0, &dx, &dy, &presence,
                       1);
        }
    return 0;
}
