/*
 * Lets the frame's start-up code reach the older board functions through the OlderBoardStartup
 * interface. The class adds no data of its own: each call goes straight to a free function, and
 * what it changes lives behind that function. Where the function's status is passed on, its
 * meaning is that function's own; the setters, CorrRot and PrintBoardSummary return a constant 0,
 * which therefore says nothing about success. Only the two placement calls do more, as they first
 * make sure that a placement file name is set.
 */
#include "engine/board/legacy/BoardStartupForFrame.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/cad/BoardSummary.h"
#include "engine/board/legacy/cad/CadSwitching.h"
#include "engine/board/legacy/cad/FiducialTypes.h"
#include "engine/board/legacy/cad/OddParts.h"
#include "engine/board/legacy/cad/route/RouteOptimiser.h"
#include "engine/board/legacy/geometry/FiducialModel.h"
#include "engine/board/legacy/geometry/LocalFiducials.h"
#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/library/TypeNameFile.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/model/SlopeModel.h"
#include "engine/board/legacy/program/BoardFiles.h"
#include "engine/board/legacy/program/BoardLoad.h"
#include "engine/board/plx/PlacementTable.h"

int BoardStartupForFrame::ReadDefaultBoardName()
{
    return read_default_board_name();
}

int BoardStartupForFrame::LoadComponentLibrary(int flag)
{
    return load_comp_data(flag);
}

int BoardStartupForFrame::CadInit()
{
    return cad_init();
}

int BoardStartupForFrame::LoadBarcodeList()
{
    return load_barcode_list();
}

int BoardStartupForFrame::SaveFiducialParms()
{
    return save_fiducial_parms();
}

int BoardStartupForFrame::ReadUseDualFile(const char* line)
{
    return read_use_dual_file(line);
}

int BoardStartupForFrame::SetAwaEnabled(int flag)
{
    // No status is taken from this call, so the 0 below is fixed.
    set_awa_enabled(flag);
    return 0;
}

int BoardStartupForFrame::PutNames()
{
    return put_names();
}

std::optional<std::string> BoardStartupForFrame::DefaultTypeNameFile()
{
    // The result of the call is not looked at: the returned optional always holds a string, which
    // stays empty if nothing is written to it.
    std::string name;
    get_typename_file(&name, 1, 0);
    return name;
}

int BoardStartupForFrame::ReadSlopeConfig(const char* line)
{
    return read_slope_config(line);
}

int BoardStartupForFrame::SetPlxLoadMode(int mode)
{
    set_plx_load_mode(mode);
    return 0;
}

int BoardStartupForFrame::LoadOddParts()
{
    return load_odd_parts();
}

std::optional<BoardDeviceCounts> BoardStartupForFrame::CountPlacementDevices()
{
    // Before any board program was worked on, the placement file is the
    // current board's.
    if (get_plx_file_name()[0] == '\0')
        set_plx_file_name(legacy_text::ReplaceExtension(get_view_file_name(), ".plx").c_str());
    BoardDeviceCounts counts;
    // The counts come back through the pointers, and a negative result discards all four, so a
    // caller never gets a partly filled set.
    if (count_plx_devices(&counts.total, &counts.inspected, &counts.shadow, &counts.dark) < 0)
        return std::nullopt;
    return counts;
}

int BoardStartupForFrame::PrintBoardSummary()
{
    // The same fallback as in CountPlacementDevices, so either of the two may run first. A name
    // that is already set is kept, even if the view file name has changed since.
    if (get_plx_file_name()[0] == '\0')
        set_plx_file_name(legacy_text::ReplaceExtension(get_view_file_name(), ".plx").c_str());
    print_board_summary();
    return 0;
}

int BoardStartupForFrame::CorrRot(int shear, int control, int third)
{
    corr_rot(shear, control, third);
    return 0;
}

int BoardStartupForFrame::SetFidModel(int level, int clean)
{
    set_fid_model(level, clean);
    return 0;
}

int BoardStartupForFrame::SetLocFileMode(int mode)
{
    set_loc_file_mode(mode);
    return 0;
}

int BoardStartupForFrame::RouteOptAlloc()
{
    return route_opt_alloc();
}

int BoardStartupForFrame::SetRouteYWeight(int weight)
{
    set_route_y_weight(weight);
    return 0;
}

int BoardStartupForFrame::SetRouteOptimiserMode(int mode)
{
    set_route_optimiser_mode(mode);
    return 0;
}
