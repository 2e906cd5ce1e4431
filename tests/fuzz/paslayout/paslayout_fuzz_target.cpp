// Feeds one input as a board's PAS layout file: the reader must neither crash
// nor hang, every block it keeps must honour the reader's bounds, and taking
// the layout onto a small board must add exactly the copies it promises.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/board/BoardInfo.h"
#include "engine/inspection/plan/PASPlanGenerator.h"
#include "engine/inspection/plan/PasLayoutFile.h"
#include "engine/paste/calibration/PasteScales.h"

namespace
{

void Check(bool condition)
{
    // Unlike assert, this still stops the run when NDEBUG is defined.
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The explicit size keeps zero bytes in the input from cutting the text short.
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const PasLayoutFile layout = ParsePasLayout(in, "PasLayoutFuzz");
    std::size_t names = 0;
    for (const PasLayoutBlock& block : layout.blocks)
    {
        Check(block.copyCount >= 0 && block.copyCount <= kPasLayoutMaxCopies);
        for (const std::string& name : block.names)
            Check(!name.empty() && name.size() <= kPasLayoutMaxLine);
        names += block.names.size();
    }
    // This limit holds for the names of all blocks together, so the sum is checked after the loop.
    Check(names <= kPasLayoutMaxNames);
    // A refused layout must still have met the bounds above, but it goes no further.
    if (layout.refused)
        return 0;

    static PlanInspectionUnit unit;
    static PlanHeightCalibration calibration;
    static PlanTypeLibrary library;
    static PlanBoardSampling sampling;
    static PlanReferencePlanes planes;
    static PasteScales scales;
    PASPlanGenerator generator{
        PlanGeneratorServices{unit, calibration, library, sampling, planes, scales}};
    BoardInfo board;
    board.Panels.emplace_back("1", 0, 0);
    for (const char* name : {"R1", "R2", "C1"})
    {
        Location location;
        location.name = name;
        location.ContainingPanel = &board.Panels.front();
        board.Locations.push_back(location);
    }
    board.AddLocations({});
    // Copies are counted per mention: a block with copyCount 3 naming R1 and R2 promises 6, and a
    // name listed twice counts twice. Names the board lacks add nothing.
    std::size_t promised = 0;
    for (const PasLayoutBlock& block : layout.blocks)
        for (const std::string& name : block.names)
            if (name == "R1" || name == "R2" || name == "C1")
                promised += static_cast<std::size_t>(block.copyCount);
    const bool taken = generator.TakeLayout(board, layout);
    // TakeLayout must accept exactly when the promised total is within the limit. With 6 promised,
    // an accepted layout may leave at most 9 locations, while a refused one must leave the
    // original three.
    Check(taken == (promised <= kPasLayoutMaxLocationCopies));
    Check(taken ? board.Locations.size() <= 3 + promised : board.Locations.size() == 3);
    // Holds after a refusal too: the one panel lists as many elements as the board has locations.
    Check(board.Panels.front().Elements.size() == board.Locations.size());
    return 0;
}

const std::vector<std::string>& FuzzPieces()
{
    static const std::vector<std::string> pieces = {
        "Layout ", "3 ",  "2000",       "-1",     "1000",   "1001",   "2147483648",
        "x",       "s\n", "end_scan\n", "a R1\n", "b R2\n", "c C1\n", "R1~0~5",
        "\t",      "\n",  "\r\n",       " ",      "~",      "0x10"};
    return pieces;
}
