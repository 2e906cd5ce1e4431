// Events from the engine object to its clients over the bus: records queued
// by several threads reach two subscribed clients in queue order; a client
// whose process is killed is dropped without disturbing the other; console
// lines reach the clients as their own signal.

#include "Veskor/VeskorProxy.h"
#include "engine/comobject/BusConsoleSink.h"
#include "engine/comobject/ComKT4.h"
#include "engine/comobject/EngineServer.h"
#include "engine/comobject/EventPump.h"
#include "platform/bus/Session.h"

#include "RecordingSink.h"

#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Checks that what an EngineServer in the test process sends out arrives at clients on the same
// bus. The Events fixture starts a server for each test; the receiving tests subscribe before they
// attach, then raise events by pumping a TestRing, by calling the Fire methods of object_ or by
// sending console lines. Arrival is asynchronous, so these tests wait, on a RecordingSink or a
// condition variable, before they compare the recorded text with the expected lines.
extern char** environ;

namespace
{

// The test's stand-in for the event ring: records pushed under a lock, popped
// oldest first by the one pumping thread.
class TestRing
{
public:
    void Push(std::unique_ptr<EventRecord> record, std::vector<std::string>* order)
    {
        std::lock_guard lock(mutex_);
        // The expected text is written under the same lock that queues the record, so order and
        // records_ agree however the threads interleave. Values 2, 31 and 0 give "Progress 2 31
        // 0".
        order->push_back("Progress " + std::to_string(record->value1) + " " +
                         std::to_string(record->value2) + " " + std::to_string(record->value3));
        records_.push_back(std::move(record));
    }
    std::unique_ptr<EventRecord> Pop()
    {
        std::lock_guard lock(mutex_);
        // An empty ring answers null rather than waiting for the next record.
        if (records_.empty())
            return nullptr;
        auto record = std::move(records_.front());
        records_.pop_front();
        return record;
    }

private:
    std::mutex mutex_;
    std::deque<std::unique_ptr<EventRecord>> records_;
};

// Starts gdbus, found through PATH, as a further bus client that can be killed without touching
// the test process. Returns 0 when the spawn fails, which the caller must check before it signals
// the pid: kill with 0 would reach the test's own process group.
pid_t StartMonitorProcess()
{
    const char* argv[] = {"gdbus", "monitor", "--session", "--dest", "Veskor.KT4", nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is standard output; the monitor prints what it sees, which would otherwise mix
    // with the test's output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The child inherits this environment, so --session leads it to the same bus as the test.
    const int failed =
        posix_spawnp(&pid, "gdbus", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : pid;
}

class Events : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server_.Start(&problem_)) << problem_; }

    // The server is built from object_ and module_, so both stay declared before it: members are
    // destroyed in reverse order and the server must go first.
    CComKT4 object_;
    ServerModule module_;
    EngineServer server_{object_, module_};
    std::string problem_;
};

TEST_F(Events, QueuedFromSeveralThreadsReachTwoClientsInOrderDespiteAKilledOne)
{
    kyv::bus::ClientLink first, second;
    RecordingSink firstSink, secondSink;
    kyv::bus::proxy::IEventSetSubscription firstSubscription(first, firstSink);
    kyv::bus::proxy::IEventSetSubscription secondSubscription(second, secondSink);
    ASSERT_EQ(first.Attach(), S_OK);
    ASSERT_EQ(second.Attach(), S_OK);
    const pid_t monitor = StartMonitorProcess();
    ASSERT_GT(monitor, 0);

    TestRing ring;
    std::vector<std::string> order;
    CEventPump pump(&object_);
    constexpr int kThreads = 4;
    constexpr int kPerThread = 60;
    // Queues one batch from four threads and pumps it on the test thread. Joining before pumping
    // means the whole batch is in the ring and order no longer changes when it is read later.
    auto post = [&](int from, int to)
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(
                [&, t]
                {
                    for (int i = from; i < to; ++i)
                        ring.Push(std::make_unique<EventRecord>(kEventProgress, false, t, i, 0),
                                  &order);
                });
        for (auto& thread : threads)
            thread.join();
        pump.Pump([&] { return ring.Pop(); });
    };

    // The first half is 4 threads times 30 records, 120 in all, sent while the monitor has been
    // started and not yet killed.
    post(0, kPerThread / 2);
    ::kill(monitor, SIGKILL);
    // Waiting for the child reaps it and makes sure it has ended before the second half is posted.
    int status = 0;
    ::waitpid(monitor, &status, 0);
    post(kPerThread / 2, kPerThread);

    ASSERT_TRUE(firstSink.WaitFor(order.size()));
    ASSERT_TRUE(secondSink.WaitFor(order.size()));
    EXPECT_EQ(firstSink.Lines(), order);
    EXPECT_EQ(secondSink.Lines(), order);
    EXPECT_EQ(order.size(), static_cast<std::size_t>(kThreads * kPerThread));
}

