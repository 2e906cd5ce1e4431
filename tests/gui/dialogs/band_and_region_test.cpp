// The rubber-band box and the draggable region, dragged with QTest on an
// offscreen picture: the band's normalised rectangle and its anchor while
// the view scrolls; the region's corners, clamping, click and cancel, the
// shape rules kept from the window runtime, and the label's coordinates from
// the engine.

#include "GuiTest.h"

#include "gui/dialogs/drawbox/DrawBox.h"
#include "gui/dialogs/links/TableJog.h"
#include "gui/dialogs/region/CRegion.h"
#include "gui/runtime/controls/ShapeControl.h"
#include "gui/runtime/forms/Form.h"

#include "Veskor/VeskorTypes.h"

#include <QLabel>
#include <QTest>

using namespace gui;
using guitest::GuiTest;
using guitest::OutI4;

namespace
{

class BandAndRegion : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        picture->setObjectName(QStringLiteral("picDisplay"));
        picture->setGeometry(0, 0, 640, 480);
        window.resize(700, 500);
        window.show();
    }
    // A left-button drag on the picture: press, moves, release.
    void Drag(QPoint from, std::initializer_list<QPoint> through, QPoint to)
    {
        QTest::mousePress(picture, Qt::LeftButton, {}, from);
        for (const QPoint& at : through)
            MoveHeld(at);
        MoveHeld(to);
        QTest::mouseRelease(picture, Qt::LeftButton, {}, to);
    }
    // QTest's moves carry no button: a move with the left button held.
    void MoveHeld(QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, at, picture->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(picture, &move);
        guitest::ProcessEvents();
    }
    ShapeControl* Shape(const QString& name) const
    {
        return dynamic_cast<ShapeControl*>(window.findChild<QWidget*>(name));
    }
    // The band: the one shape whose name starts "shapeDrawBox".
    ShapeControl* Band() const
    {
        for (QWidget* child : window.findChildren<QWidget*>())
            if (child->objectName().startsWith(QStringLiteral("shapeDrawBox")))
                return dynamic_cast<ShapeControl*>(child);
        return nullptr;
    }

    Form window{"frmTest"};
    QWidget* picture = new QWidget(&window);
};

struct RegionGeometry
{
    float left, top, width, height;
    bool operator==(const RegionGeometry&) const = default;
};

RegionGeometry GeometryOf(const CRegion& region)
{
    return {region.Left(), region.Top(), region.Width(), region.Height()};
}

void PrintTo(const RegionGeometry& g, std::ostream* out)
{
    *out << g.left << "," << g.top << " " << g.width << "x" << g.height;
}

// Answers each jog with a fixed shift, as the engine's view scroll would.
class FixedJog final : public TableJogLink
{
public:
    ViewShift JogXYTable(int x, int /*y*/) override
    {
        ++jogs;
        return x > 590 ? shift : ViewShift{};
    }
    ViewShift shift{10, 0, kyvS};
    int jogs = 0;
};

TEST_F(BandAndRegion, BandKeepsTheNormalisedRectangle)
{
    DrawBox box;
    box.CreateBand(*picture, window);
    ShapeControl* band = Band();
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(box.Colour(), 0xFF00);

    box.StartDraw(100, 80);
    box.StartDraw(1, 1); // a second start during the drag changes nothing
    box.Draw(40, 20, 0, 0, kyvE);
    EXPECT_EQ(band->geometry(), QRect(40, 20, 60, 60));
    EXPECT_TRUE(box.Visible());
    box.Draw(98, 79, 0, 0, kyvE); // 3 or less across: the band stays
    EXPECT_EQ(band->geometry(), QRect(40, 20, 60, 60));
    box.StopDraw(40, 20);
    EXPECT_EQ((std::array{box.Left, box.Top, box.Right, box.bot, box.Width, box.Height}),
              (std::array<std::int16_t, 6>{40, 20, 100, 80, 60, 60}));

    // A release within 2 units keeps the previous band's results.
    box.StartDraw(300, 300);
    box.StopDraw(302, 298);
    EXPECT_EQ(box.Width, 60);
    EXPECT_EQ(box.Left, 40);
    box.StopDraw(500, 500); // idle: nothing
    EXPECT_EQ(box.Width, 60);
    box.StartDraw(300, 300);
    box.StopDraw(303, 300);
    EXPECT_EQ(box.Width, 3);
    EXPECT_EQ(box.Height, 0);
}

TEST_F(BandAndRegion, BandStartFollowsTheView)
{
    DrawBox box;
    box.CreateBand(*picture, window);
    box.StartDraw(100, 100);
    // East is the screen's x: a move reported with kyvE shifts only the
    // start's X, one with kyvS only its Y.
    box.Draw(200, 200, 12, 5, kyvE);
    EXPECT_EQ(box.startX, 88);
    EXPECT_EQ(box.startY, 100);
    box.Draw(200, 200, 12, 5, kyvS);
    EXPECT_EQ(box.startX, 88);
    EXPECT_EQ(box.startY, 95);
    // A diagonal move shifts both.
    box.Draw(200, 200, 12, 5, kyvSE);
    EXPECT_EQ(box.startX, 76);
    EXPECT_EQ(box.startY, 90);
    box.StopDraw(200, 200);
    EXPECT_EQ(box.Left, 76);
    EXPECT_EQ(box.Top, 90);

    // A circle centred on the start through the pointer.
    box.SetShape(3);
    box.StartDraw(100, 100);
    box.Draw(130, 140, 0, 0, kyvE);
    EXPECT_EQ(Band()->geometry(), QRect(50, 50, 100, 100));
    box.StopDraw(130, 140);
    EXPECT_EQ(box.radius, 50);
}

