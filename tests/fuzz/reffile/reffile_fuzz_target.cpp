// Feeds one input as a reference-plane file: reading it into a vendor record
// and a small offset table (which must grow rather than drop), writing the
// vendor's file text and reading that back must neither crash nor hang,
// and every location read must come back with the offset written.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/paste/refplanes/RefFileText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RefPlaneRecord record("", "");
    RefPlaneOffsetTable table(7);
    ReadRefText(text, record, table, 0, 510);

    const std::string written = RefFileText(record, table, 0, {});
    RefPlaneRecord again("", "");
    RefPlaneOffsetTable reread(10007);
    ReadRefText(written, again, reread, 0, 510);
    RefPlaneOffsetTable::Averages averages;
    for (bool more = table.First(0, averages); more; more = table.Next(0, averages))
        if (reread.Lookup(averages.name, 0) != averages.offset)
            std::abort();
    return 0;
}
