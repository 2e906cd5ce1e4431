// The operator's Cycle Time on the simulated line: two boards arrive, are
// carried in, inspected and carried out, and the screen shows how long the
// rail was busy with the last of them, as the PLC's "Rail 1 Busy" gives it.

#include "RoadFixture.h"

#include "gui/operator/windows/frmOperator.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/windows/frmTaskchooser.h"

#include <QElapsedTimer>
#include <QRegularExpression>

using namespace gui;
using Road = guitest::RoadFixture;
using guitest::kTwoBoardsGuardMs;
using guitest::LineLog;

namespace
{

// The line carries a board in and out in 1.5 s each, and the board waits
// for its inspection between: the rail is busy longer than that.
constexpr int kCarryingSeconds = 3;
// The PLC reports its inputs every half second: a time measured between two
// of its reports may be off by up to one second when truncated.
constexpr int kSamplingSeconds = 1;

// The seconds a caption "<n> secs" shows; -1 for anything else ("NA").
int Seconds(const QString& caption)
{
    const QRegularExpressionMatch number =
        QRegularExpression(QStringLiteral("^(\\d+) secs$")).match(caption);
    return number.hasMatch() ? number.captured(1).toInt() : -1;
}

} // namespace

TEST_F(Road, TheOperatorSeesTheCycleTimeOfTheLastBoardOnTheLine)
{
    QElapsedTimer run;
    run.start();
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    frmTaskchooser* chooser = LoadedInstance<frmTaskchooser>();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(chooser->cmdGotoOperatorLevel->isEnabled());
    frmOperator* screen = guitest::EnterOperatorLevel(*chooser);
    ASSERT_NE(screen, nullptr);

    // The second board gone downstream, and its cycle shown.
    ASSERT_TRUE(WaitUntil(
        [screen]
        {
            return QRegularExpression(QStringLiteral("board 2 \\S+ left"))
                       .match(LineLog())
                       .hasMatch() &&
                   Seconds(screen->CycleTime->Caption()) >= 0;
        },
        kTwoBoardsGuardMs))
        << "cycle time " << screen->CycleTime->Caption().toStdString() << "\n"
        << LineLog().toStdString();
    const int cycle = Seconds(screen->CycleTime->Caption());
    const int inspection = Seconds(screen->InspectionTime->Caption());
    EXPECT_GE(cycle, kCarryingSeconds);
    EXPECT_LE(cycle, run.elapsed() / 1000 + 1);
    EXPECT_GE(inspection, 0) << screen->InspectionTime->Caption().toStdString();
    // The inspection is part of the rail's busy time.
    EXPECT_LE(inspection, cycle + kSamplingSeconds);
}
