// The operator screen's layout for the view ports the engine may report: the
// display keeps the view port's size beside the left column (bounded by the
// design's 1280 x 1024 screen), the status panel lies below both, and every
// control is inside the window and the control found under its centre, so
// none is covered.

#include "OperatorFixture.h"

#include "gui/operator/windows/frmOperator.h"
#include "gui/runtime/globals/Globals.h"
#include "platform/display/widget/DisplaySurfaceWidget.h"

using namespace gui;
using guitest::OperatorFixture;

namespace
{

using ScreenLayout = OperatorFixture;

struct ViewPort
{
    int width;
    int height;
};

// The control, or one inside it, is what a click at its centre reaches.
bool ReachedAtCentre(QWidget& window, QWidget& control)
{
    const QPoint centre = control.mapTo(&window, control.rect().center());
    for (QWidget* hit = window.childAt(centre); hit; hit = hit->parentWidget())
        if (hit == &control)
            return true;
    return false;
}

} // namespace

TEST_F(ScreenLayout, EveryControlStaysVisibleAndReachableBesideTheDisplay)
{
    // Not sized yet, the designed display, and the simulated machine's whole frame.
    for (const ViewPort port : {ViewPort{0, 0}, ViewPort{761, 577}, ViewPort{1280, 1024}})
    {
        SCOPED_TRACE(testing::Message() << port.width << " x " << port.height);
        viewPortWidth = port.width;
        viewPortHeight = port.height;
        frmOperator& screen = OpenScreen();
        QWidget& display = *screen.picMainDisplay;
        EXPECT_NE(dynamic_cast<kyv::display::DisplaySurfaceWidget*>(&display), nullptr)
            << "the display area is not the engine's display picture";
        // The window, its frame included, stays on the design's 1280 x 1024
        // screen: a view port larger than the room it leaves beside the
        // left column and above the status panel is shown in that room.
        const QRect frame = screen.frameGeometry();
        EXPECT_LE(frame.width(), 1280);
        EXPECT_LE(frame.height(), 1024);
        if (port.width > 0 && port.width < 1000)
        {
            EXPECT_EQ(display.size(), QSize(port.width, port.height));
        }
        else if (port.width > 0)
        {
            EXPECT_LT(display.width(), port.width);
            EXPECT_LT(display.height(), port.height);
            EXPECT_GT(frame.width(), 1270);
            EXPECT_GT(frame.height(), 1014);
        }

        const QRect window = screen.rect();
        EXPECT_TRUE(window.contains(display.geometry()));
        for (QWidget* column : {static_cast<QWidget*>(screen.SSPanel1),
                                static_cast<QWidget*>(screen.ReviewPanelResults),
                                static_cast<QWidget*>(screen.AOFReviewControlsPanel)})
        {
            EXPECT_FALSE(column->geometry().intersects(display.geometry()))
                << column->objectName().toStdString();
            EXPECT_FALSE(column->geometry().intersects(screen.pnlStatus->geometry()))
                << column->objectName().toStdString();
        }
        EXPECT_FALSE(display.geometry().intersects(screen.pnlStatus->geometry()));

        int checked = 0;
        for (QWidget* control : screen.findChildren<QWidget*>())
        {
            if (control == &display || !control->isVisibleTo(&screen) || control->width() < 2 ||
                control->height() < 2)
                continue;
            const std::string name = control->objectName().toStdString();
            const QRect placed(control->mapTo(&screen, QPoint(0, 0)), control->size());
            EXPECT_TRUE(window.contains(placed)) << name;
            EXPECT_TRUE(ReachedAtCentre(screen, *control)) << name;
            ++checked;
        }
        EXPECT_GT(checked, 100);
        screen.Unload();
    }
}