TEST_F(BandAndRegion, RegionDrawnWithTheMouse)
{
    CRegion region;
    region.SetParent(picture);
    ASSERT_NE(Shape("picDisplay_shpRegion"), nullptr);
    ASSERT_NE(window.findChild<QLabel*>("picDisplay_lblRegion"), nullptr);
    region.BeginDrag();
    EXPECT_EQ(picture->property("MouseIcon").toInt(), 106);

    Drag({100, 100}, {{120, 110}}, {150, 130});
    EXPECT_EQ(GeometryOf(region), (RegionGeometry{100, 100, 51, 31}));
    Drag({400, 400}, {}, {350, 370});
    EXPECT_EQ(GeometryOf(region), (RegionGeometry{350, 370, 50, 30}));
    // Corners outside the area are placed on its edge pixels (a corner above
    // the anchor spans the plain difference).
    Drag({600, 10}, {}, {700, -5});
    EXPECT_EQ(GeometryOf(region), (RegionGeometry{600, 0, 40, 10}));
    region.SetRestrictToFOV(false);
    Drag({600, 50}, {}, {700, 80});
    EXPECT_EQ(region.Right(), 701);
    // A release 1 unit across leaves the drawing open.
    region.SetRestrictToFOV(true);
    Drag({100, 300}, {}, {101, 340});
    EXPECT_TRUE(region.Visible());
    int ends = 0;
    region.OnAfterRegionEnd([&ends] { ++ends; });
    Drag({100, 300}, {}, {102, 302});
    EXPECT_EQ(ends, 1);
    // Right and middle buttons are ignored.
    QTest::mousePress(picture, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseRelease(picture, Qt::RightButton, {}, QPoint(200, 200));
    EXPECT_EQ(ends, 1);
    // The label never shows.
    EXPECT_FALSE(window.findChild<QLabel*>("picDisplay_lblRegion")->isVisibleTo(picture));
}

TEST_F(BandAndRegion, CancelledStartSuppressesTheRegionAndItsClick)
{
    CRegion region;
    region.SetParent(picture);
    region.BeginDrag();
    region.MoveEx(100, 100, 20, 10);
    EXPECT_EQ(GeometryOf(region), (RegionGeometry{90, 95, 21, 11}));
    EXPECT_TRUE(region.Visible());
    int clicks = 0;
    int starts = 0;
    bool refuse = false;
    region.OnClick([&clicks] { ++clicks; });
    region.OnBeforeRegionStart([&](bool& cancel) { cancel = refuse; });
    region.OnAfterRegionStart([&starts] { ++starts; });
    // A click inside the shown region is a click.
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(starts, 0);
    // Refused: no region starts, the drag and its click do nothing.
    region.SetVisible(false);
    refuse = true;
    Drag({300, 300}, {{320, 320}}, {350, 350});
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(region.Visible());
    EXPECT_EQ(clicks, 1);
    refuse = false;
    Drag({300, 300}, {}, {350, 350});
    EXPECT_EQ(starts, 1);
}

TEST_F(BandAndRegion, PlacedByProgramWithTheRuntimeShapeRules)
{
    CRegion detached;
    detached.SetWidth(40);
    EXPECT_EQ(detached.Left(), 0);
    EXPECT_EQ(detached.Parent(), nullptr);

    CRegion region;
    region.SetParent(picture);
    region.MoveEx(100, 100, 20, 10); // 21 x 11
    region.SetLeft(10);
    region.SetTop(20);
    region.SetWidth(40);
    // Spanned from the anchor (10, 20) to (50, 31): the height grows by 1.
    EXPECT_EQ(GeometryOf(region), (RegionGeometry{10, 20, 41, 12}));
    region.Move(5, std::nullopt, 99.0f);
    EXPECT_EQ(GeometryOf(region), (RegionGeometry{5, 20, 41, 12}));

    // A second region on the same parent gets no shape.
    CRegion second;
    second.SetParent(picture);
    EXPECT_EQ(second.Parent(), nullptr);
    // Detaching removes the controls.
    region.SetParent(nullptr);
    EXPECT_EQ(Shape("picDisplay_shpRegion"), nullptr);
}

TEST_F(BandAndRegion, LabelCarriesTheEnginesPointAndTheEdgeJogs)
{
    TakeEngine();
    engine.Returns("IDatabase::GetRealPoint", {OutI4("nOutX", 1234), OutI4("nOutY", -56)});
    FixedJog jog;
    SeamInstallation installed = SeamOf<TableJogLink>().Install(jog);
    CRegion region;
    region.SetParent(picture);
    region.BeginDrag();
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(500, 100));
    MoveHeld({560, 150});
    EXPECT_EQ(region.LocationText(), " X = 1234   Y = -56 ");
    // In the edge band the view moves 10 right: the anchor follows the board.
    MoveHeld({600, 150});
    EXPECT_EQ(region.Left(), 490);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(600, 150));
    EXPECT_EQ(jog.jogs, 2);

    // Refused by the engine: the label shows 0.
    engine.Fails("IDatabase::GetRealPoint", E_NOTIMPL);
    region.SetWidth(30);
    EXPECT_EQ(region.LocationText(), " X = 0   Y = 0 ");
}

TEST_F(BandAndRegion, PiledUpMovesMakeOneEngineCallAPass)
{
    TakeEngine();
    CRegion region;
    region.SetParent(picture);
    region.BeginDrag();
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(100, 100));
    const int before = engine.CountOf("IDatabase::GetRealPoint");
    for (int i = 1; i <= 20; ++i)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(100 + i, 100 + i), QPointF(), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(picture, &move);
    }
    guitest::ProcessEvents();
    EXPECT_EQ(engine.CountOf("IDatabase::GetRealPoint") - before, 1);
    EXPECT_EQ(region.Right(), 121);
}

} // namespace
