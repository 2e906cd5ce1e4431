// Feeds one input as a pyramid report file to the worst-feeder ranking. The
// reader may not crash or hang; it reads at most one data line per table
// slot and ranks at most the lines it was asked for.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>

#include "engine/inspection/legacy/lineside/PyramidReport.h"
#include "engine/inspection/legacy/lineside/WorstFeeders.h"

namespace
{

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

std::size_t LineCount(const std::string& text)
{
    std::size_t lines = 0;
    for (const char c : text)
        lines += c == '\n' ? 1 : 0;
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool inFolder = []
    {
        char folder[] = "/tmp/fuzz_pyramidreport.XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return false;
        std::filesystem::current_path(folder);
        return true;
    }();
    (void)inFolder;
    {
        std::ofstream out("pyr.txt", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    constexpr int top = 3;
    for (int ranking = 0; ranking < 2; ++ranking)
    {
        std::string report;
        const int lines = worst_feeders_from_pyramid("pyr.txt", 1, top, report, ranking);
        if (lines < 0 || lines > kPyramidSlots)
            Fail("more data lines than the table holds");
        // The read line, the ranked lines and the closing empty line.
        if (LineCount(report) > static_cast<std::size_t>(top) + 2)
            Fail("more lines ranked than asked for");
    }
    return 0;
}
