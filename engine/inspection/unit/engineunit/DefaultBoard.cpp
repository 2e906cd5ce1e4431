/*
 * Turns the current view file's name into a rooted cad path and has the active inspection unit
 * load that board, or logs the path and stops.
 */
#include "engine/inspection/unit/engineunit/DefaultBoard.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/inspection/unit/InspectionUnit.h"

std::string DefaultBoardPath()
{
    std::string name = get_view_file_name();
    // Cuts at the last dot only: "a.b.plx" becomes "a.b", and a name without a dot is kept whole.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return MakeRootedPath("cad\\" + name);
}

void LoadDefaultBoard()
{
    const std::string path = DefaultBoardPath();
    InspectionUnit* unit = theInspectionUnit();
    if (unit == nullptr || !unit->IsInspectionUnitActive())
    {
        LogMessage("LoadDefaultBoard", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "board changed to %s: no active inspection unit, the older board model keeps "
                   "it alone",
                   path.c_str());
        return;
    }
    unit->LoadBoard(path, 0);
}
