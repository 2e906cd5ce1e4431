// A board the operator sends to rework has the table go to its first
// fiducial: the control code's service as the engine program answers it.

#include "engine/frame/links/ControlLinks.h"
#include "engine/inspection/legacy/board/links/ScanFiducialsLink.h"

#include "support/engine/InstalledEngineLinks.h"

#include <gtest/gtest.h>

namespace
{

struct CountingFiducials final : ScanFiducialsLink
{
    int firstFiducialMoves = 0;
    double Halvaro2Fids() override { return 1000.0; }
    int GotoFid(int) override { return -1; }
    void GotoFirstFiducial() override { ++firstFiducialMoves; }
    void SetFiducialPanelOffset(int) override {}
    void SetFiducialAttemptCount(int) override {}
    void CorrectViewFiducial(int, int*, int*) override {}
    void SetViewPanelFiducials(int) override {}
    int LocateAllFiducialsOnly(int) override { return 0; }
    int LocalFidPanels() override { return 0; }
    void PanelFiducialOffset(int*, int*) override {}
};

} // namespace

TEST(ReworkFirstFiducial, TheControlServicesMoveToTheBoardsFirstFiducial)
{
    kyv::testing::InstalledEngineLinks links;
    CountingFiducials fiducials;
    const LinkInstallation<ScanFiducialsLink> installed = install_scan_fiducials(fiducials);
    control_services_link().GotoFirstFiducial();
    EXPECT_EQ(fiducials.firstFiducialMoves, 1);
}
