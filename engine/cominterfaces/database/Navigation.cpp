// The database object's moves over the board: to a location by name, part
// number, shape or type, to the next location of a type or with an unknown
// part number, over the rows of a large SOIC; the location under a display
// point and the current one's box on the display; the polarity switch and
// the end of the part moves.

#include "engine/cominterfaces/database/CIDatabase.h"

#include "engine/board/legacy/cad/PartNumberTools.h"
#include "engine/cominterfaces/database/board/BoardNames.h"
#include "engine/cominterfaces/database/board/CurrentLocation.h"
#include "engine/cominterfaces/database/oldercode/OlderRunAccess.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/boardedits/TypeAndTurnEdits.h"
#include "engine/inspection/legacy/cadshift/CadShift.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"
#include "engine/inspection/legacy/navigation/RowSelection.h"
#include "engine/inspection/legacy/navigation/ViewNavigation.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"

#include <algorithm>

using namespace kyv::cominterfaces;

namespace
{

constexpr int kGotoView = 1;
constexpr int kByPartNumberKind = 0;
constexpr int kByTypeKind = 1;

// Moves to the first location the designator names: 1, or -1 when none.
int JogByDesignator(const kyv::cominterfaces::InspectionUnitAccess& units, const std::string& name,
                    int designator)
{
    switch (designator)
    {
    case kByLocation:
        return goto_device(name, kGotoView);
    case kByPartNumber:
        return goto_device_or_type(name, kByPartNumberKind, kGotoView);
    case kByDeviceType:
        return goto_device_or_type(name, kByTypeKind, kGotoView);
    case kByShape:
        for (const BoardLocationNames& row : LoadedBoardLocations(units))
            if (row.shape == name)
                return goto_device(row.name, kGotoView);
        return -1;
    default:
        return -1;
    }
}

// The locations that are the rows of a large SOIC: their CAD rows in board
// order. The part is the current location, or its parent when it is a row.
std::vector<int> LargeSoicRows(const std::string& current, int* currentRow)
{
    *currentRow = find_row_index(current);
    std::string part = current;
    if (*currentRow >= 0 && !row_second_name(*currentRow).empty())
        part = row_second_name(*currentRow);
    SecondNameRows rows{};
    SecondNameRows views{};
    const int count =
        std::clamp(find_rows_by_second_name(part, rows, views), 0, kMaxSecondNameRows);
    std::vector<int> found(rows.begin(), rows.begin() + count);
    std::sort(found.begin(), found.end());
    return found;
}

CBaseDisplay* EngineDisplay()
{
    CGlobalInfo* info = TheGlobalInfo();
    return info != nullptr ? info->GetDisplay() : nullptr;
}

} // namespace

int CIDatabase::JogToComponent(const std::string& scomponent, int nDesignator)
{
    const OlderRunAccess run("IDatabase::JogToComponent");
    if (run.Granted() && JogByDesignator(Services().units, scomponent, nDesignator) >= 0)
        location_.MakeOlderRowCurrent();
    return 0;
}

int CIDatabase::JogToComponentInCameraView(const std::string& scomponent, int nDesignator)
{
    const OlderRunAccess run("IDatabase::JogToComponentInCameraView");
    if (!run.Granted())
        return 0;
    int reached = -1;
    if (nDesignator == kByLocation && component_in_view(scomponent) == 1)
        reached = goto_device_no_view_move(scomponent);
    else
        reached = JogByDesignator(Services().units, scomponent, nDesignator);
    if (reached >= 0)
        location_.MakeOlderRowCurrent();
    refresh_screen();
    return 0;
}

int CIDatabase::GotoNextLocationOfThisType(const std::string& pbstrType)
{
    const OlderRunAccess run("IDatabase::GotoNextLocationOfThisType");
    if (run.Granted() && goto_next_type(pbstrType, scan_context().road.navigationView) >= 0)
    {
        location_.MakeOlderRowCurrent();
        refresh_screen();
    }
    return 0;
}

