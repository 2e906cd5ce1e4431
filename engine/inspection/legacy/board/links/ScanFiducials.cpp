// The fiducial steps of the scan: the installed ones, else the older
// fiducial location on the scan context's fiducial state.

#include "engine/inspection/legacy/board/links/ScanFiducialsLink.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"

#include <algorithm>

namespace
{

constinit LinkSlot<ScanFiducialsLink> fiducialSlot;

FiducialScanState& State()
{
    return scan_context().fiducials;
}

// The location of a board follows the loaded program's local-fiducial
// panels (as far as the fiducial table holds their four entries) and the
// older code's colour switch.
FiducialScanState& BoardState()
{
    FiducialScanState& s = State();
    constexpr int kMostLocalPanels = (kFiducialEntries - 5) / 4;
    s.settings.cLocalFid = std::clamp(local_fid_count, 0, kMostLocalPanels);
    s.settings.doColour = do_colour;
    return s;
}

class OlderFiducialLocation final : public ScanFiducialsLink
{
public:
    double Halvaro2Fids() override { return halvaro_2_fids(BoardState()); }
    int GotoFid(int n) override { return goto_fid(State(), n); }
    void GotoFirstFiducial() override { goto_first_fiducial(State()); }
    void SetFiducialPanelOffset(int panel) override { set_fiducial_panel_offset(State(), panel); }
    void SetFiducialAttemptCount(int count) override { set_fiducial_attempt_count(State(), count); }
    void CorrectViewFiducial(int view, int* cx, int* cy) override
    {
        correct_view_fiducial(State(), view, cx, cy);
    }
    void SetViewPanelFiducials(int view) override { set_view_panel_fiducials(State(), view); }
    int LocateAllFiducialsOnly(int firstDoneAlready) override
    {
        return locate_all_fiducials_only(BoardState(), firstDoneAlready);
    }
    int LocalFidPanels() override { return State().settings.cLocalFid; }
    // The location moves the fiducial entries themselves by the panel's
    // offset; it keeps no separate panel offset for the views.
    void PanelFiducialOffset(int* x, int* y) override { *x = *y = 0; }
};

} // namespace

ScanFiducialsLink& scan_fiducials()
{
    if (ScanFiducialsLink* installed = fiducialSlot.Find())
        return *installed;
    static OlderFiducialLocation older;
    return older;
}

LinkInstallation<ScanFiducialsLink> install_scan_fiducials(ScanFiducialsLink& link)
{
    return fiducialSlot.Install(link);
}
