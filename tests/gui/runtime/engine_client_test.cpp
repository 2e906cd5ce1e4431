// The engine client in Qt: events from any thread reach the connected sinks
// on the UI thread, in order; console lines go to the current list only.

#include "GuiTest.h"

#include "Veskor/VeskorEventBases.h"
#include "gui/runtime/engine/ConsoleLists.h"
#include "gui/runtime/engine/EngineObject.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/services/ScriptedServices.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <thread>

using namespace gui;
using guitest::GuiTest;

namespace
{

// The sink keeps what it receives and whether it was called on the UI thread. Events raised on the
// engine are only queued; they reach the connected sinks when the UI thread processes its events,
// so the tests call ProcessEvents before they look at results. The same holds for console lines,
// which go to whichever list is current. The last two tests cover a failed object creation and a
// clock moved by hand.
class StateSink final : public kyv::bus::forward::IEventSetSink
{
public:
    HRESULT EvStateChange(::SystemState state, ::Alarm cause) override
    {
        // One number holds both values: state 16 with cause 7 gives 1607. The causes sent here
        // stay below 100, so they cannot run into the state.
        seen.push_back(state * 100 + cause);
        // Once false, the flag stays false, so a single check at the end covers every delivery.
        onUiThread =
            onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        return S_OK;
    }
    std::vector<int> seen;
    bool onUiThread = true;
};

class EngineClient : public GuiTest
{
};

TEST_F(EngineClient, EventsFromAnotherThreadReachEveryConnectedObjectOnTheUiThreadInOrder)
{
    auto first = Engine().CreateObject();
    auto second = Engine().CreateObject();
    // Has no sink connected; its presence must not disturb delivery to the others.
    auto silent = Engine().CreateObject();
    StateSink a, b;
    first->ConnectEvents(&a, QStringLiteral("frmA"));
    second->ConnectEvents(&b, QStringLiteral("frmB"));
    std::thread bus(
        [this]
        {
            for (int i = 0; i < 50; ++i)
                engine.Events().EvStateChange(kyvMachineInUse, static_cast<::Alarm>(i));
        });
    // After the join all fifty events have been raised, so an empty list below means they are
    // waiting, not that they are still to come.
    bus.join();
    EXPECT_TRUE(a.seen.empty()); // queued, not called on the bus thread
    guitest::ProcessEvents();
    ASSERT_EQ(a.seen.size(), 50u);
    EXPECT_EQ(a.seen, b.seen);
    EXPECT_EQ(a.seen[7], 1607);
    EXPECT_TRUE(a.onUiThread);

    second.reset(); // a released object gets no further events
    engine.Events().EvStateChange(kyvWaitingForBoard, kyvNoAlarm);
    guitest::ProcessEvents();
    EXPECT_EQ(a.seen.size(), 51u);
    EXPECT_EQ(b.seen.size(), 50u);
}

TEST_F(EngineClient, AnErrorInAHandlerIsReportedAndTheNextEventStillComes)
{
    class Failing final : public kyv::bus::forward::IEventSetSink
    {
    public:
        HRESULT EvSystemError(::SystemError) override
        {
            // Counted before the throw, so a call that fails is counted too.
            ++calls;
            throw RuntimeError(91, QStringLiteral("Object variable not set"));
        }
        int calls = 0;
    } sink;
    auto object = Engine().CreateObject();
    object->ConnectEvents(&sink, QStringLiteral("frmTheKT4"));
    engine.Events().EvSystemError(kyvXYTableError);
    // Both events are queued before either is delivered; the exception from the first must not
    // take the second with it.
    engine.Events().EvSystemError(kyvXYTableError);
    guitest::ProcessEvents();
    EXPECT_EQ(sink.calls, 2);
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 2u);
    // The prompt carries the name given to ConnectEvents, which tells whose handler failed.
    EXPECT_TRUE(services.dialogs.ShownBoxes()[0].prompt.contains(QStringLiteral("formfrmTheKT4")));
}

TEST_F(EngineClient, ConsoleLinesGoToTheCurrentListOnly)
{
    struct RecordingList final : ConsoleLineList
    {
        void AppendLine(const QString& line) override { lines << line; }
        QStringList lines;
    } splash, console;
    const auto splashToken = ConsoleLists::TokenOf(&splash);
    const auto consoleToken = ConsoleLists::TokenOf(&console);
    // 0 stands for no list, as in SetCurrent(0) below, so no list may have it as its token.
    EXPECT_NE(splashToken, 0);
    EXPECT_NE(splashToken, consoleToken);
    EXPECT_EQ(ConsoleLists::TokenOf(&splash), splashToken);
    ConsoleLists::SetCurrent(splashToken);
    engine.ConsoleLine(QStringLiteral("Homing X"));
    // Processed before the current list changes, so the result does not depend on whether the list
    // is chosen when the line is raised or when it is delivered.
    guitest::ProcessEvents();
    ConsoleLists::SetCurrent(consoleToken);
    engine.ConsoleLine(QStringLiteral("Homing Y"));
    guitest::ProcessEvents();
    ConsoleLists::SetCurrent(0);
    engine.ConsoleLine(QStringLiteral("dropped"));
    guitest::ProcessEvents();
    ASSERT_EQ(splash.lines.size(), 1);
    EXPECT_EQ(splash.lines[0], QStringLiteral("Homing X"));
    ASSERT_EQ(console.lines.size(), 1);
    EXPECT_EQ(console.lines[0], QStringLiteral("Homing Y"));
}

TEST_F(EngineClient, ObjectsThatCannotBeCreatedRaiseTheServerError)
{
    connection->FailCreation(RPC_E_SERVER_UNAVAILABLE);
    try
    {
        Engine().CreateObject();
        // Reached only if CreateObject returns; the failure has to arrive as an exception.
        FAIL() << "created";
    }
    catch (const RuntimeError& error)
    {
        EXPECT_EQ(error.Number(), kErrServerUnavailable);
    }
}

TEST(ManualTimersTest, TicksFallDueInTimeOrderAsTheClockMoves)
{
    guitest::EnsureApplication();
    ManualTimers timers;
    std::vector<std::string> ticks;
    auto fast = timers.CreateTimer();
    auto slow = timers.CreateTimer();
    // The time noted is the moment the tick fell due, not the target of Advance: one call moves
    // the clock from 299 to 1000 and still gives 500, 600 and 900.
    fast->OnTick([&] { ticks.push_back("fast@" + std::to_string(timers.NowMs())); });
    slow->OnTick(
        [&]
        {
            ticks.push_back("slow@" + std::to_string(timers.NowMs()));
            // A timer may switch itself off inside its own tick; otherwise slow would be due again
            // at 1000.
            slow->SetEnabled(false);
        });
    fast->SetInterval(300);
    slow->SetInterval(500);
    fast->SetEnabled(true);
    slow->SetEnabled(true);
    timers.Advance(299);
    EXPECT_TRUE(ticks.empty());
    timers.Advance(701);
    EXPECT_EQ(ticks, (std::vector<std::string>{"fast@300", "slow@500", "fast@600", "fast@900"}));
    EXPECT_EQ(timers.NowMs(), 1000);
}

} // namespace
