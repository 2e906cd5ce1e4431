// Feeds one input to the laser line file reader. It may not crash or hang,
// must keep the count within the 32-line table and take only finite lines,
// and what it takes must read back the same after writing.

#include "engine/inspection/calibration/LaserLineTable.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace
{

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (text.size() > kLaserLinesMaxFileBytes)
        return 0;
    LaserLineTable table;
    const LaserLinesRead read = ParseLaserLines(text, table);
    if (table.count < 0 || table.count > kMaxLaserLines)
        Fail("a count outside the table was taken");
    for (const LaserLine& line : table.lines)
        if (!std::isfinite(line.slope) || !std::isfinite(line.intercept))
            Fail("a line that is not finite was taken");
    const std::string written = FormatLaserLines(table, read.maxRetest);
    LaserLineTable again;
    const LaserLinesRead reread = ParseLaserLines(written, again);
    if (again.count != table.count || reread.maxRetest != read.maxRetest)
        Fail("the count or the retest count does not read back");
    if (FormatLaserLines(again, reread.maxRetest) != written)
        Fail("a written file read back writes another text");
    return 0;
}
