// Feeds one input as a board's view file: read into the board model, the
// views replicated over the panels, the extent and the route computed, and
// now and then the file written back. The tables must hold what was put in
// them.

#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/ViewFile.h"
#include "fuzz/driver/FuzzWorkspace.h"

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kyv::fuzz::Installation();
    static const bool ready = allocate_board_model() == 0 && allocate_library_tables();
    if (!ready)
        std::abort();
    clear_library_tables(); // the automatic types of the rows start afresh
    legacy_start_mode = 1;
    set_cad_directory("cad");
    set_view_file_name("fuzz.vew");
    kyv::fuzz::WriteInput("cad/fuzz.vew", data, size);
    if (read_view_file() != 0)
        std::abort(); // the file is there
    replicate_panels(0);
    if (c_view < real_c_view || c_view > kMaxViews || c_row < real_c_row || c_row > rows_limit ||
        panel_offset_count > kMaxPanelOffsets)
        std::abort();
    set_min_max();
    std::vector<std::pair<int, int>> points;
    get_route_points(&points);
    // Writing syncs the file to disk: done for a few inputs only.
    if (size % 32 == 0)
        dump_raw_data(1);
    return 0;
}
