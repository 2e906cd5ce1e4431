/*
 * Answers the view calls by driving the older view navigation and board tiles through their global
 * tables and functions. Calls return 0 whatever happened, so a refusal or failure shows at most in
 * the out value or a log line. A successful move, or a picture shown again, marks the shared
 * ViewState, which Has2dViewInformation later reads. Board tiles are saved either inside the call
 * or as an asynchronous request that comes back through the static SaveTilesRequest.
 */
#include "engine/cominterfaces/view/CIView.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/cominterfaces/display/DisplaySnap.h"
#include "engine/cominterfaces/view/LocationOnBoard.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/RequestGates.h"
#include "engine/frame/log/Log.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/lineside/BoardTiles.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"
#include "engine/inspection/legacy/navigation/ViewNavigation.h"
#include "engine/inspection/legacy/views/ViewsTable.h"
#include "engine/inspection/unit/InspectionUnit.h"

#include <memory>

namespace
{

// Carries the flags of StartSaveTiledImagesOfPcb to SaveTilesRequest, which casts back to this
// type unchecked, so the two must stay paired.
class CSaveTilesRequest : public CAsynchRequest
{
public:
    int secondary = 0;
    int tertiary = 0;
    int jpeg = 0;
};

// The attribute counts from 1: the format is argument 2 and its values start at 3, so the compiler
// can check them.
[[gnu::format(printf, 2, 3)]] void LogView(const char* function, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogMessageV(function, "general", LOG_LEVEL_GENERAL, LOG_NEITHER, format, arguments);
    va_end(arguments);
}

bool BoardHasViews()
{
    return view_table != nullptr && c_view > 0;
}

int NavigationView()
{
    return scan_context().road.navigationView;
}

// The answer of a navigation step: the view moved to, else the current one.
int StepAnswer(kyv::cominterfaces::ViewState& view, int moved)
{
    // A negative result means no move was made, so the view is not marked as selected.
    if (moved < 0)
        return NavigationView();
    view.MarkViewSelected();
    return moved;
}

} // namespace

int CIView::GetViewCount(int* endView)
{
    *endView = BoardHasViews() ? c_view : 0;
    return 0;
}

int CIView::GotoNextView(int* viewId)
{
    *viewId = BoardHasViews() ? StepAnswer(Services().view, goto_next_view()) : 0;
    return 0;
}

int CIView::GotoPreviousView(int* viewId)
{
    *viewId = BoardHasViews() ? StepAnswer(Services().view, goto_previous_view()) : 0;
    return 0;
}

int CIView::InspectCurrentView()
{
    if (!BoardHasViews())
        return 0;
    // The older view command only processes; the GUI expects an inspection.
    if (move_to_view(NavigationView(), scan_context().scan.cmdType) >= 0)
        Services().view.MarkViewSelected();
    return 0;
}

// On a board without views, or when the gate refuses, viewId keeps the caller's value. With an
// initialised unit the table is moved; otherwise a new picture is shown for the view where
// navigation stands, and no gate is taken.
int CIView::GotoView(int* viewId)
{
    if (!BoardHasViews())
        return 0;
    InspectionUnit* unit = Services().units.Unit();
    if (unit != nullptr && unit->IsInitialised())
    {
        // The gate lives to the end of this block, so the move below is made while it is held.
        CHardwareGate gate(Control());
        if (!gate.Admitted())
        {
            LogView("IView::GotoView", "refused: the machine is in use or stopped");
            return 0;
        }
        *viewId = StepAnswer(Services().view, goto_current_view());
        return 0;
    }
    kyv::cominterfaces::ShowNewPicture(Control());
    Services().view.MarkViewSelected();
    *viewId = NavigationView();
    return 0;
}

int CIView::GetCurrentView(int* viewId)
{
    *viewId = BoardHasViews() ? NavigationView() : 0;
    return 0;
}

int CIView::SetMaxNumberOfViews(int maxViews)
{
    // The older code asks on the console for values below 1; it has no input.
    if (maxViews < 1)
    {
        LogView("IView::SetMaxNumberOfViews", "ignored: %d (at least 1)", maxViews);
        return 0;
    }
    set_maximum_views(maxViews);
    return 0;
}

int CIView::SaveTiledImagesOfPcb()
{
    if (save_board_tiles(0, 0, 0) < 0)
        LogView("IView::SaveTiledImagesOfPcb", "the tiles were not saved");
    return 0;
}

int CIView::StartSaveTiledImagesOfPcb(bool ledsOn, bool tertiaryLedsOn, bool wantJpeg,
                                      int* requestId, CRequestGuard& admission)
{
    // The flags are copied into the request because the handler may run after this call has
    // returned.
    auto request = std::make_unique<CSaveTilesRequest>();
    request->secondary = ledsOn ? 1 : 0;
    request->tertiary = tertiaryLedsOn ? 1 : 0;
    request->jpeg = wantJpeg ? 1 : 0;
    admission.SubmitAsynch(std::move(request), &CIView::SaveTilesRequest, requestId);
    return 0;
}

void CIView::SaveTilesRequest(CAsynchRequest& request)
{
    const auto& tiles = static_cast<CSaveTilesRequest&>(request);
    if (save_board_tiles(tiles.secondary, tiles.tertiary, tiles.jpeg) < 0)
        LogView("IView::StartSaveTiledImagesOfPcb", "the tiles were not saved");
}

int CIView::GotoViewOfDeposits(const std::string& location)
{
    const auto found = kyv::cominterfaces::FindLocation(location);
    if (!found)
    {
        LogView("IView::GotoViewOfDeposits", "no location \"%s\"", location.c_str());
        return 0;
    }
    // When the location is in the current view, outlining it is enough and neither gate nor move
    // is needed. If OutlineRow answers false, for instance because the point falls outside the
    // image, the code goes on to the move.
    if (found->view == NavigationView() &&
        kyv::cominterfaces::OutlineRow(Services().units, found->row))
        return 0;
    CHardwareGate gate(Control());
    if (!gate.Admitted())
    {
        LogView("IView::GotoViewOfDeposits", "refused: the machine is in use or stopped");
        return 0;
    }
    // A failed move leaves before the marking and the outline, because the image then need not
    // show the row's view.
    if (move_to_component_view(found->view) < 0)
        return 0;
    Services().view.MarkViewSelected();
    kyv::cominterfaces::OutlineRow(Services().units, found->row);
    return 0;
}

int CIView::Has2dViewInformation(bool* available)
{
    *available = get_fids_inspected() != 0 && Services().view.ViewSelected();
    return 0;
}
