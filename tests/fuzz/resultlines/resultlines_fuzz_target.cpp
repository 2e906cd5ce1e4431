// Feeds the rest of one input to the reader of one of the results module's
// small line files, picked by the input's first byte: "log/last_rep_file.txt",
// "data/bad_barcodes.txt", "log/falsefail.log", "difference_deltas.txt", a
// board's ".hot" file or "machines.pws". None may crash, hang or keep more
// than its bounds.

#include "engine/results/charts/MachinesTable.h"
#include "engine/results/legacy/barcodes/BadBarcodes.h"
#include "engine/results/legacy/compressed/CompressedResults.h"
#include "engine/results/legacy/module/ResultFiles.h"
#include "engine/results/legacy/numbering/ReportNumbering.h"
#include "engine/results/legacy/verdict/FalseFailList.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace kyv::results;

// Runs one fuzz case: the first byte modulo six picks a reader, and the remaining bytes, split
// once into lines, are the text that reader gets. The result is then held against the limits its
// own module declares or against a fixed count. A broken limit calls abort, which the fuzzer
// records as a crash, while input that is merely malformed ends in a normal return of 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Without this check data[0] would be read past the end and size - 1 would wrap around to a
    // huge length.
    if (size == 0)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<std::string> lines = SplitLines(input, 256, 100000);
    // A first byte of 8 gives 2 and so the ring; remainder 5 has no case of its own and lands in
    // default.
    switch (data[0] % 6)
    {
    case 0:
        if (const int last = LastReportNumberFromLines(lines, 512); last < 0)
            std::abort();
        break;
    case 1:
    {
        const BadBarcodeList list = ParseBadBarcodes(lines);
        if (list.barcodes.size() > static_cast<std::size_t>(kMaxBarcodes))
            std::abort();
        // Looks up the file's own lines, so matches do occur; the answers are dropped because only
        // a crash counts here.
        for (const std::string& line : lines)
            IsBadBarcode(line, list.barcodes);
        break;
    }
    case 2:
    {
        FalseFailRing ring;
        FillFalseFailRing(ring, lines);
        if (ring.count < 0 || ring.count > kFalseFailRing)
            std::abort();
        break;
    }
    case 3:
        if (ParseDifferences(lines).size() > 3000)
            std::abort();
        break;
    case 4:
        if (HotComponents(lines).size() > 1000)
            std::abort();
        break;
    default:
        for (const MachineProcessWidths& entry : ParseMachinesTable(lines))
            if (entry.name.empty() || entry.name.size() > kMachineNameRoom)
                std::abort();
        if (ParseMachinesTable(lines).size() > kMostMachines)
            std::abort();
        break;
    }
    return 0;
}

const std::vector<std::string>& FuzzPieces()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<std::string> pieces = {
        "rep/zqx",  "512", ".rep",       " 0 ",         "b ",          "p ",   "F ",
        "R ",       "d ",  "n",          "-",           "\n",          "\t",   " ",
        "machine ", "m",   "2147483647", "-2147483648", "99999999999", "1-R1", "0"};
    return pieces;
}
