// The IKT4 object's methods that work in place, called in their request
// frame on a real control object with a machine I/O that records its outputs.

#include "engine/cominterfaces/kt4/CIKT4.h"
#include "engine/cominterfaces/kt4/links/StartupLinks.h"
#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogState.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/machineio/status/ProcessStates.h"
#include "engine/program/startup/InterfaceServicesForEngine.h"

#include "ControlFixture.h"
#include "FakeMachineIO.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using machineio_test::FakeMachineIO;
using Outputs = std::vector<std::pair<int, bool>>;

constexpr int kManual = 0;
constexpr int kInPassThrough = 2;

// Searches the whole retained history, so a line left by an earlier test would match too; the
// fixture's ClearLogHistory call is what ties a hit to the current test.
bool LogHas(const std::string& text)
{
    std::ostringstream log;
    WriteLogHistory(log);
    return log.str().find(text) != std::string::npos;
}

struct RecordingEvents : EngineEventLink
{
    void SendEngineEvent(int bits) override { sent.push_back(bits); }
    std::vector<int> sent;
};

// Each test gets its own fake I/O, global info and IKT4 object, but the process states, light
// modes, scan context, log and theGlobalInfo pointer outlive a test, so they are reset on entry
// and most of them again on exit.
class InPlaceMethods : public ControlTest
{
protected:
    InPlaceMethods()
    {
        reset_process_states();
        reset_light_modes();
        scan_context().Reset();
        TheGeneralLogSettings().crashArguments = true;
        ClearLogHistory();
        info_.SetMachineIO(MakeDevicePtr<CBaseMachineIO>(io_, &DeleteDevice<CBaseMachineIO>));
        theGlobalInfo.store(&info_);
    }
    ~InPlaceMethods() override
    {
        // Runs before the members are destroyed, so the global pointer never refers to a dead
        // info_.
        theGlobalInfo.store(nullptr);
        ResetGeneralLogForTesting();
        reset_process_states();
        reset_light_modes();
    }

    // A plain pointer kept for inspection: the constructor hands the object to info_ with a
    // deleter, so tests must not delete it.
    FakeMachineIO* io_ = new FakeMachineIO;
    CGlobalInfo info_;
    // Built by the member initializers, hence before the constructor body resets the states and
    // publishes info_.
    std::unique_ptr<CInterfaceImplBase> object_ =
        kyv::comobject::IKT4Operations::Make<CIKT4>(control_.get(), engine_interface_services());
    // Refers to *object_, so it must stay declared after it.
    kyv::comobject::IKT4Calls kt4_{static_cast<CIKT4&>(*object_)};
};

TEST_F(InPlaceMethods, PassThroughSwitchesTheRailsOutputsAndAlwaysAsksForFreshInputs)
{
    // Outputs are compared in order: rail 0 switches off output 4, rail 1 output 5, and rail 2
    // both, 4 before 5.
    const struct
    {
        int rail;
        Outputs outputs;
    } cases[] = {
        {0, {{4, false}}},
        {1, {{5, false}}},
        {2, {{4, false}, {5, false}}},
        {7, {}}, // no such rail: no output, the rest as for any rail
    };
    ASSERT_NO_FATAL_FAILURE(SetState(kStateWaitingForBoard));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rail);
        io_->history.clear();
        io_->refreshes = 0;
        // Set to 1 for each case, so the 0 read back below must come from this call and not from
        // the previous rail.
        set_soft_stop_option(1);
        EXPECT_EQ(kt4_.SetInspectionMode(kInPassThrough, c.rail), 0);
        EXPECT_EQ(io_->history, c.outputs);
        EXPECT_EQ(get_soft_stop_option(), 0);
        EXPECT_EQ(io_->refreshes, 1);
    }
}

TEST_F(InPlaceMethods, RefusedInspectionModeChangesNothingButStillRefreshesTheInputs)
{
    ASSERT_NO_FATAL_FAILURE(SetState(kStateMachineInUse));
    set_soft_stop_option(1);
    // The return value is 0 even when the mode is refused; only the untouched outputs and options
    // show the refusal.
    EXPECT_EQ(kt4_.SetInspectionMode(kInPassThrough, 2), 0);
    EXPECT_EQ(kt4_.SetInspectionMode(kManual, 0), 0);
    EXPECT_TRUE(io_->history.empty());
    EXPECT_EQ(get_soft_stop_option(), 1);
    EXPECT_EQ(soft_stop_requested(), 0);
    // One refresh for each of the two refused calls.
    EXPECT_EQ(io_->refreshes, 2);
}

TEST_F(InPlaceMethods, ManualModeSwitchesThePassThroughOutputsAndAsksForASoftStop)
{
    ASSERT_NO_FATAL_FAILURE(SetState(kStateWaitingForBoard));
    set_soft_stop_option(1);
    EXPECT_EQ(kt4_.SetInspectionMode(kManual, 0), 0);
    EXPECT_FALSE(io_->history.empty());
    EXPECT_EQ(get_soft_stop_option(), 0);
    EXPECT_NE(soft_stop_requested(), 0);
}