TEST_F(Events, EveryKindArrivesWithItsValues)
{
    kyv::bus::ClientLink link;
    RecordingSink sink;
    kyv::bus::proxy::IEventSetSubscription subscription(link, sink);
    ASSERT_EQ(link.Attach(), S_OK);

    object_.FireEvStateChange(kyvWaitingForInput, kyvDoorOpen);
    object_.FireEvRandRProgress(kyvHuge, 1, 2, 0.5, 1.5, 2.5, 3.5, 9);
    // The literal is split because a hex escape takes every hex digit that follows, and the e
    // would become part of it.
    object_.FireEvComponentFail(kyvLOW_VOLUME, "R1",
                                "Stra\xDF"
                                "e");
    object_.FireEvBoardReadyForInsecption(true);
    object_.FireEvGeneralMessage(kyvMsgYesNo, kyvMsgQuestion, true, 0, "Go?", 3, "");
    object_.FireEvKill();
    object_.FireEvGeneralEvent("<Event id=\"1\"/>");
    ASSERT_TRUE(sink.WaitFor(7));
    // The single byte DF arrives as the UTF-8 pair C3 9F. A true flag is recorded as 1 for the
    // board event but as -1 in the general message, and the empty last argument of that message
    // leaves a trailing space.
    EXPECT_EQ(sink.Lines(), (std::vector<std::string>{
                                "StateChange -128 2",
                                "RandRProgress 2 1 2 0.500000 1.500000 2.500000 3.500000 9",
                                "ComponentFail 256 R1 Stra\xC3\x9F"
                                "e",
                                "BoardReady 1",
                                "GeneralMessage 2 3 -1 0 Go? 3 ",
                                "Kill",
                                "GeneralEvent <Event id=\"1\"/>",
                            }));
}

TEST_F(Events, ConsoleLinesGoOutAsTheirOwnSignal)
{
    kyv::bus::ClientLink link;
    // The callback uses these three locals, so they are declared before the subscription and
    // outlive it.
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> lines;
    kyv::bus::ConsoleLineSubscription subscription(link,
                                                   [&](const kyv::com::Bstr& line)
                                                   {
                                                       std::lock_guard lock(mutex);
                                                       lines.push_back(line.str());
                                                       arrived.notify_all();
                                                   });
    ASSERT_EQ(link.Attach(), S_OK);

    BusConsoleSink sink([this](const std::string& line) { server_.SendConsoleLine(line); });
    // The sink lives on the stack, so the shared pointer gets a deleter that does nothing.
    CMessageListBox box(std::shared_ptr<MessageListSink>(&sink, [](MessageListSink*) {}), 50);
    box.AddLine("Homing X");
    box.AddLine("Temp 25\xB0");
    std::unique_lock lock(mutex);
    // The predicate covers lines that arrived before the wait began as well as spurious wake-ups;
    // the lock is held again for the comparison below.
    ASSERT_TRUE(
        arrived.wait_for(lock, std::chrono::seconds(20), [&] { return lines.size() == 2; }));
    EXPECT_EQ(lines, (std::vector<std::string>{"Homing X", "Temp 25\xC2\xB0"}));
}

TEST_F(Events, ClientsAreCountedByTheirConnections)
{
    {
        kyv::bus::ClientLink link;
        ASSERT_EQ(link.Attach(), S_OK);
        // A second Attach on the same link must not count as another client or take another lock.
        ASSERT_EQ(link.Attach(), S_OK);
        EXPECT_EQ(server_.ClientCount(), 1u);
        EXPECT_EQ(module_.LockCount(), 1);
    }
    // The closed connection releases its lock once the bus reports it gone.
    for (int i = 0; i < 2000 && module_.LockCount() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop gives up after 2000 rounds of 10 ms, about 20 seconds, so a lock that is never
    // released fails here instead of hanging the test.
    EXPECT_EQ(module_.LockCount(), 0);
    EXPECT_EQ(server_.ClientCount(), 0u);
}

} // namespace
