#include "engine/cominterfaces/cad/CICad.h"

#include "engine/board/BoardInfo.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/cominterfaces/cad/InsertMark.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/paste/calibration/PasteScales.h"

namespace
{

// The unit's loaded board description; null without one.
BoardInfo* BoardInUse()
{
    InspectionUnit* unit = theInspectionUnit();
    if (unit == nullptr || !unit->IsInitialised())
        return nullptr;
    BoardInfo* board = unit->GetBoardInfo();
    return board != nullptr && board->Loaded ? board : nullptr;
}

} // namespace

int CICad::CountPanels(int* nNumPanels)
{
    *nNumPanels = thePlacementTable.plx_panel_count;
    return 0;
}

int CICad::UpdateCAD(const std::string& RefDes, const std::string& NewAlgorithm)
{
    BoardInfo* board = BoardInUse();
    if (board == nullptr)
        return 0;
    for (Location& location : board->Locations)
        if (location.name == RefDes)
            location.DeviceType = NewAlgorithm;
    return 0;
}

int CICad::UpdatePLXWidth(int newWidth)
{
    // The writer has put the reason on the console already.
    if (save_plx_file(newWidth) < 0)
        LogMessage("UpdatePLXWidth", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "the placement file %s was not written (width %d)",
                   thePlacementTable.plx_file_name.c_str(), newWidth);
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
    const BoardInfo* board = BoardInUse();
    *IsOLine = board != nullptr && board->PanelsFromOffsetLines;
    return 0;
}
