// The shared keys on the simulated machine: keys typed into the engineer
// window's key preview (that window is a later feature's; its preview hands
// every key to General.ProcessKeyDown) move the simulated stage, read back
// through IStage::GetXYCoordinates. Keypad 8 moves east by the medium step,
// Ctrl+keypad 8 and the up arrow by the large step (ten medium steps); with
// the colour tool's window (Tag 2) loaded no key moves the stage.

#include "KeyPreview.h"
#include "RoadFixture.h"

#include "gui/runtime/engine/EngineSession.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"

#include <QTest>

#include <cstdlib>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

struct TablePoint
{
    int x = 0;
    int y = 0;
    bool operator==(const TablePoint&) const = default;
};

TablePoint TablePosition()
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t logicalX = 0;
    std::int32_t logicalY = 0;
    EXPECT_GE(EngineSession::Current()->Interfaces().stage->GetXYCoordinates(&x, &y, &logicalX,
                                                                             &logicalY),
              0);
    return {x, y};
}

// Types the key and returns how far the table moved once it stands still.
TablePoint Moved(guitest::KeyPreview& preview, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    const TablePoint before = TablePosition();
    QTest::keyClick(&preview, key, modifiers);
    TablePoint now = TablePosition();
    // The table settles: two equal readings a little apart.
    for (int i = 0; i < 50; ++i)
    {
        QTest::qWait(100);
        const TablePoint next = TablePosition();
        if (next == now && !(now == before))
            break;
        now = next;
    }
    return {now.x - before.x, now.y - before.y};
}

} // namespace

TEST_F(Road, KeysMoveTheSimulatedStage)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    ASSERT_TRUE(WaitUntil([] { return systemState == kyvWaitingForBoard; }, 60000))
        << "the machine does not wait for a board: " << systemState;
    ASSERT_TRUE(stageKeysActive);
    guitest::KeyPreview preview;
    preview.show();

    // Room to the east: the table starts near its travel's end there, so
    // three large steps west (Ctrl+keypad 2) first.
    const TablePoint west = Moved(preview, Qt::Key_2, Qt::KeypadModifier | Qt::ControlModifier);
    ASSERT_FALSE(west == TablePoint{}) << "Ctrl+keypad 2 did not move the stage";
    Moved(preview, Qt::Key_2, Qt::KeypadModifier | Qt::ControlModifier);
    Moved(preview, Qt::Key_2, Qt::KeypadModifier | Qt::ControlModifier);

    const TablePoint medium = Moved(preview, Qt::Key_8, Qt::KeypadModifier);
    ASSERT_FALSE(medium == TablePoint{}) << "keypad 8 did not move the stage";
    // East is one axis of the table.
    EXPECT_TRUE(medium.x == 0 || medium.y == 0) << medium.x << "," << medium.y;
    EXPECT_EQ(west.x * medium.x + west.y * medium.y < 0, true) << "east is against west";

    const TablePoint large = Moved(preview, Qt::Key_8, Qt::KeypadModifier | Qt::ControlModifier);
    EXPECT_EQ(large.x, 10 * medium.x);
    EXPECT_EQ(large.y, 10 * medium.y);
    const TablePoint up = Moved(preview, Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ(up, large);
    EXPECT_FALSE(preview.swallowed);

    // The colour tool's window keeps the stage still.
    auto* colour = new Form("frmColour");
    colour->Tag = QStringLiteral("2");
    colour->Load();
    const TablePoint before = TablePosition();
    QTest::keyClick(&preview, Qt::Key_8, Qt::KeypadModifier);
    QTest::keyClick(&preview, Qt::Key_Up);
    QTest::keyClick(&preview, Qt::Key_Left);
    QTest::qWait(500);
    EXPECT_EQ(TablePosition(), before);
    colour->Unload(UnloadMode::Code);
}
