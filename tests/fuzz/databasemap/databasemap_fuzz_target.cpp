// Feeds one input as the database map. Finding a board's database may not
// crash or hang and must name a plain database; rewriting the board's line
// must leave exactly one line for it and every other line in place.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/cad/DatabaseMap.h"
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

bool IsBoardLine(const std::string& line)
{
    const std::vector<std::string> words = legacy_text::Words(line);
    return !line.empty() && line[0] == 'm' && words.size() >= 2 && words[1] == "board1";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kyv::fuzz::WriteInput("data/database_map.txt", data, size);
    set_cad_directory("cad");
    set_view_file_name("board1.vew");
    kyv::cad::fiducial_parms().loading = true; // the map alone
    std::string path;
    for (const char* board : {"board1", "", "..", "m"})
    {
        if (find_board_database(board, path) < 0 || path.empty())
            Fail("no database for a board");
    }
    const auto before = legacy_files::ReadLines("data/database_map.txt", 200);
    if (adml("board1", "data/fuzz.dat") < 0)
        Fail("the map could not be rewritten");
    const auto after = legacy_files::ReadLines("data/database_map.txt", 1 << 20);
    if (!before || !after)
        Fail("the map went missing");
    std::vector<std::string> kept;
    for (const std::string& line : *before)
        if (!IsBoardLine(line))
            kept.push_back(line);
    int boardLines = 0;
    std::vector<std::string> others;
    for (const std::string& line : *after)
    {
        if (IsBoardLine(line))
            ++boardLines;
        else
            others.push_back(line);
    }
    if (boardLines != 1)
        Fail("the board has not exactly one map line");
    if (others != kept)
        Fail("the other map lines changed");
    if (find_board_database("board1", path) <= 0 || path != "data/fuzz.dat")
        Fail("the new line is not the board's");
    return 0;
}
