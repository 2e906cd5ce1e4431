#include "engine/cominterfaces/cad/CICad.h"

#include "engine/board/BoardInfo.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/cominterfaces/SetterRanges.h"
#include "engine/cominterfaces/cad/InsertMark.h"
#include "engine/frame/control/RequestGates.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"
#include "engine/paste/calibration/PasteScales.h"
#include "platform/com/HResult.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace
{

// The unit's loaded board description, kept alive beside a reload; none
// without one.
std::shared_ptr<const BoardInfo> BoardInUse(const kyv::cominterfaces::InspectionUnitAccess& units)
{
    InspectionUnit* unit = units.Unit();
    if (unit == nullptr || !unit->IsInitialised())
        return nullptr;
    std::shared_ptr<const BoardInfo> board = unit->SharedBoardInfo();
    return board != nullptr && board->Loaded ? board : nullptr;
}

// A board width in micrometres: never negative, and no wider than the
// conveyor's widest setting (millimetres) where the machine knows one.
kyv::cominterfaces::SetterRange BoardWidthRange()
{
    std::int64_t widest = std::numeric_limits<int>::max();
    int narrowestMm = 0, widestMm = 0;
    if (CBaseMachineIO* io = engine_machine_io())
        io->GetAWAWidthLimits(narrowestMm, widestMm);
    if (widestMm > 0)
        widest = static_cast<std::int64_t>(widestMm) * 1000;
    return {0, widest};
}

} // namespace

int CICad::CountPanels(int* nNumPanels)
{
    *nNumPanels = Services().placements.plx_panel_count;
    return 0;
}

int CICad::UpdateCAD(const std::string& RefDes, const std::string& NewAlgorithm)
{
    // Never beside a running inspection: its inspectors read the types.
    CBoardChangeGate gate(Control());
    if (!gate.Admitted())
        return 0;
    // The unit's description is its own and not const; the unit hands it
    // out read-only to those that keep results pointing into it.
    const std::shared_ptr<BoardInfo> board =
        std::const_pointer_cast<BoardInfo>(BoardInUse(Services().units));
    if (board == nullptr)
        return 0;
    for (Location& location : board->Locations)
        if (location.name == RefDes)
            location.DeviceType = NewAlgorithm;
    return 0;
}

int CICad::UpdatePLXWidth(int newWidth)
{
    if (!kyv::cominterfaces::WithinSetterRange("ICad::UpdatePLXWidth", "newWidth", newWidth,
                                               BoardWidthRange()))
        return E_INVALIDARG;
    // The width rewrites the placement table, which a running board reads
    // and grows (the free-floating polarity boxes): never beside one. Like a
    // failed write, the refusal goes to the log, not to the caller.
    CBoardChangeGate gate(Control());
    if (!gate.Admitted())
    {
        LogMessage("UpdatePLXWidth", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "width %d not stored: a board is being inspected or the machine is stopped",
                   newWidth);
        return 0;
    }
    // The writer has put the reason on the console already.
    if (save_plx_file(newWidth) < 0)
        LogMessage("UpdatePLXWidth", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "the placement file %s was not written (width %d)",
                   Services().placements.plx_file_name.c_str(), newWidth);
    return 0;
}

int CICad::MarkInsertLocation(int x, int y, int sizeX, int sizeY, int angle)
{
    CGlobalInfo* info = TheGlobalInfo();
    CBaseDisplay* display = info != nullptr ? info->GetDisplay() : nullptr;
    if (display == nullptr)
        return 0;
    // The display's offset: where its view's origin lies in the image.
    int offsetX = 0, offsetY = 0;
    display->ViewToImage(offsetX, offsetY);
    kyv::cominterfaces::draw_insert_mark(*display, older_paste_scales(), x + offsetX, y + offsetY,
                                         sizeX, sizeY, angle);
    display->Refresh();
    return 0;
}

int CICad::IsOLineCad(bool* IsOLine)
{
    const std::shared_ptr<const BoardInfo> board = BoardInUse(Services().units);
    *IsOLine = board != nullptr && board->PanelsFromOffsetLines;
    return 0;
}
