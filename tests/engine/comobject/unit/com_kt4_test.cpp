// The engine object's own methods, its refusals, the connection point and
// the event pump.

#include "engine/comobject/ComKT4.h"
#include "engine/comobject/EventPump.h"

#include "RecordingSink.h"
#include "TempEnvironment.h"

#include <gtest/gtest.h>

#include <deque>

using kyv::com::Bstr;

namespace
{

// Gives each test an engine object of its own that has never been initialised, so sinks, slots and
// cookies do not carry over from one test to the next. No test here calls InitialiseKT4: what
// succeeds below has to work on an object in that state.
class EngineObject : public ::testing::Test
{
protected:
    // The object is a member, so it has already been constructed when SetUp runs. This call comes
    // before the test body but after that constructor.
    void SetUp() override { TheTempEnvironment(); }
    CComKT4 object;
};

TEST_F(EngineObject, AnswersVersionAndRoots)
{
    // The text starts filled so that the check below shows it was replaced, not merely left alone
    // or appended to.
    Bstr text = "old";
    EXPECT_EQ(object.GetVersion(&text), S_OK);
    EXPECT_EQ(text.str(), "3.1.6.02.KRV");
    EXPECT_EQ(object.GetZQXRoot(&text), S_OK);
    EXPECT_EQ(text.str(), "c:\\zqx\\");
    EXPECT_EQ(object.GetRegistryRoot(&text), S_OK);
    EXPECT_EQ(text.str(), "SOFTWARE\\Kyvora\\");
    // A null result pointer is refused with a code of its own, distinct from the E_FAIL of a call
    // made too early.
    EXPECT_EQ(object.GetVersion(nullptr), E_POINTER);
}

TEST_F(EngineObject, RefusesEverythingElseBeforeInitialisation)
{
    EXPECT_FALSE(object.IsInitialised());
    EXPECT_EQ(object.ReleaseKT4(), E_FAIL);
    // The second release gives the same answer as the first: a refused release does not change the
    // object's state.
    EXPECT_EQ(object.ReleaseKT4(), E_FAIL);
    EXPECT_EQ(object.ClearAlarm(), E_FAIL);
    // The 5 is a marker. A refused call must leave the caller's variable as it was, so first still
    // has to be 5 afterwards.
    std::int32_t first = 5, count = 6;
    EXPECT_EQ(static_cast<IBoard&>(object).GetPanels(&first, &count), E_FAIL);
    EXPECT_EQ(first, 5);
    kyv::com::Variant list;
    EXPECT_EQ(static_cast<IAlgorithm&>(object).GetPrimaryAlgorithms(&list), E_FAIL);
    EXPECT_EQ(static_cast<IOptions&>(object).GeneralLog("f", 1), E_FAIL);
}

TEST_F(EngineObject, ConnectionPointReusesSlotsAndRefusesUnknownCookies)
{
    auto a = std::make_shared<RecordingSink>();
    auto b = std::make_shared<RecordingSink>();
    std::uint32_t cookieA = 0, cookieB = 0, cookieC = 0;
    EXPECT_EQ(object.Advise(a, &cookieA), S_OK);
    EXPECT_EQ(object.Advise(b, &cookieB), S_OK);
    EXPECT_NE(cookieA, cookieB);
    EXPECT_EQ(object.Advise(nullptr, &cookieC), E_POINTER);
    // This frees the first of the two slots. The same cookie is then refused, as is 999, which was
    // never handed out.
    EXPECT_EQ(object.Unadvise(cookieA), S_OK);
    EXPECT_EQ(object.Unadvise(cookieA), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(object.Unadvise(999), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(object.Advise(a, &cookieC), S_OK);
    // The freed slot is filled again and brings its old cookie back. A cookie is therefore unique
    // only among current connections, and a client must forget it after Unadvise, since it may
    // later name another sink.
    EXPECT_EQ(cookieC, cookieA);
    // This counts b and the re-advised a. The refused null sink took no slot, and the failed
    // Unadvise calls removed nothing.
    EXPECT_EQ(object.SinkCount(), 2u);
}

TEST_F(EngineObject, PumpFiresEveryRecordInOrderWithItsConversions)
{
    auto sink = std::make_shared<RecordingSink>();
    std::uint32_t cookie = 0;
    object.Advise(sink, &cookie);

    std::deque<std::unique_ptr<EventRecord>> queue;
    // The sink gets the state as its number, so kyvWaitingForInput arrives as -128. The record's
    // second argument does not show in the expected line.
    queue.push_back(std::make_unique<EventRecord>(kEventStateChange, true, kyvWaitingForInput, 2));
    queue.push_back(std::make_unique<EventRecord>(kEventProgress, false, 3, 10, 1));
    auto message = std::make_unique<MessageRecord>(kEventGeneralMessage);
    message->value1 = 1;
    message->value2 = 3;
    message->value3 = 500;
    message->asynchronous = true;
    // The literal is split because a hex escape takes every hex digit that follows it, and the
    // letter e is one. The single byte DF must reach the sinks as UTF-8, the two bytes C3 9F.
    message->messageString = "Stra\xDF"
                             "e"; // Latin-1 sharp s
    message->iconResourceId = 7;
    message->information = "info";
    queue.push_back(std::move(message));
    auto ready = std::make_unique<BoardReadyRecord>();
    ready->boardReady = true;
    queue.push_back(std::move(ready));
    auto cycle = std::make_unique<CycleTimeRecord>();
    cycle->cycleTime = 1200;
    cycle->rail = true;
    cycle->inspectionTime = 900;
    queue.push_back(std::move(cycle));
    auto summary = std::make_unique<ResultsSummaryRecord>();
    summary->passed = 1;
    summary->failed = 2;
    summary->minVolume = 3;
    summary->maxVolume = 4;
    summary->minArea = 5;
    summary->maxArea = 6;
    summary->minHeight = 7;
    summary->maxHeight = 8;
    summary->minX = 9;
    summary->maxX = 10;
    summary->minY = 11;
    summary->maxY = 12;
    summary->bridge = 13;
    queue.push_back(std::move(summary));
    // The pump must pass over this record and go on. If it stopped here, the GeneralEvent line
    // queued behind it would be missing.
    queue.push_back(std::make_unique<EventRecord>(42, true, 1)); // unknown kind: nothing
    // The same record type serves two kinds of event. For this kind only the information text
    // reaches the sink.
    auto general = std::make_unique<MessageRecord>(kEventGeneralEvent);
    general->information = "<Event/>";
    queue.push_back(std::move(general));

    CEventPump pump(&object);
    // Pump asks the callback for one record after another and returns once it gets null, so the
    // callback must hand out null when the queue is empty.
    pump.Pump(
        [&]() -> std::unique_ptr<EventRecord>
        {
            if (queue.empty())
                return nullptr;
            // The record is moved out before pop_front destroys its place in the queue. From here
            // on the pump owns it.
            auto record = std::move(queue.front());
            queue.pop_front();
            return record;
        });

    // The order is that of the queue, but not always that of the fields: the message line shows
    // value1, value2, the asynchronous flag and only then value3, as 1 3 -1 500. That flag arrives
    // as -1, the COM true, while the true values of BoardReady and CycleTime arrive as 1.
    const std::vector<std::string> expected = {
        "StateChange -128 2",
        "Progress 3 10 1",
        "GeneralMessage 1 3 -1 500 Stra\xC3\x9F"
        "e 7 info",
        "BoardReady 1",
        "CycleTime 1200 1 900",
        "ResultsSummary 1 2 3 4 5 6 7 8 9 10 11 12 13",
        "GeneralEvent <Event/>",
    };
    EXPECT_EQ(sink->Lines(), expected);
    EXPECT_TRUE(queue.empty());
}

TEST_F(EngineObject, SinkWhoseProcessHasGoneIsDroppedAndTheOthersStillReceive)
{
    auto gone = std::make_shared<RecordingSink>();
    // The sink still records each event it is sent and only then gives this answer, so its line
    // count shows how often it was called.
    gone->answer = RPC_E_SERVER_UNAVAILABLE;
    auto failing = std::make_shared<RecordingSink>();
    failing->answer = E_FAIL; // any other failure keeps the sink
    auto alive = std::make_shared<RecordingSink>();
    std::uint32_t cookie = 0;
    // The gone sink is advised first on purpose: dropping it while an event is being fired must
    // not make the two behind it miss that event. The cookies overwrite each other because none is
    // used again.
    object.Advise(gone, &cookie);
    object.Advise(failing, &cookie);
    object.Advise(alive, &cookie);

    CEventPump pump(&object);
    // The result is true although two of the three sinks failed. Fire reports whether it knows the
    // kind of event, which is why 99 below gives false.
    EXPECT_TRUE(pump.Fire(EventRecord(kEventAsynchRequest, true, 4, 0)));
    pump.Fire(EventRecord(kEventInspectAll, true, 1));
    EXPECT_FALSE(pump.Fire(EventRecord(99, true)));

    // The gone sink got the first event, was dropped for its answer and never saw the second. The
    // failing one stayed and got both.
    EXPECT_EQ(gone->Lines().size(), 1u);
    EXPECT_EQ(failing->Lines().size(), 2u);
    EXPECT_EQ(alive->Lines(), (std::vector<std::string>{"AsynchRequest 4 0", "InspectAll 1"}));
    EXPECT_EQ(object.SinkCount(), 2u);
}

TEST_F(EngineObject, GeneralEventDropsAGoneSinkToo)
{
    auto gone = std::make_shared<RecordingSink>();
    gone->answer = RPC_E_SERVER_UNAVAILABLE;
    std::uint32_t cookie = 0;
    object.Advise(gone, &cookie);
    // Unlike the pump's Fire, this result does tell of a failed sink. With the only sink dropped,
    // the next call has nobody to fail and returns true.
    EXPECT_FALSE(object.FireEvGeneralEvent("<a/>"));
    EXPECT_EQ(object.SinkCount(), 0u);
    EXPECT_TRUE(object.FireEvGeneralEvent("<b/>")); // no sink: nothing fails
}

TEST_F(EngineObject, KillFiresEvKill)
{
    auto sink = std::make_shared<RecordingSink>();
    std::uint32_t cookie = 0;
    object.Advise(sink, &cookie);
    CEventPump(&object).OnKill();
    // A pump without an object must take the kill quietly. The single Kill line comes from the
    // pump above.
    CEventPump(nullptr).OnKill();
    EXPECT_EQ(sink->Lines(), (std::vector<std::string>{"Kill"}));
}

} // namespace
