// The stage object's CAD-verification steps and its move to a point of the
// display image (the display's zoom at a point), and the view object's
// navigation over a small view table, through the engine object on the
// dummy table.

#include "support/engine/InProcessEngine.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/cominterfaces/display/CIDisplay.h"
#include "engine/cominterfaces/stage/DisplayToTable.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/paste/calibration/PasteScales.h"
#include "engine/program/board/BoardEditsForOperator.h"
#include "engine/program/startup/InterfaceServicesForEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{

using kyv::cominterfaces::DisplayStepToTable;
using kyv::cominterfaces::TablePoint;

class StageAndView : public ::testing::Test
{
protected:
    StageAndView()
    {
        TheControl()->SystemState().SetState(kStateWaitingForBoard, 0);
        engine_interface_services().view.ResetCadOverlay();
    }
    ~StageAndView() override
    {
        TheControl()->SystemState().SetState(kStateWaitingForBoard, 0);
        engine_interface_services().view.ResetCadOverlay();
    }

    static const CIDisplay* Display()
    {
        return dynamic_cast<const CIDisplay*>(
            TheControl()->GetInterface(kyv::comobject::IDisplayOperations::kPlace));
    }

    static std::array<int, 2> Table()
    {
        std::array<int, 2> at{};
        xy_location(&at[0], &at[1]);
        return at;
    }

    kyv::testing::InProcessEngine engine_;
    CComKT4& object_ = engine_.Object();
};

// Four views, the third an inserted panel-fiducial view; no rows.
class FourViews
{
public:
    FourViews() : oldTable_(view_table), oldCount_(c_view)
    {
        views_[0] = {1000, 1000, -1, 0, 0};
        views_[1] = {5000, 1000, -1, 0, 0};
        views_[2] = {9000, 1000, 1, 0, 0};
        views_[3] = {13000, 1000, -1, 0, 0};
        view_table = views_.data();
        c_view = static_cast<int>(views_.size());
        scan_context().road.navigationView = 0;
    }
    ~FourViews()
    {
        view_table = oldTable_;
        c_view = oldCount_;
        scan_context().road.navigationView = 0;
    }

private:
    std::array<ViewRecord, 4> views_{};
    ViewRecord* oldTable_;
    int oldCount_;
};

TEST_F(StageAndView, StepsDuringACadVerificationShiftTheOverlayNotTheTable)
{
    ASSERT_EQ(object_.MoveToRealPoint(40000, 30000), S_OK);
    ASSERT_EQ(object_.CADVerification2D(3), S_OK);
    int xMove = 0, yMove = 0;
    ASSERT_EQ(object_.Move(kyvE, kyvMedium, kyvAlwaysMoveStage, &xMove, &yMove), S_OK);
    ASSERT_EQ(object_.Move(kyvS, kyvSmall, kyvAlwaysMoveStage, &xMove, &yMove), S_OK);
    EXPECT_EQ(Table(), (std::array<int, 2>{40000, 30000}));
    EXPECT_EQ(engine_interface_services().view.CadOverlay().dx, 100);
    EXPECT_EQ(engine_interface_services().view.CadOverlay().dy, 10);
    EXPECT_EQ(xMove, 0);
    EXPECT_EQ(yMove, 10);
    // The layout boxes are drawn shifted by the steps as table microns:
    // east is +x, south is -y.
    const CIDisplay* display = Display();
    ASSERT_NE(display, nullptr);
    const TablePoint shift = display->CadOverlayShift();
    const TablePoint expected = DisplayStepToTable(100, 10, older_paste_scales());
    EXPECT_EQ(shift.x, expected.x);
    EXPECT_EQ(shift.y, expected.y);
    EXPECT_GT(shift.x, 0);
    EXPECT_LT(shift.y, 0);

    // The verification over, the steps move the table again and the layout
    // is drawn unshifted.
    ASSERT_EQ(object_.CADVerification2D(0), S_OK);
    ASSERT_EQ(object_.Move(kyvE, kyvMedium, kyvAlwaysMoveStage, &xMove, &yMove), S_OK);
    EXPECT_NE(Table()[0], 40000);
    EXPECT_EQ(engine_interface_services().view.CadOverlay().dx, 100);
    EXPECT_EQ(display->CadOverlayShift().x, 0);
    EXPECT_EQ(display->CadOverlayShift().y, 0);

    // A new verification starts from an unshifted overlay.
    ASSERT_EQ(object_.CADVerification2D(1), S_OK);
    EXPECT_EQ(engine_interface_services().view.CadOverlay().dx, 0);
    EXPECT_EQ(engine_interface_services().view.CadOverlay().dy, 0);
    ASSERT_EQ(object_.Move(kyvW, kyvSmall, kyvAlwaysMoveStage, &xMove, &yMove), S_OK);
    EXPECT_EQ(display->CadOverlayShift().x, DisplayStepToTable(-10, 0, older_paste_scales()).x);
    ASSERT_EQ(object_.CADVerification2D(0), S_OK);
}

