// The engine under many calls at once: the call threads stay at their cap
// and every call is answered, one client cannot take every thread, a call
// beyond the queue is answered busy, and a client's wait is bounded.

#include "ServerFixture.h"

#include "platform/bus/WaitHook.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

using namespace std::chrono_literals;

namespace
{

// Counts the answers of calls sent without waiting.
struct Answers
{
    std::mutex mutex;
    std::condition_variable arrived;
    int ok = 0;
    int other = 0;
    std::function<void(HRESULT)> Counter()
    {
        return [this](HRESULT result)
        {
            std::lock_guard lock(mutex);
            ++(result == S_OK ? ok : other);
            arrived.notify_all();
        };
    }
    bool WaitAll(int count)
    {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, 60s, [&] { return ok + other >= count; });
    }
};

struct RawClient
{
    RawClient() : connection(sdbus::createSessionBusConnection())
    {
        proxy = sdbus::createProxy(*connection, "Veskor.KT4", "/KT4");
        proxy->finishRegistration();
        connection->enterEventLoopAsync();
    }
    ~RawClient()
    {
        connection->leaveEventLoop();
        proxy.reset();
    }
    std::unique_ptr<sdbus::IConnection> connection;
    std::unique_ptr<sdbus::IProxy> proxy;
};

// `count` clients, each waiting for the request's end with `callsEach` calls.
std::vector<std::unique_ptr<RawClient>> ClientsWaiting(int count, int callsEach, std::int32_t id,
                                                       Answers& answers)
{
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int c = 0; c < count; ++c)
    {
        clients.push_back(std::make_unique<RawClient>());
        for (int i = 0; i < callsEach; ++i)
            SendWaitForRequestEnd(*clients.back()->proxy, id, answers.Counter());
    }
    return clients;
}

} // namespace

TEST_F(ServerTest, TwoThousandBlockingCallsStayAtTheCapAndAreAllAnswered)
{
    constexpr std::size_t kCap = 32;
    const std::int32_t id =
        StartWithBlockingRequest(kyv::bus::CallPoolLimits{kCap, 8, 4096, 300ms});

    constexpr int kClients = 16;
    constexpr int kCallsEach = 125;
    Answers answers;
    const auto clients = ClientsWaiting(kClients, kCallsEach, id, answers);
    std::size_t most = 0;
    ASSERT_TRUE(Eventually(
        [&]
        {
            most = std::max(most, server_->CallThreadCount());
            return most >= kCap;
        }));
    for (int i = 0; i < 30; ++i, std::this_thread::sleep_for(10ms))
        most = std::max(most, server_->CallThreadCount());
    EXPECT_EQ(most, kCap);

    ASSERT_EQ(TheControl()->StopAsynchRequest(id), 0);
    ASSERT_TRUE(answers.WaitAll(kClients * kCallsEach));
    EXPECT_EQ(answers.ok, kClients * kCallsEach);
    EXPECT_EQ(answers.other, 0);
    EXPECT_TRUE(Eventually([&] { return server_->CallThreadCount() == 0; }));
}

TEST_F(ServerTest, AClientFloodingWithBlockingCallsCannotLockOutTheStop)
{
    const std::int32_t id = StartWithBlockingRequest(kyv::bus::CallPoolLimits{8, 4, 4096, 30s});

    RawClient flood;
    Answers answers;
    for (int i = 0; i < 100; ++i)
        SendWaitForRequestEnd(*flood.proxy, id, answers.Counter());
    ASSERT_TRUE(Eventually([&] { return server_->CallThreadCount() >= 4; }));
    link_->SetCallTimeout(30s); // a stop locked out fails in time
    EXPECT_EQ(client_->kt4.StopAsynchRequest(id), S_OK);
    ASSERT_TRUE(answers.WaitAll(100));
    EXPECT_EQ(answers.ok, 100);
}

