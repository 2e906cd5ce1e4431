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

using guitest::MachinePoint;
using guitest::StagePosition;

// Types the key and returns how far the table moved once it stands still.
MachinePoint Moved(guitest::KeyPreview& preview, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    const MachinePoint before = StagePosition();
    QTest::keyClick(&preview, key, modifiers);
    MachinePoint now = StagePosition();
    // The table settles: two equal readings a little apart.
    for (int i = 0; i < 50; ++i)
    {
        QTest::qWait(100);
        const MachinePoint next = StagePosition();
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
    const MachinePoint west = Moved(preview, Qt::Key_2, Qt::KeypadModifier | Qt::ControlModifier);
    ASSERT_FALSE(west == MachinePoint{}) << "Ctrl+keypad 2 did not move the stage";
    Moved(preview, Qt::Key_2, Qt::KeypadModifier | Qt::ControlModifier);
    Moved(preview, Qt::Key_2, Qt::KeypadModifier | Qt::ControlModifier);

    const MachinePoint medium = Moved(preview, Qt::Key_8, Qt::KeypadModifier);
    ASSERT_FALSE(medium == MachinePoint{}) << "keypad 8 did not move the stage";
    // East is one axis of the table.
    EXPECT_TRUE(medium.x == 0 || medium.y == 0) << medium.x << "," << medium.y;
    EXPECT_EQ(west.x * medium.x + west.y * medium.y < 0, true) << "east is against west";

    const MachinePoint large = Moved(preview, Qt::Key_8, Qt::KeypadModifier | Qt::ControlModifier);
    EXPECT_EQ(large.x, 10 * medium.x);
    EXPECT_EQ(large.y, 10 * medium.y);
    const MachinePoint up = Moved(preview, Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ(up, large);
    EXPECT_FALSE(preview.swallowed);

    // The colour tool's window keeps the stage still.
    auto* colour = new Form("frmColour");
    colour->Tag = QStringLiteral("2");
    colour->Load();
    const MachinePoint before = StagePosition();
    QTest::keyClick(&preview, Qt::Key_8, Qt::KeypadModifier);
    QTest::keyClick(&preview, Qt::Key_Up);
    QTest::keyClick(&preview, Qt::Key_Left);
    QTest::qWait(500);
    EXPECT_EQ(StagePosition(), before);
    colour->Unload(UnloadMode::Code);
}
