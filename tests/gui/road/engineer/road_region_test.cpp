// The draggable region on the simulated machine: a region on a picture that
// shows the engine's display surface, dragged with the mouse from the
// image's centre 100 pixels right and 50 down. The engine's machine point
// for the centre is the stage's position; the corner's lies 100 and 50
// display pixels away at the profile's scales (Y counted upwards). A drag
// into the right edge band jogs the view by one medium step and the
// region's fixed corner follows the board. The picture with the region is
// grabbed and the region's green outline found at its four corners.

#include "RoadFixture.h"

#include "engine/paste/calibration/scales/ScalesFileText.h"
#include "gui/dialogs/region/CRegion.h"
#include "gui/runtime/display/DisplayBinding.h"
#include "gui/runtime/engine/EngineSession.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/general/Vistrel.h"

#include <QImage>
#include <QTest>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

using guitest::MachinePoint;
using guitest::StagePosition;

MachinePoint RealPoint(int x, int y)
{
    std::int32_t realX = 0;
    std::int32_t realY = 0;
    EXPECT_GE(EngineSession::Current()->Interfaces().database->GetRealPoint(x, y, &realX, &realY),
              0);
    return {realX, realY};
}

// The profile's scales file: microns a pixel across and down.
std::pair<double, double> ProfileScales()
{
    const char* installation = std::getenv("KYV_INSTALLATION");
    std::ifstream file(std::string(installation ? installation : "") + "/data/scale.wqn",
                       std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    const std::string content = text.str();
    EXPECT_FALSE(content.empty()) << "no scales file in the profile";
    ScalesFileValues values;
    for (std::string_view record : SplitScalesRecords(content))
        ApplyScalesRecord(record, values);
    return {static_cast<double>(values.x.unit) / values.x.pixel,
            static_cast<double>(values.y.unit) / values.y.pixel};
}

bool IsGreen(QRgb pixel)
{
    return qGreen(pixel) > 200 && qRed(pixel) < 60 && qBlue(pixel) < 60;
}

} // namespace

TEST_F(Road, RegionOnTheDisplayGivesMachinePoints)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    ASSERT_TRUE(WaitUntil([] { return systemState == kyvWaitingForBoard; }, 60000))
        << "the machine does not wait for a board: " << systemState;
    ASSERT_NE(theDisplayWindow, nullptr);
    // The view port the hidden engine window bound.
    const int viewWidth = GetViewPortWidth();
    const int viewHeight = GetViewPortHeight();
    ASSERT_GT(viewWidth, 250);
    ASSERT_GT(viewHeight, 150);

    // The table away from its start, so that its position tells.
    const MachinePoint start = StagePosition();
    ASSERT_GE(EngineSession::Current()->Interfaces().stage->MoveToRealPoint(start.x - 20000,
                                                                            start.y + 10000),
              0);
    ASSERT_TRUE(WaitUntil(
        [&start]
        {
            const MachinePoint now = StagePosition();
            return std::abs(now.x - (start.x - 20000)) <= 1 &&
                   std::abs(now.y - (start.y + 10000)) <= 1;
        },
        30000))
        << "the table did not reach its place";

    auto* window = new Form("frmRegionRoad");
    window->Load();
    QWidget* picture = NewDisplayPicture("picRegion", window);
    picture->setGeometry(0, 0, viewWidth, viewHeight);
    window->resize(viewWidth, viewHeight);
    window->show();
    CRegion region;
    region.SetParent(picture);
    region.BeginDrag();

    const QPoint centre(viewWidth / 2, viewHeight / 2);
    const QPoint corner = centre + QPoint(100, 50);
    QTest::mousePress(picture, Qt::LeftButton, {}, centre);
    guitest::MoveHeld(*picture, centre + QPoint(40, 20));
    guitest::MoveHeld(*picture, corner);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, corner);
    EXPECT_EQ(region.Left(), centre.x());
    EXPECT_EQ(region.Right(), corner.x() + 1);

    const MachinePoint stage = StagePosition();
    const MachinePoint atCentre = RealPoint(centre.x(), centre.y());
    EXPECT_EQ(atCentre.x, stage.x);
    EXPECT_EQ(atCentre.y, stage.y);
    // The label's machine point of the moving corner.
    const MachinePoint atCorner = RealPoint(corner.x(), corner.y());
    EXPECT_EQ(region.LocationText(),
              QStringLiteral(" X = %1   Y = %2 ").arg(atCorner.x).arg(atCorner.y));
    const auto [micronsX, micronsY] = ProfileScales();
    const double reduction = static_cast<double>(theDisplayWindow->Width()) / viewWidth;
    EXPECT_NEAR(atCorner.x - atCentre.x, 100 * micronsX * reduction, micronsX * reduction);
    EXPECT_NEAR(atCorner.y - atCentre.y, -50 * micronsY * reduction, micronsY * reduction);

    // The picture with the region over the engine's frame, as the screen
    // shows it (from the X screen under Xvfb): the outline at the four corners.
    QTest::qWait(200);
    const QImage shown = guitest::Grabbed(*picture);
    ASSERT_FALSE(shown.isNull());
    for (const QPoint& at :
         {QPoint(region.Left(), region.Top()), QPoint(region.Right() - 1, region.Top()),
          QPoint(region.Left(), region.Bottom() - 1),
          QPoint(region.Right() - 1, region.Bottom() - 1)})
        EXPECT_TRUE(IsGreen(shown.pixel(at))) << at.x() << "," << at.y();

    // A new region dragged into the right edge band: the view moves (never
    // the table, while dragging) and the fixed corner stays on the board
    // point it was pressed on.
    const MachinePoint before = StagePosition();
    const MachinePoint centreBefore = RealPoint(centre.x(), centre.y());
    const QPoint press(centre.x() - 200, centre.y());
    const MachinePoint pressed = RealPoint(press.x(), press.y());
    const QPoint edge(viewWidth - 10, centre.y());
    QTest::mousePress(picture, Qt::LeftButton, {}, press);
    guitest::MoveHeld(*picture, edge);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, edge);
    const MachinePoint after = StagePosition();
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    const MachinePoint centreAfter = RealPoint(centre.x(), centre.y());
    EXPECT_FALSE(centreAfter.x == centreBefore.x && centreAfter.y == centreBefore.y)
        << "the view did not move";
    // The moving corner is right of the fixed one; the fixed one is the top
    // when above the moving corner, else the bottom (or level with it).
    const int fixedX = static_cast<int>(region.Left());
    const int fixedY = region.Top() < edge.y() ? static_cast<int>(region.Top())
                       : region.Height() > 1   ? static_cast<int>(region.Bottom())
                                               : edge.y();
    const MachinePoint fixed = RealPoint(fixedX, fixedY);
    EXPECT_NEAR(fixed.x, pressed.x, micronsX * reduction);
    EXPECT_NEAR(fixed.y, pressed.y, micronsY * reduction);
    window->Unload();
}
