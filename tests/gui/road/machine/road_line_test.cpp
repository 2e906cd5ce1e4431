// Boards arrive on the simulated machine's line, brought up as the README
// says by scripts/machine: two boards, the road board with every kind of
// defect planted and then the same board clean. The operator chooses
// "Inspect Boards?" and does nothing else: each board is carried in,
// inspected and passed on, the first failed with exactly the planted
// defects, the second good.

#include "RoadFixture.h"

#include "Veskor/VeskorEventBases.h"
#include "gui/operator/windows/frmOperator.h"
#include "gui/runtime/engine/EngineObject.h"
#include "gui/runtime/engine/EngineText.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/windows/frmTaskchooser.h"

#include <set>
#include <vector>

using namespace gui;
using Road = guitest::RoadFixture;
using guitest::kTwoBoardsGuardMs;
using guitest::LineLog;

namespace
{

// Beside the GUI, on an engine object of its own: the locations the engine
// failed, board by board (a board begins when the machine is in use).
class BoardRecorder final : public kyv::bus::forward::IEventSetSink
{
public:
    HRESULT EvStateChange(::SystemState state, ::Alarm) override
    {
        if (state == kyvMachineInUse && (boards.empty() || ended))
        {
            boards.emplace_back();
            ended = false;
        }
        else if (state == kyvWaitingForBoard && !boards.empty())
            ended = true;
        return S_OK;
    }
    HRESULT EvComponentFail(::Errors, const kyv::com::Bstr& location,
                            const kyv::com::Bstr&) override
    {
        if (!boards.empty())
            boards.back().insert(FromEngineText(location));
        return S_OK;
    }
    std::vector<std::set<QString>> boards;
    bool ended = false;
};

} // namespace

TEST_F(Road, BoardsArriveOnTheLineAndAreJudged)
{
    ASSERT_FALSE(qEnvironmentVariable("SIMMACHINE_FOLDER").isEmpty())
        << "run by scripts/machine, whose line offers the boards";
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    BoardRecorder recorder;
    const std::shared_ptr<EngineObject> beside = Engine().CreateObject();
    beside->ConnectEvents(&recorder, QStringLiteral("BoardRecorder"));

    frmTaskchooser* chooser = LoadedInstance<frmTaskchooser>();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(chooser->cmdGotoOperatorLevel->isEnabled());
    frmOperator* screen = guitest::EnterOperatorLevel(*chooser);
    ASSERT_NE(screen, nullptr);

    // Both boards judged and gone downstream.
    ASSERT_TRUE(WaitUntil(
        [&recorder]
        {
            return recorder.boards.size() == 2 && recorder.ended &&
                   LineLog().contains(QStringLiteral("board 2 road_clean left"));
        },
        kTwoBoardsGuardMs))
        << "boards judged: " << recorder.boards.size() << "\n"
        << LineLog().toStdString();
    beside->ConnectEvents(nullptr, {});

    std::set<QString> planted;
    for (const auto& [location, kind] : truth)
        if (kind != QLatin1String("clean"))
            planted.insert(location);
    EXPECT_EQ(recorder.boards[0], planted);
    EXPECT_TRUE(recorder.boards[1].empty());
    const QString line = LineLog();
    EXPECT_TRUE(line.contains(QStringLiteral("board 1 road left bad"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("board 2 road_clean left good")))
        << line.toStdString();
    // The operator's screen follows the machine: waiting for the next board,
    // the clean board's empty fail list.
    EXPECT_EQ(systemState, kyvWaitingForBoard);
    ASSERT_NE(FailList(), nullptr);
    EXPECT_EQ(FailList()->count(), 0);
}
