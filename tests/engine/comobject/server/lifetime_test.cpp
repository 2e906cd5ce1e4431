// Starting, releasing and ending the engine while clients call it at once:
// concurrent InitialiseKT4/ReleaseKT4, the kill event while a call is
// blocked, and which messages count a client.

#include "ServerFixture.h"

#include "engine/comobject/ServeLoop.h"
#include "platform/kernel/SharedEvent.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

TEST_F(ServerTest, EightClientsInitialisingAndReleasingAtOnceLeaveOneWorkingEngine)
{
    StartServer();
    constexpr int kClients = 8;
    constexpr int kRounds = 20;
    std::atomic<int> unexpected{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back(
            [&]
            {
                kyv::bus::ClientLink link;
                kyv::bus::proxy::KT4Proxy proxy(link);
                for (int round = 0; round < kRounds; ++round)
                {
                    ::StartupError error = kyvOK;
                    kyv::com::Bstr text;
                    if (proxy.kt4.InitialiseKT4(0, 0, &error, &text) != S_OK)
                        ++unexpected;
                    const HRESULT released = proxy.kt4.ReleaseKT4();
                    if (released != S_OK && released != E_FAIL)
                        ++unexpected;
                }
            });
    for (auto& client : clients)
        client.join();
    EXPECT_EQ(unexpected.load(), 0);

    // Afterwards the engine starts as from new.
    kyv::bus::ClientLink link;
    kyv::bus::proxy::KT4Proxy proxy(link);
    proxy.kt4.ReleaseKT4(); // whichever way the last round ended
    ::StartupError error = kyvErrorDisplay;
    kyv::com::Bstr text;
    ASSERT_EQ(proxy.kt4.InitialiseKT4(0, 0, &error, &text), S_OK);
    EXPECT_EQ(error, kyvOK);
    EXPECT_TRUE(object_.IsInitialised());
    set_system_state_bit(0);
    ::SystemState state = kyvInvalid;
    EXPECT_EQ(proxy.kt4.GetSystemState(&state), S_OK);
    EXPECT_EQ(state, kyvWaitingForBoard);
    EXPECT_EQ(proxy.kt4.ReleaseKT4(), S_OK);
    EXPECT_EQ(proxy.kt4.ReleaseKT4(), E_FAIL);
}

TEST_F(ServerTest, TheKillEventWhileACallIsBlockedAnswersItThenEndsCleanly)
{
    const std::int32_t id = StartWithBlockingRequest();

    kyv::bus::ClientLink waiter;
    kyv::bus::proxy::KT4Proxy waiting(waiter);
    auto blocked =
        std::async(std::launch::async, [&] { return waiting.kt4.WaitForAsynchRequestEnd(id); });
    ASSERT_EQ(blocked.wait_for(300ms), std::future_status::timeout);

    const std::string name = "Test.Kill." + std::to_string(::getpid());
    auto kill = kyv::kernel::SharedEvent::CreateOrOpen(name, kyv::kernel::EventReset::Manual, false,
                                                       nullptr);
    ASSERT_TRUE(kill);
    std::atomic<bool> ending{false};
    auto served = std::async(
        std::launch::async,
        [&] { return ServeUntilEnd(*server_, module_, kill.get(), [&] { ending = true; }); });
    kill->Set();
    ASSERT_EQ(served.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(served.get(), ServeEnd::Closed);
    EXPECT_TRUE(ending);
    EXPECT_FALSE(kill->IsSet()); // reset by the engine
    ASSERT_EQ(blocked.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(blocked.get(), S_OK);
    EXPECT_FALSE(object_.IsInitialised());

    // The engine has gone from the bus: a later call fails at once.
    kyv::com::Bstr version;
    EXPECT_EQ(client_->kt4.GetVersion(&version), RPC_E_SERVER_UNAVAILABLE);
}

TEST_F(ServerTest, AClientCountsFromItsFirstMessageOfAnyKind)
{
    StartServer();
    auto served = std::async(std::launch::async,
                             [&] { return ServeUntilEnd(*server_, module_, nullptr, nullptr); });
    {
        // A Ping only (answered by the bus library, never by the engine's code).
        auto connection = sdbus::createSessionBusConnection();
        auto proxy = sdbus::createProxy(*connection, "Veskor.KT4", "/KT4");
        proxy->callMethod("Ping").onInterface("org.freedesktop.DBus.Peer");
        EXPECT_EQ(server_->ClientCount(), 1u);
        // Well past the idle time: the engine stays while the client is there.
        EXPECT_EQ(served.wait_for(1500ms), std::future_status::timeout);
    }
    ASSERT_EQ(served.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(served.get(), ServeEnd::Closed);
    EXPECT_EQ(server_->ClientCount(), 0u);
}

// A bus daemon of the test's own, so that it can be made to go away.
class OwnBusDaemon
{
public:
    OwnBusDaemon()
    {
        std::FILE* out =
            ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
        if (out == nullptr)
            return;
        char line[512] = "";
        if (std::fgets(line, sizeof line, out) != nullptr)
            address_ = std::string(line).substr(0, std::strcspn(line, "\n"));
        if (std::fgets(line, sizeof line, out) != nullptr)
            pid_ = static_cast<pid_t>(std::atol(line));
        ::pclose(out);
    }
    ~OwnBusDaemon() { Stop(); }
    void Stop()
    {
        if (pid_ > 0)
            ::kill(pid_, SIGTERM);
        pid_ = 0;
    }
    const std::string& Address() const { return address_; }
    bool Running() const { return pid_ > 0 && !address_.empty(); }

private:
    std::string address_;
    pid_t pid_ = 0;
};

TEST_F(ServerTest, TheBusGoingAwayEndsTheServingWhileAClientIsCounted)
{
    OwnBusDaemon daemon;
    ASSERT_TRUE(daemon.Running());
    server_ = std::make_unique<EngineServer>(object_, module_);
    std::string problem;
    ASSERT_TRUE(
        server_->Start(&problem, sdbus::createSessionBusConnectionWithAddress(daemon.Address())))
        << problem;
    // A client that stays: the idle end does not come while it is counted.
    auto client = sdbus::createSessionBusConnectionWithAddress(daemon.Address());
    auto session = sdbus::createProxy(*client, "Veskor.KT4", "/KT4");
    std::int32_t attached = -1;
    session->callMethod("Attach").onInterface("Veskor.ISession").storeResultsTo(attached);
    EXPECT_EQ(attached, 0);

    auto served = std::async(std::launch::async,
                             [&] { return ServeUntilEnd(*server_, module_, nullptr, {}); });
    ASSERT_EQ(served.wait_for(2s), std::future_status::timeout);
    daemon.Stop();
    ASSERT_EQ(served.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(served.get(), ServeEnd::Closed);
    EXPECT_TRUE(server_->BusLost().IsSet());
}
