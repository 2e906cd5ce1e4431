// Feeds one input to the laser line file reader. It may not crash or hang,
// must keep the count within the 32-line table and take only finite lines,
// and what it takes must read back the same after writing.

#include "engine/inspection/calibration/LaserLineTable.h"
#include "fuzz/common/FuzzFailure.h"

#include <cmath>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (text.size() > kLaserLinesMaxFileBytes)
        return 0;
    LaserLineTable table;
    const LaserLinesRead read = ParseLaserLines(text, table);
    if (table.count < 0 || table.count > kMaxLaserLines)
        FuzzFail("a count outside the table was taken");
    for (const LaserLine& line : table.lines)
        if (!std::isfinite(line.slope) || !std::isfinite(line.intercept))
            FuzzFail("a line that is not finite was taken");
    const std::string written = FormatLaserLines(table, read.maxRetest);
    LaserLineTable again;
    const LaserLinesRead reread = ParseLaserLines(written, again);
    if (again.count != table.count || reread.maxRetest != read.maxRetest)
        FuzzFail("the count or the retest count does not read back");
    if (FormatLaserLines(again, reread.maxRetest) != written)
        FuzzFail("a written file read back writes another text");
    return 0;
}
