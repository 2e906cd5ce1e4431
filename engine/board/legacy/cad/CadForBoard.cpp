/*
 * Answers the older board code's CadLink by passing each request to one free function of the CAD
 * pipeline and fitting the result to std::optional. A filled optional means only that the pipeline
 * answered: integer codes, failure codes such as -1 included, go through unchanged. An empty one
 * comes from the database and type lookups when their code says that no text was found. The class
 * keeps no state of its own.
 */
#include "engine/board/legacy/cad/CadForBoard.h"

#include "engine/board/legacy/cad/BoardPartNames.h"
#include "engine/board/legacy/cad/BoardSummary.h"
#include "engine/board/legacy/cad/DatabaseMap.h"
#include "engine/board/legacy/cad/OddParts.h"
#include "engine/board/legacy/cad/PartNumberTools.h"
#include "engine/board/legacy/cad/route/RouteOptimiser.h"
#include "engine/board/legacy/cad/viewgen/ViewFromPlacement.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/model/RouteOrder.h"

std::optional<std::string> CadForBoard::MakePartKey(const std::string& name,
                                                    const std::string& viewFile)
{
    return make_board_part_name(name, viewFile);
}

std::optional<int> CadForBoard::DeleteOddType(const std::string& type)
{
    return delete_odd_part(type);
}

std::optional<int> CadForBoard::FindOddType(const std::string& type)
{
    return find_odd_part(type, 1);
}

std::optional<int> CadForBoard::UpdateCadRemakeFile()
{
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::UpdateCadRemakeFile();
}

std::optional<std::string> CadForBoard::MapBoardDatabase(const std::string& board)
{
    std::string path;
    if (find_board_database(board, path) > 0)
        return path;
    return std::nullopt;
}

std::optional<std::vector<std::string>> CadForBoard::ListDatabaseFiles()
{
    std::vector<std::string> listed;
    find_databases(listed, 0);
    std::vector<std::string> paths;
    for (const std::string& entry : listed)
    {
        // The entry is cut at its first space; without a space find gives npos and substr keeps it
        // whole.
        const std::size_t end = entry.find(' ');
        paths.push_back(entry.substr(0, end));
    }
    return paths;
}

std::optional<std::string> CadForBoard::SelectTypeFromList()
{
    std::string type;
    if (selecttn("", type, 0) < 0)
        return std::nullopt;
    return type;
}

std::optional<int> CadForBoard::MakeViewFromPlacement(const std::string& name)
{
    return make_vew_from_plx(name.c_str(), 0, 0);
}

std::optional<std::vector<int>> CadForBoard::RouteOrder()
{
    return route_order(real_c_view);
}

std::optional<int> CadForBoard::DrawCurrentRoute()
{
    draw_current_route();
    return 0;
}
