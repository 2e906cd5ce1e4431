#pragma once
// The fiducial steps the board entry and the view scan take: locating the
// board's (or a panel's) fiducials, the table moves to them, the panel and
// view corrections. The scan asks scan_fiducials(): the installed steps
// (tests plant their own), else the fiducial location of the older code on
// the scan context's fiducial state.

#include "engine/frame/links/LinkSlot.h"

struct ScanFiducialsLink
{
    virtual ~ScanFiducialsLink() = default;
    // -1.0 failure, 1000.0 location not needed, else the last score.
    virtual double Halvaro2Fids() = 0;
    // The fiducial number moved to, or -1.
    virtual int GotoFid(int n) = 0;
    virtual void GotoFirstFiducial() = 0;
    // -1: the whole board.
    virtual void SetFiducialPanelOffset(int panel) = 0;
    virtual void SetFiducialAttemptCount(int count) = 0;
    // The view's fiducial correction (microns).
    virtual void CorrectViewFiducial(int view, int* cx, int* cy) = 0;
    virtual void SetViewPanelFiducials(int view) = 0;
    // 0 on failure, else 1 + the panel-fiducial views located.
    virtual int LocateAllFiducialsOnly(int firstDoneAlready) = 0;
    // The number of local-fiducial panels (0: none).
    virtual int LocalFidPanels() = 0;
    // The panel fiducial offset kept by the location (microns).
    virtual void PanelFiducialOffset(int* x, int* y) = 0;
};

ScanFiducialsLink& scan_fiducials();
LinkInstallation<ScanFiducialsLink> install_scan_fiducials(ScanFiducialsLink& link);
