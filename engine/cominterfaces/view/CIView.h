#pragma once
// The IView implementation object (interface place 5): stepping through the
// views of the loaded board and inspecting the current one, the maximum
// number of views inspected, the board saved as image tiles, the view of a
// location and whether the 2-D view information is there. Over the older
// view navigation (ViewNavigation.h) and board tiles (BoardTiles.h). It also
// keeps the CAD overlay's offset that the stage's steps shift during a CAD
// verification.

#include "Veskor/IViewOperations.h"

class CIView : public kyv::comobject::IViewOperations
{
public:
    using IViewOperations::IViewOperations;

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

    // The CAD overlay's offset (display pixels) while a CAD verification
    // runs: the stage's steps add to it and the layout boxes are drawn again.
    struct CadOverlayOffset
    {
        int dx = 0;
        int dy = 0;
    };
    static CadOverlayOffset ShiftCadOverlay(int dx, int dy);
    static CadOverlayOffset CadOverlay();
    static void ResetCadOverlay();

    static void SaveTilesRequest(CAsynchRequest& request);
};
