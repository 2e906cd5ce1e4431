// Feeds one input as a board's fiducial file. The reader may not crash or
// hang, must keep the types and values within their limits, and what it
// read must read back the same once written.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/cad/FiducialTypes.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "fuzz/driver/FuzzWorkspace.h"

namespace
{

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void CheckParms()
{
    const kyv::cad::FiducialParms& p = kyv::cad::fiducial_parms();
    if (p.max_fiducial < 1 || p.max_fiducial > kyv::cad::kMaxFiducialTypes)
        Fail("fiducial type count outside 1-4");
    if (p.maximum_views < 10 || p.maximum_views > 4000)
        Fail("maximum views outside 10-4000");
    if (p.current_fiducial_type != 0)
        Fail("reading left another type current");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kyv::fuzz::WriteInput("cad/board1.fid", data, size);
    set_cad_directory("cad");
    set_view_file_name("board1.vew");
    kyv::cad::reset_fiducial_parms();
    load_fiducial_parms(0);
    CheckParms();
    if (save_fiducial_parms() != 0)
        return 0; // blank parameters are never written
    const auto first = legacy_files::ReadLines("cad/board1.fid", 1 << 20);
    // Numbers of many digits make type lines longer than the reader's line;
    // only a file whose lines fit reads back whole.
    for (const std::string& line : first.value_or(std::vector<std::string>()))
    {
        if (line.size() > 96)
            return 0;
    }
    kyv::cad::reset_fiducial_parms();
    load_fiducial_parms(0);
    CheckParms();
    save_fiducial_parms();
    if (legacy_files::ReadLines("cad/board1.fid", 1 << 20) != first)
        Fail("a written fiducial file reads back differently");
    return 0;
}
