// Feeds one input as a placement file to both readers: the board loader and
// the older placement table. Neither may crash or hang, and every file the
// loader refuses must have been reported.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/board/legacy/cad/BoardSummary.h"
#include "engine/board/plx/PLXBoardInfoSource.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/board/plx/PlxFakes.h"
#include "fuzz/driver/FuzzWorkspace.h"

namespace
{

FakeTypeLibrary& Library()
{
    static FakeTypeLibrary library = []
    {
        FakeTypeLibrary made;
        FakeType chip;
        chip.search1 = 1500;
        chip.search2 = 800;
        chip.body1 = 1000;
        chip.body2 = 500;
        chip.camdata[1] = 2;
        chip.general = {100, 50, 10, -20, 30, 40, 50, 60};
        made.types["r0603"] = chip;
        FakeType flat;
        made.types["flat"] = flat;
        made.types["n0000"] = chip;
        made.locationTypes["r9"] = "r0603";
        return made;
    }();
    return library;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kyv::fuzz::WriteInput("cad/fuzz.plx", data, size);
    FakeTypeLibrary& library = Library();
    FakeBoardServices services;
    services.frameWidth = static_cast<int>(size % 3000); // also narrow and empty scan fields
    PLXBoardInfoSource source("c:\\zqx\\cad\\fuzz", 5, 5, 0, 0, size % 2 == 0, 10, 10, library,
                              services);
    BoardInfo board;
    board.Source = &source;
    if (!board.Load(size % 5 == 0) && services.errors.empty())
    {
        std::fprintf(stderr, "the loader refused a file without saying why\n");
        std::abort();
    }
    // Every link must point into this board.
    for (const Location& location : board.Locations)
    {
        if (location.ContainingPanel != nullptr &&
            FindNamedElement(board.Panels, location.ContainingPanel->Name) == nullptr)
        {
            std::abort();
        }
    }

    // The type scan of a placement file: bounded lists of bounded texts.
    kyv::cad::PlacementTypeLists lists;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start < text.size();)
    {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        kyv::cad::ScanPlacementTypeLine(text.substr(start, end - start), lists);
        start = end + 1;
    }
    for (const auto* list : {&lists.types, &lists.partNumbers, &lists.shapes})
    {
        if (list->size() > 199)
            std::abort();
        for (const std::string& entry : *list)
        {
            if (entry.size() > 23)
                std::abort();
        }
    }

    set_placement_type_library(&library);
    set_plx_file_name("fuzz.plx");
    thePlacementTable.read_bad_panel_lines = size % 2 == 1;
    // Writing syncs the file to disk: done for a few inputs only, to keep runs short.
    if (read_plx_file(0) == 1 && get_plx_device_count() > 0 && size % 64 == 0)
    {
        write_plx_file(size % 3 == 0, ".plx", 0);
    }
    return 0;
}

const std::vector<std::string>& FuzzPieces()
{
    static const std::vector<std::string> pieces = {
        "d",           "D",           "f",  "o",  "l",   "L",  "b",   "B",    "P",
        "w",           " ",           "\r", "\n", "-",   "$$", "y",   "x",    "f",
        ":",           "_",           "ca", "c",  "e",   "n",  "pa_", "wbr_", "2147483647",
        "-2147483648", "99999999999", "0",  "45", "-90", "\t"};
    return pieces;
}
