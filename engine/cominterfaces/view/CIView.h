#pragma once
// The IView implementation object (interface place 5): stepping through the
// views of the loaded board and inspecting the current one, the maximum
// number of views inspected, the board saved as image tiles, the view of a
// location and whether the 2-D view information is there. Over the older
// view navigation (ViewNavigation.h) and board tiles (BoardTiles.h); what it
// shares with the stage and display objects is the record's ViewState.

#include "Veskor/IViewOperations.h"
#include "engine/cominterfaces/InterfaceServices.h"

class CIView : public kyv::cominterfaces::ServicedInterface<kyv::comobject::IViewOperations>
{
public:
    using ServicedInterface::ServicedInterface;

    int GetViewCount(int* endView) override;
    // The next or previous view (panel-fiducial views passed over, wrapping)
    // moved to; its number, or the current one when no move was made.
    int GotoNextView(int* viewId) override;
    int GotoPreviousView(int* viewId) override;
    // The current view moved to and inspected.
    int InspectCurrentView() override;
    // The number passed in is not read (a caller relies on that): the
    // current view is shown again, moved to while the unit is active and the
    // table may move, and its number returned; refused, the number stays.
    int GotoView(int* viewId) override;
    int GetCurrentView(int* viewId) override;
    // Values below 1 are ignored (logged).
    int SetMaxNumberOfViews(int maxViews) override;
    // The tiles under the lights as they are, PGM only.
    int SaveTiledImagesOfPcb() override;
    int StartSaveTiledImagesOfPcb(bool ledsOn, bool tertiaryLedsOn, bool wantJpeg, int* requestId,
                                  CRequestGuard& admission) override;
    // In the current image: panned to and outlined; otherwise its view
    // moved to first. A name that is no location does nothing.
    int GotoViewOfDeposits(const std::string& location) override;
    int Has2dViewInformation(bool* available) override;

    static void SaveTilesRequest(CAsynchRequest& request);
};