int CIDatabase::JogToUnknownPartNumber()
{
    const OlderRunAccess run("IDatabase::JogToUnknownPartNumber");
    if (run.Granted() && next_unknown_part() >= 0)
        location_.MakeOlderRowCurrent();
    return 0;
}

int CIDatabase::GetSearchBoxCoordinates(int* bx1, int* bx2, int* by1, int* by2)
{
    const CBaseDisplay* display = EngineDisplay();
    const OlderRunAccess run("IDatabase::GetSearchBoxCoordinates");
    if (!run.Granted() || display == nullptr || location_.Current().name.empty())
        return 0;
    // The current row's box as the older run selected it, image pixels.
    const CurrentComponent& c = scan_context().road.component;
    if (!NameMatches(c.name, location_.Current().name, kFlagWholeWord))
        return 0;
    int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    display->ImageToView(x1, y1);
    display->ImageToView(x2, y2);
    *bx1 = x1;
    *bx2 = x2;
    *by1 = y1;
    *by2 = y2;
    return 0;
}

int CIDatabase::GetLocationAtPoint(int x, int y, std::string* location, int* view)
{
    location->clear();
    const CBaseDisplay* display = EngineDisplay();
    // Called without admission: the rows are read only while no board
    // changes them.
    const OlderRunAccess run("IDatabase::GetLocationAtPoint");
    if (!run.Granted() || display == nullptr)
        return 0;
    display->ViewToImage(x, y);
    const ViewRoadState& road = scan_context().road;
    *view = road.navigationView;
    for (const AllRowRecord& row : road.allRows)
    {
        const int halfWidth = (row.x2 - row.x1) / 2;
        const int halfHeight = (row.y2 - row.y1) / 2;
        const int cx = row.x1 + halfWidth;
        const int cy = row.y1 + halfHeight;
        if (halfWidth > 0 && halfHeight > 0 && std::abs(x - cx) <= halfWidth &&
            std::abs(y - cy) <= halfHeight)
        {
            *location = row.name;
            return 0;
        }
    }
    return 0;
}

int CIDatabase::JogToNextRow()
{
    const OlderRunAccess run("IDatabase::JogToNextRow");
    if (!run.Granted())
        return 0;
    int currentRow = -1;
    const std::vector<int> rows = LargeSoicRows(location_.Current().name, &currentRow);
    const auto at = std::find(rows.begin(), rows.end(), currentRow);
    // From the part itself the first row is next; nothing after the last.
    const auto next = at == rows.end() ? rows.begin() : at + 1;
    if (next != rows.end() && goto_device(row_name(*next), kGotoView) >= 0)
        location_.MakeOlderRowCurrent();
    return 0;
}

int CIDatabase::InpectAllRowsForLargeSoic()
{
    const OlderRunAccess run("IDatabase::InpectAllRowsForLargeSoic");
    if (!run.Granted())
        return 0;
    int currentRow = -1;
    for (int row : LargeSoicRows(location_.Current().name, &currentRow))
        if (goto_device(row_name(row), kGotoView) >= 0)
            inspect_component_now();
    refresh_screen();
    return 0;
}

int CIDatabase::ToggleLightDarkDev(const std::string& sName, int rotate)
{
    const OlderRunAccess run("IDatabase::ToggleLightDarkDev");
    const int row = find_row_index(sName);
    if (!run.Granted() || row < 0 || rotate_polarity(row, rotate) < 0)
        return 0;
    // The location's new type (only a type the library has is taken).
    if (NameMatches(location_.Current().name, sName, kFlagWholeWord))
        location_.SetWorkingType(row_type(row));
    return 0;
}

int CIDatabase::SaveChangesToAOF()
{
    const OlderRunAccess run("IDatabase::SaveChangesToAOF");
    if (run.Granted())
        report_cad_shift();
    return 0;
}
