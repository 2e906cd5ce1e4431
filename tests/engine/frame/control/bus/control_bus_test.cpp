// Requests, stops and the machine watcher's emergency stop as a client on
// the session bus sees them.

#include "SimulatedMachine.h"
#include "TestKT4.h"
#include "support/engine/EngineStartupFixture.h"

#include "Veskor/VeskorProxy.h"
#include "engine/comobject/ComKT4.h"
#include "engine/comobject/EngineServer.h"
#include "engine/frame/control/MessagePipe.h"

#include "RecordingSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>

namespace
{

class ControlOnTheBus : public kyv::testing::EngineStartupTest
{
protected:
    ControlOnTheBus()
    {
        // Installed before SetUp initialises the engine, since the start-up request already goes
        // through this object.
        TestKT4::Install();
        WriteInstallation();
    }
    ~ControlOnTheBus() override
    {
        // The engine is released first, while the implementation it was started with is still
        // installed.
        object_.ReleaseKT4();
        TestKT4::Remove();
    }
    void SetUp() override
    {
        ASSERT_TRUE(server_.Start(&problem_)) << problem_;
        ASSERT_EQ(link_.Attach(), S_OK);
        ::StartupError error = kyvErrorDisplay;
        kyv::com::Bstr text;
        ASSERT_EQ(client_.kt4.InitialiseKT4(0, 0, &error, &text), S_OK);
        EXPECT_EQ(error, kyvOK);
    }
    // Looks for the whole line anywhere in what has arrived so far, for up to 2000 x 10 ms, about
    // 20 s. A line from earlier in the test counts as well, so it can't show that something
    // happened a second time.
    bool Saw(const std::string& line)
    {
        for (int i = 0; i < 2000; ++i)
        {
            const auto lines = sink_.Lines();
            if (std::find(lines.begin(), lines.end(), line) != lines.end())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    SimulatedMachine machine_;
    LinkInstallation<MachineLink> machineInstalled_ = install_machine_link(machine_);
    ServerModule module_;
    EngineServer server_{object_, module_};
    std::string problem_;
    kyv::bus::ClientLink link_;
    RecordingSink sink_;
    // Holds on to the link and the sink, so it is declared after both and ends before them.
    kyv::bus::proxy::IEventSetSubscription subscription_{link_, sink_};
    kyv::bus::proxy::KT4Proxy client_{link_};
};

TEST_F(ControlOnTheBus, AClientSeesTheEndOfTheStartUpRequest)
{
    EXPECT_TRUE(Saw("AsynchRequest 0 0"));
}

TEST_F(ControlOnTheBus, StopEndsARequestWhileAnotherCallWaitsForIt)
{
    // Only one asynchronous request may run at a time, so the inspection would be refused while
    // the start-up request still held its slot.
    ASSERT_TRUE(Saw("AsynchRequest 0 0"));
    // Bit 0 is the state of waiting for a board, the one in which an inspection is admitted.
    set_system_state_bit(0);
    std::int32_t id = -1;
    ASSERT_EQ(client_.kt4.StartInspectBoard(&id), S_OK);
    ASSERT_GE(id, 0);
    VARIANT_BOOL running = 0;
    client_.kt4.IsAsychRequestRunning(&running);
    EXPECT_EQ(running, VARIANT_TRUE);

    // A second client waits for the request's end in its own call.
    auto waited = std::async(std::launch::async,
                             [id]
                             {
                                 kyv::bus::ClientLink other;
                                 kyv::bus::proxy::KT4Proxy proxy(other);
                                 return proxy.kt4.WaitForAsynchRequestEnd(id);
                             });
    // Shows that the call is really pending. The stop below then has to get through while the
    // server is still busy with it; handled one after the other, the two calls would block each
    // other.
    EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    ASSERT_EQ(client_.kt4.StopAsynchRequest(id), S_OK);
    EXPECT_EQ(waited.get(), S_OK);
    EXPECT_TRUE(Saw("AsynchRequest " + std::to_string(id) + " 0"));
    client_.kt4.IsAsychRequestRunning(&running);
    EXPECT_EQ(running, VARIANT_FALSE);
}

TEST_F(ControlOnTheBus, TheWatchersEmergencyStopReachesTheClientAndIsConfirmed)
{
    set_system_state_bit(0);
    ASSERT_TRUE(TheControl()->StartMachineWatcher());
    machine_.alarmBits = 1;
    // State 32 is the emergency stop and 1 its cause, here the alarm bit set above.
    EXPECT_TRUE(Saw("StateChange 32 1"));
    ::SystemState state = kyvInvalid;
    client_.kt4.GetSystemState(&state);
    EXPECT_EQ(state, kyvEmergencyStop);

    client_.kt4.ClearAlarm(); // the input is still set: refused
    client_.kt4.GetSystemState(&state);
    EXPECT_EQ(state, kyvEmergencyStop);

    machine_.alarmBits = 0;
    // The watcher clears the cause only after it has seen the input go off. Confirming before that
    // would be refused like the first time.
    for (int i = 0; i < 2000 && TheControl()->SystemState().GetCause() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    client_.kt4.ClearAlarm();
    // The state returns to 1, the one set before the stop, with no cause left.
    EXPECT_TRUE(Saw("StateChange 1 0"));
    client_.kt4.GetSystemState(&state);
    EXPECT_EQ(state, kyvWaitingForBoard);
}

TEST_F(ControlOnTheBus, ASubscribedClientReceivesTheQuestionWithItsExactText)
{
    ASSERT_TRUE(Saw("AsynchRequest 0 0"));
    TheMessagePipe()->SetActive(true);
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the 1
    // would become part of \x98. The two escaped bytes are one UTF-8 character, which has to cross
    // the bus unchanged.
    const std::string text = "~~1500~~R\xC3\x98"
                             "1 #2 ?";
    // ask_operator blocks until the response is set, so it needs a thread of its own.
    auto asked = std::async(std::launch::async, [&]
                            { return ask_operator(text, kyvMsgYesNoCancel, kyvMsgQuestion, -1); });
    EXPECT_TRUE(Saw("GeneralMessage 3 3 0 -1 " + text + " -1 "));
    TheMessagePipe()->SetResponse(kyvMsgRespYes);
    EXPECT_EQ(asked.get(), kyvMsgRespYes);
}

} // namespace