TEST_F(InPlaceMethods, ClearAlarmWorksOnlyInAnEmergencyStop)
{
    const char* kLine = "Just calling ConfirmAlarmClear from Control ...";
    ASSERT_NO_FATAL_FAILURE(SetState(kStateWaitingForBoard));
    // Also answers 0 outside an emergency stop, so the empty history and the absent log line are
    // the real evidence.
    EXPECT_EQ(kt4_.ClearAlarm(), 0);
    EXPECT_TRUE(io_->history.empty());
    EXPECT_FALSE(LogHas(kLine));

    // The conveyor-width outputs are started again only when the width
    // adjustment is not enabled.
    io_->SetOutputState(31, false);
    ASSERT_NO_FATAL_FAILURE(SetState(kStateEmergencyStop));
    EXPECT_EQ(kt4_.ClearAlarm(), 0);
    // Output 3 goes off and then on, so the order matters; the preset of output 31 above is not
    // part of the recorded history.
    EXPECT_EQ(io_->history, (Outputs{{3, false}, {3, true}, {32, true}, {33, true}, {42, true}}));
    EXPECT_TRUE(LogHas(kLine));
}

TEST_F(InPlaceMethods, TheMessagePipeIsActivatedOnceAndVbActiveRaisedOnce)
{
    RecordingEvents events;
    auto installed = install_engine_event_link(events);
    ASSERT_NE(TheMessagePipe(), nullptr);
    // Forced inactive so that the first call has a change to make; the second finds the pipe
    // active and sends no further 4096.
    TheMessagePipe()->SetActive(false);
    EXPECT_EQ(kt4_.SetMessagePipeAsActive(), 0);
    EXPECT_EQ(kt4_.SetMessagePipeAsActive(), 0);
    EXPECT_TRUE(TheMessagePipe()->IsActive());
    EXPECT_EQ(events.sent, std::vector<int>{4096});
}

TEST_F(InPlaceMethods, AClientAnsweringVbActiveWithTheSameCallIsAnsweredAtOnce)
{
    // The event's sink calls back into the engine before it returns, as a
    // GUI may: the activation must not still be held then.
    struct CallingBack : EngineEventLink
    {
        std::function<void()> callBack;
        std::vector<int> sent;
        void SendEngineEvent(int bits) override
        {
            sent.push_back(bits);
            callBack();
        }
    } events;
    // Stays -1 if the sink is never reached or the nested call yields no value, so 0 proves that
    // it completed.
    int answered = -1;
    events.callBack = [&] { answered = kt4_.SetMessagePipeAsActive().value_or(-1); };
    auto installed = install_engine_event_link(events);
    ASSERT_NE(TheMessagePipe(), nullptr);
    TheMessagePipe()->SetActive(false);
    EXPECT_EQ(kt4_.SetMessagePipeAsActive(), 0);
    EXPECT_EQ(answered, 0);
    // A single event also shows that the nested call found the pipe already active; otherwise it
    // would send again and recurse.
    EXPECT_EQ(events.sent, std::vector<int>{4096});
}

TEST_F(InPlaceMethods, TheApplicationModeIsStoredUncheckedOnlyWhereTheStateAllowsIt)
{
    ASSERT_NO_FATAL_FAILURE(SetState(kStateWaitingForBoard));
    EXPECT_EQ(kt4_.SetApplicationMode(99), 0);
    int mode = -1;
    EXPECT_EQ(kt4_.GetApplicationMode(&mode), 0);
    EXPECT_EQ(mode, 99);

    ASSERT_NO_FATAL_FAILURE(SetState(kStateMachineInUse));
    // Answers 0 although 6 is dropped: the mode read back is still 99.
    EXPECT_EQ(kt4_.SetApplicationMode(6), 0);
    EXPECT_EQ(kt4_.GetApplicationMode(&mode), 0);
    EXPECT_EQ(mode, 99);
    int state = -1;
    EXPECT_EQ(kt4_.GetSystemState(&state), 0);
    EXPECT_EQ(state, kStateMachineInUse);
}

TEST_F(InPlaceMethods, StopAndWaitOnAnIdleSlotAnswerAtOnceAndStillSetTheAbortFlag)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(kt4_.StopAsynchRequest(3), 0);
    EXPECT_EQ(scan_context().scan.aborted.load(), 1);
    // With nothing running in slot 3 the wait returns 4, not the 0 that the stop request gives.
    EXPECT_EQ(kt4_.WaitForAsynchRequestEnd(3), 4);
    // Starts as true so that the false below must have been written by the call.
    bool running = true;
    EXPECT_EQ(kt4_.IsAsychRequestRunning(&running), 0);
    EXPECT_FALSE(running);
}

} // namespace