TEST_F(StageAndView, ZoomAtAPointOffTheCentreMovesTheTableByItsOffset)
{
    BoardEditsForOperator edits;
    auto installed = install_operator_edits_link(edits);
    ASSERT_EQ(object_.MoveToRealPoint(40000, 30000), S_OK);
    ASSERT_EQ(object_.DisplayAllOfFrame(), S_OK);
    CBaseDisplay& display = *TheGlobalInfo()->GetDisplay();
    // At zoom 1 from the image origin a display point is an image point.
    ASSERT_EQ(object_.Zoom(kyvTimesOne), S_OK);
    const int x = display.Width() / 2 + 100;
    const int y = display.Height() / 2 - 50;
    ASSERT_EQ(object_.ZoomAtPoint(x, y, kyvTimesOne), S_OK);
    const PasteScales& scales = older_paste_scales();
    EXPECT_EQ(Table()[0], 40000 + static_cast<int>(std::lround(scales.PixelsToMicronsX(100))));
    // Up the image is up the table.
    EXPECT_EQ(Table()[1], 30000 + static_cast<int>(std::lround(scales.PixelsToMicronsY(50))));
}

TEST_F(StageAndView, ViewsStepOverPanelFiducialViewsAndWrap)
{
    FourViews views;
    int count = 0;
    ASSERT_EQ(object_.GetViewCount(&count), S_OK);
    EXPECT_EQ(count, 4);
    int view = -7;
    ASSERT_EQ(object_.GotoNextView(&view), S_OK);
    EXPECT_EQ(view, 1);
    ASSERT_EQ(object_.GotoNextView(&view), S_OK);
    EXPECT_EQ(view, 3); // view 2 is a panel's fiducial view
    ASSERT_EQ(object_.GotoNextView(&view), S_OK);
    EXPECT_EQ(view, 0); // past the last view
    ASSERT_EQ(object_.GotoPreviousView(&view), S_OK);
    EXPECT_EQ(view, 3);

    // The number passed in is not read: the current view comes back.
    view = 7;
    ASSERT_EQ(object_.GotoView(&view), S_OK);
    EXPECT_EQ(view, 3);
    ASSERT_EQ(object_.GetCurrentView(&view), S_OK);
    EXPECT_EQ(view, 3);

    // In an emergency stop nothing moves and the number stays.
    TheControl()->SystemState().SetState(kStateEmergencyStop, 0);
    view = 7;
    ASSERT_EQ(object_.GotoView(&view), S_OK);
    EXPECT_EQ(view, 7);
    ASSERT_EQ(object_.GotoNextView(&view), S_OK);
    ASSERT_EQ(object_.GetCurrentView(&view), S_OK);
    EXPECT_EQ(view, 3);
}

TEST_F(StageAndView, ViewsWithoutABoardAndMaximumViewsBelowOne)
{
    int count = -1;
    ASSERT_EQ(object_.GetViewCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    int view = -1;
    ASSERT_EQ(object_.GotoNextView(&view), S_OK);
    EXPECT_EQ(view, 0);
    ASSERT_EQ(object_.SetMaxNumberOfViews(0), S_OK); // ignored, no console question
    VARIANT_BOOL has = VARIANT_TRUE;
    ASSERT_EQ(object_.Has2dViewInformation(&has), S_OK);
    EXPECT_EQ(has, VARIANT_FALSE);
}

} // namespace
