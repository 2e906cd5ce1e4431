// Feeds one input as the SOIC local offsets file (data/x_y_offsets.txt),
// through the reader and through the lookup that reloads it, and its first
// line as the override file. Neither may crash or hang; the table may hold
// at most 64 records, each named by 1 to 19 characters whose first is a
// printable byte, and a lookup answers 0 or 1.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "engine/components/leadrow/offsets/LocalOffsetFile.h"
#include "engine/components/leadrow/offsets/LocalOffsets.h"
#include "fuzz/driver/FuzzWorkspace.h"

namespace
{

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void Check(const LocalOffsetTable& table)
{
    if (table.count < 0 || table.count > kMaxLocalOffsetRecords)
        Fail("the table holds more records than it can");
    for (int i = 0; i < table.count; ++i)
    {
        const LocalOffsetRecord& record = table.records[static_cast<std::size_t>(i)];
        const std::size_t length = strnlen(record.name.data(), record.name.size());
        if (length == 0 || length >= record.name.size())
            Fail("a record's name is empty or not terminated in its field");
        if (!kyv::components::IsKeptOffsetName(record))
            Fail("a record whose name begins with a byte outside 33 to 127 was kept");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    LocalOffsetTable table;
    kyv::components::ReadLocalOffsetTable(in, table);
    Check(table);

    std::string firstLine;
    std::istringstream override(text);
    kyv::components::ReadOffsetLine(override, firstLine);
    if (firstLine.size() > kyv::components::kLocalOffsetLineLength)
        Fail("a line longer than its bound was read");
    kyv::components::ParseOffsetOverride(firstLine);

    kyv::fuzz::WriteInput("data/x_y_offsets.txt", data, size);
    request_local_offsets_reload();
    int values[4];
    const char* name = table.count > 0 ? table.records[0].name.data() : "s0812";
    const int found = get_local_offsets(name, &values[0], &values[1], &values[2], &values[3]);
    if (found != 0 && found != 1)
        Fail("the lookup answered neither 0 nor 1");
    Check(local_offset_table());
    return 0;
}
