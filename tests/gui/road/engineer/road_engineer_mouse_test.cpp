// The engineering window's main display under the mouse on the simulated
// machine. In the board graphic a left press on a planted defect's deposit
// makes it the engine's current location and takes the table to its view,
// where the camera shows the location's point of the placement file;
// in the camera view a right press on bare board opens the bare-board menu,
// whose "Fiducial 2" has the engine teach fiducial 2 at the pressed point,
// to which the table moves and the engine's move to fiducial 2 returns.
// A rubber band dragged over the camera view is found on the screen (the X
// screen under Xvfb) by its green outline at the dragged corners.

#include "RoadEngineer.h"
#include "RoadFixture.h"

#include "gui/dialogs/drawbox/DrawBox.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/engine/EngineSession.h"
#include "gui/runtime/engine/EngineText.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/services/scripted/ScriptedAnswers.h"

#include <QTest>

#include <cstdlib>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

using guitest::MachinePoint;
using guitest::Origin;
using guitest::Placed;
using guitest::RealPoint;
using guitest::SettledTable;
using guitest::StagePosition;

constexpr int kSettledWithin = 2; // microns between two readings of a table at rest

bool Near(MachinePoint a, MachinePoint b, int within)
{
    return std::abs(a.x - b.x) <= within && std::abs(a.y - b.y) <= within;
}

IDatabase& Database()
{
    return *EngineSession::Current()->Interfaces().database;
}

// The points of the board graphic (every few pixels) whose nearest location
// is the one given, as the engine looks it up without moving.
std::vector<QPoint> PointsOfLocation(const QString& location, int width, int height)
{
    std::vector<QPoint> points;
    IStage& stage = *EngineSession::Current()->Interfaces().stage;
    for (int y = 4; y < height; y += 6)
        for (int x = 4; x < width; x += 6)
        {
            kyv::com::Bstr found = ToEngineText(QStringLiteral("LocationOnly"));
            if (stage.GetLocationOnBoardGraphic(x, y, &found) >= 0 &&
                FromEngineText(found) == location)
                points.emplace_back(x, y);
        }
    return points;
}

// The point of the cell nearest its centre of mass: on the deposit itself.
QPoint Middle(const std::vector<QPoint>& points)
{
    double sumX = 0;
    double sumY = 0;
    for (QPoint p : points)
    {
        sumX += p.x();
        sumY += p.y();
    }
    const QPointF centre(sumX / points.size(), sumY / points.size());
    return *std::min_element(points.begin(), points.end(),
                             [&centre](QPoint a, QPoint b)
                             { return QLineF(centre, a).length() < QLineF(centre, b).length(); });
}

// Green (the band's outline) at the point or next to it.
bool GreenNear(const QImage& image, QPoint at)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const QPoint p = at + QPoint(dx, dy);
            if (!image.rect().contains(p))
                continue;
            const QRgb pixel = image.pixel(p);
            if (qGreen(pixel) > 200 && qRed(pixel) < 60 && qBlue(pixel) < 60)
                return true;
        }
    return false;
}

} // namespace

