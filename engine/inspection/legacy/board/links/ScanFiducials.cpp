// The fiducial steps of the scan: the installed ones, else the older
// fiducial location on the scan context's fiducial state.

#include "engine/inspection/legacy/board/links/ScanFiducialsLink.h"

#include "engine/inspection/legacy/board/ScanLog.h"

namespace
{

constinit LinkSlot<ScanFiducialsLink> fiducialSlot;

// Until the fiducial location is part of the build a board that needs its
// fiducials located fails the location.
class NoFiducialLocation final : public ScanFiducialsLink
{
public:
    double Halvaro2Fids() override
    {
        SCAN_LOG("halvaro_2_fids", "fiducial location not available: returning -1.0");
        return -1.0;
    }
    int GotoFid(int) override { return -1; }
    void GotoFirstFiducial() override {}
    void SetFiducialPanelOffset(int) override {}
    void SetFiducialAttemptCount(int) override {}
    void CorrectViewFiducial(int, int* cx, int* cy) override { *cx = *cy = 0; }
    void SetViewPanelFiducials(int) override {}
    int LocateAllFiducialsOnly(int) override { return 0; }
    int LocalFidPanels() override { return 0; }
    void PanelFiducialOffset(int* x, int* y) override { *x = *y = 0; }
};

} // namespace

ScanFiducialsLink& scan_fiducials()
{
    if (ScanFiducialsLink* installed = fiducialSlot.Find())
        return *installed;
    static NoFiducialLocation older;
    return older;
}

LinkInstallation<ScanFiducialsLink> install_scan_fiducials(ScanFiducialsLink& link)
{
    return fiducialSlot.Install(link);
}