TEST_F(ServerTest, ACallBeyondTheQueueIsAnsweredBusy)
{
    const std::int32_t id = StartWithBlockingRequest(kyv::bus::CallPoolLimits{1, 1, 1, 30s});

    RawClient other;
    Answers answers;
    SendWaitForRequestEnd(*other.proxy, id, answers.Counter()); // takes the one thread
    ASSERT_TRUE(Eventually([&] { return server_->CallThreadCount() == 1; }));
    std::this_thread::sleep_for(100ms);                         // let it block in its wait
    SendWaitForRequestEnd(*other.proxy, id, answers.Counter()); // waits in the queue
    std::this_thread::sleep_for(100ms);
    kyv::com::Bstr version;
    EXPECT_EQ(client_->kt4.GetVersion(&version), RPC_E_SERVERCALL_RETRYLATER);

    ASSERT_EQ(TheControl()->StopAsynchRequest(id), 0);
    ASSERT_TRUE(answers.WaitAll(2));
    EXPECT_EQ(answers.ok, 2);
    EXPECT_EQ(client_->kt4.GetVersion(&version), S_OK);
}

TEST_F(ServerTest, AClientsWaitEndsAtItsTimeOut)
{
    const std::int32_t id = StartWithBlockingRequest();

    kyv::bus::ClientLink impatient;
    EXPECT_EQ(impatient.CallTimeout(), kyv::bus::kDefaultCallTimeout);
    impatient.SetCallTimeout(300ms);
    kyv::bus::proxy::KT4Proxy waiting(impatient);
    EXPECT_EQ(waiting.kt4.WaitForAsynchRequestEnd(id), RPC_E_TIMEOUT);

    // The same from a thread that keeps its event loop going while it waits.
    struct SleepingHook : kyv::bus::WaitHook
    {
        std::mutex mutex;
        std::condition_variable woken;
        bool wake = false;
        int pumps = 0;
        void Pump() override
        {
            std::unique_lock lock(mutex);
            ++pumps;
            woken.wait_for(lock, 50ms, [&] { return wake; });
            wake = false;
        }
        void Wake() override
        {
            std::lock_guard lock(mutex);
            wake = true;
            woken.notify_all();
        }
    } hook;
    {
        kyv::bus::ScopedWaitHook scope(hook);
        EXPECT_EQ(waiting.kt4.WaitForAsynchRequestEnd(id), RPC_E_TIMEOUT);
    }
    EXPECT_GE(hook.pumps, 1);

    // The link still works, and an answer within the time-out is an answer.
    ASSERT_EQ(TheControl()->StopAsynchRequest(id), 0);
    EXPECT_EQ(waiting.kt4.WaitForAsynchRequestEnd(id), S_OK);
}

TEST_F(ServerTest, SixteenClientsWaitingOnAnEndlessRequestDoNotLockOutTheStop)
{
    // The engine's own limits: each client waits with as many calls as its
    // share of the threads allows, together far more than there are threads.
    const std::int32_t id = StartWithBlockingRequest();

    constexpr int kClients = 16;
    constexpr int kWaitsEach = 16;
    Answers answers;
    const auto clients = ClientsWaiting(kClients, kWaitsEach, id, answers);
    const kyv::bus::CallPoolLimits limits;
    ASSERT_TRUE(Eventually([&] { return server_->CallThreadCount() >= limits.waitingThreads; }));

    // A seventeenth client asks for the status and stops the request.
    kyv::bus::ClientLink stopperLink;
    stopperLink.SetCallTimeout(30s); // a stop locked out fails in time
    kyv::bus::proxy::KT4Proxy stopper(stopperLink);
    VARIANT_BOOL running = VARIANT_FALSE;
    EXPECT_EQ(stopper.kt4.IsAsychRequestRunning(&running), S_OK);
    EXPECT_EQ(running, VARIANT_TRUE);
    EXPECT_EQ(stopper.kt4.StopAsynchRequest(id), S_OK);
    ASSERT_TRUE(answers.WaitAll(kClients * kWaitsEach));
    EXPECT_EQ(answers.ok + answers.other, kClients * kWaitsEach);
}