TEST_F(Road, EngineerMouseChoosesLocationsAndTeachesFiducials)
{
    // Fiducial marks give the board two board fiducials of its own, so the
    // engine has a fiducial 2 to teach (a board of panel fiducials only has one).
    SynthesiseBoard({QStringLiteral("--fiducial-marks")});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    ASSERT_TRUE(WaitUntil([] { return systemState == kyvWaitingForBoard; }, 60000))
        << "the machine does not wait for a board: " << systemState;
    ScriptedPopupMenus popups;
    ServiceSet scripted;
    scripted.popups = &popups;
    InstallServices(scripted);

    guitest::EngineerOnDisplay engineer = guitest::ShowEngineerOnDisplay();
    frmEngineer* window = engineer.window;
    const int viewWidth = engineer.viewWidth;
    const int viewHeight = engineer.viewHeight;
    ASSERT_GT(viewWidth, 300);
    ASSERT_GT(viewHeight, 200);
    QWidget& picture = *window->picMainDisplay_;

    // The board graphic: a left press on a planted defect's deposit.
    window->SetViewMode(1, false);
    QTest::qWait(300);
    QString defect;
    for (const auto& [location, kind] : truth)
        if (kind != QLatin1String("clean"))
        {
            defect = location;
            break;
        }
    ASSERT_FALSE(defect.isEmpty()) << "the board has no planted defect";
    const std::vector<QPoint> cell = PointsOfLocation(defect, viewWidth, viewHeight);
    ASSERT_FALSE(cell.empty()) << defect.toStdString() << " is nowhere on the board graphic";
    const QPoint onDeposit = Middle(cell);
    QTest::mousePress(&picture, Qt::LeftButton, {}, onDeposit);
    QTest::mouseRelease(&picture, Qt::LeftButton, {}, onDeposit);
    const MachinePoint atLocation = SettledTable();
    // The location's point of the placement file, on the table, lies in the
    // camera's field there.
    const std::optional<MachinePoint> origin = Origin();
    const std::optional<MachinePoint> placed = Placed(defect);
    ASSERT_TRUE(origin && placed) << "no home or placement of " << defect.toStdString();
    const MachinePoint location{origin->x + placed->x, origin->y + placed->y};
    const MachinePoint corner1 = RealPoint(QPoint(0, 0));
    const MachinePoint corner2 = RealPoint(QPoint(viewWidth - 1, viewHeight - 1));
    EXPECT_TRUE(std::min(corner1.x, corner2.x) <= location.x &&
                location.x <= std::max(corner1.x, corner2.x) &&
                std::min(corner1.y, corner2.y) <= location.y &&
                location.y <= std::max(corner1.y, corner2.y))
        << defect.toStdString() << " at " << location.x << "," << location.y << " outside "
        << corner1.x << "," << corner1.y << " - " << corner2.x << "," << corner2.y;
    kyv::com::Bstr name, partNumber, shape, type, feeder;
    ASSERT_GE(Database().GetCurrentData(&name, &partNumber, &shape, &type, &feeder), 0);
    EXPECT_EQ(FromEngineText(name), defect);
    EXPECT_EQ(displayViewMode, 16);
    // The table stands where the engine's own jog to the location puts it.
    IStage& stage = *EngineSession::Current()->Interfaces().stage;
    ASSERT_GE(stage.MoveToRealPoint(atLocation.x - 5000, atLocation.y + 4000), 0);
    EXPECT_FALSE(Near(SettledTable(), atLocation, kSettledWithin));
    ASSERT_GE(Database().JogToComponent(ToEngineText(defect), kyvLocation), 0);
    EXPECT_TRUE(Near(SettledTable(), atLocation, kSettledWithin))
        << "the press left the table at " << atLocation.x << "," << atLocation.y;

    // The camera view: a right press on bare board, "Fiducial 2" chosen.
    window->SetViewMode(0, false);
    QTest::qWait(300);
    const std::optional<QPoint> bare = guitest::BareBoardPoint(viewWidth, viewHeight);
    ASSERT_TRUE(bare.has_value()) << "no bare board in the camera view";
    const MachinePoint pressed = RealPoint(*bare);
    IFiducial& fiducials = *EngineSession::Current()->Interfaces().fiducial;
    // Before the teaching fiducial 2 lies elsewhere, so the read-back below
    // can only find the pressed point if the engine took it.
    ASSERT_GE(fiducials.GotoFiducial(2), 0);
    EXPECT_FALSE(Near(SettledTable(), pressed, kSettledWithin));
    ASSERT_GE(Database().JogToComponent(ToEngineText(defect), kyvLocation), 0);
    ASSERT_TRUE(Near(SettledTable(), atLocation, kSettledWithin));
    popups.Choose(QStringLiteral("ID_SetFiducial2"));
    QTest::mousePress(&picture, Qt::RightButton, {}, *bare);
    QTest::mouseRelease(&picture, Qt::RightButton, {}, *bare);
    ASSERT_FALSE(popups.ShownMenus().empty());
    EXPECT_EQ(popups.ShownMenus().back().menuId, QStringLiteral("ID_OnBareBoard"));
    // Teaching moves the table to the pressed point's machine point and
    // makes it fiducial 2: away from it, the engine's move to fiducial 2
    // comes back there.
    EXPECT_TRUE(Near(SettledTable(), pressed, kSettledWithin));
    ASSERT_GE(stage.MoveToRealPoint(pressed.x - 5000, pressed.y + 4000), 0);
    EXPECT_FALSE(Near(SettledTable(), pressed, kSettledWithin));
    ASSERT_GE(fiducials.GotoFiducial(2), 0);
    const MachinePoint fiducial2 = SettledTable();
    EXPECT_TRUE(Near(fiducial2, pressed, kSettledWithin))
        << "fiducial 2 at " << fiducial2.x << "," << fiducial2.y << ", pressed " << pressed.x << ","
        << pressed.y;

    // A rubber band over the camera view while a band user is loaded.
    auto* bandUser = new Form("frmBandUser");
    bandUser->Tag = QStringLiteral("1");
    bandUser->Load();
    const QPoint from(viewWidth / 2 - 80, viewHeight / 2 - 50);
    const QPoint to(viewWidth / 2 + 60, viewHeight / 2 + 40);
    QTest::mousePress(&picture, Qt::LeftButton, {}, from);
    guitest::MoveHeld(picture, from + QPoint(30, 20));
    guitest::MoveHeld(picture, to);
    QTest::mouseRelease(&picture, Qt::LeftButton, {}, to);
    ASSERT_TRUE(window->drawBoundingBox->Visible());
    QTest::qWait(200);
    const QImage shown = guitest::Grabbed(picture);
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(guitest::NotBlank(shown));
    const DrawBox& band = *window->drawBoundingBox;
    EXPECT_EQ(QPoint(band.Left, band.Top), from);
    EXPECT_EQ(QPoint(band.Right, band.bot), to);
    for (QPoint corner : {from, to, QPoint(to.x(), from.y()), QPoint(from.x(), to.y())})
        EXPECT_TRUE(GreenNear(shown, corner)) << corner.x() << "," << corner.y();
    guitest::SaveGrab(picture, QStringLiteral("engineer-mouse-band"));
    bandUser->Unload(UnloadMode::Code);
    window->Unload();
}
