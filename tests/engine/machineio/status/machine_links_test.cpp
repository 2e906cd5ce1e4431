// The machine I/O's links as the frame uses them, with the OPTO22 inputs
// scripted through their seam, and the input change handler over a running
// control object with a test IKT4 object.

#include "MachineFixture.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/MachineWatcher.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/links/MachineIOForFrame.h"
#include "engine/machineio/links/Opto22Link.h"
#include "engine/machineio/links/StageServicesLink.h"
#include "engine/machineio/plc/MachineIOTables.h"
#include "engine/machineio/status/InputChangeHandler.h"
#include "engine/machineio/status/MachineBusyState.h"
#include "platform/kernel/NamedObjects.h"
#include "support/engine/IdleEngineStarts.h"

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

using machineio_test::MachineFixture;
using namespace std::chrono_literals;

namespace
{

// The OPTO22 inputs by name; a name not scripted is not in the map.
struct ScriptedOpto final : Opto22Link
{
    bool Configured() override { return true; }
    std::optional<int> ReadInput(const std::string& name) override
    {
        const auto found = inputs.find(name);
        return found == inputs.end() ? std::nullopt : std::optional<int>(found->second.load());
    }
    std::optional<int> CachedInput(const std::string& name) override { return ReadInput(name); }
    bool HasName(const std::string& name) override { return inputs.count(name) != 0; }
    std::map<std::string, std::atomic<int>> inputs;
};

template <class Done> bool Eventually(Done done)
{
    for (int i = 0; i < 2500; ++i)
    {
        if (done())
            return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

class MachineLinksTest : public MachineFixture
{
protected:
    kyv::machineio::MachineLinkForControl machine;
    LinkInstallation<MachineLink> machineInstalled = install_machine_link(machine);
    ScriptedOpto opto;
    LinkInstallation<Opto22Link> optoInstalled = install_opto22_link(opto);
    kyv::kernel::Created<kyv::kernel::Event> kill =
        kyv::kernel::CreateEvent("EvZqxKillRequest", kyv::kernel::EventReset::Manual, false);
};

TEST_F(MachineLinksTest, TheWatcherEntersTheEmergencyStopOnTheOpto22Input)
{
    opto.inputs["emergencystop"] = 0;
    opto.inputs["lowairpressure"] = 0;
    CSystemState systemState(nullptr, nullptr);
    systemState.SetState(kStateWaitingForBoard, 0);
    CMachineWatcher watcher(5, nullptr, &systemState);
    ASSERT_TRUE(watcher.Start());
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(systemState.GetState(), kStateWaitingForBoard);

    opto.inputs["emergencystop"] = 1;
    ASSERT_TRUE(Eventually([&] { return systemState.GetState() == kStateEmergencyStop; }));
    EXPECT_EQ(systemState.GetCause(), kCauseEmergencyStop);
    opto.inputs["lowairpressure"] = 1;
    ASSERT_TRUE(Eventually([&] { return watcher.LastAlarm() == 5; }));
}

TEST_F(MachineLinksTest, AlarmBitsOfTheOpto22Inputs)
{
    set_privilege(1);                       // the doors count below operator level 3
    EXPECT_EQ(get_machine_alarm_bits(), 0); // no emergency-stop input at all
    opto.inputs["emergencystop"] = 1;
    opto.inputs["doorsopen"] = 1;
    EXPECT_EQ(get_machine_alarm_bits(), 1 | 2);
    opto.inputs["plc_error"] = 1; // decided on first use: not in the map then
    EXPECT_EQ(get_machine_alarm_bits(), 1 | 2);
    reset_machine_alarm_checks();
    EXPECT_EQ(get_machine_alarm_bits(), 1 | 2 | 8);
}

TEST_F(MachineLinksTest, TheTablesStopInputRefusesScanMoves)
{
    opto.inputs["xy_stop"] = 1;
    EXPECT_TRUE(xy_stop_clear()); // the check is off
    set_xy_stop_check(1);
    EXPECT_FALSE(xy_stop_clear());
    EXPECT_FALSE(stage_services_link().StopInputClear());
    EXPECT_EQ(xy_prepare_scan_move(1000, 1000, 10, nullptr, 0), -1);
    opto.inputs["xy_stop"] = 0;
    EXPECT_TRUE(xy_stop_clear());
    set_xy_stop_check(0);
}

TEST_F(MachineLinksTest, MachineLinkAnswersFromTheMachineIO)
{
    EXPECT_TRUE(machine.IoModulePresent());
    MachineBusyState* rail1 = engine_busy_state(1);
    ASSERT_TRUE(rail1);
    rail1->HandleEvent(0);
    EXPECT_FALSE(machine.IsAnyRailBusy());
    rail1->HandleEvent(1);
    EXPECT_TRUE(machine.IsAnyRailBusy());
    machine.SetStatusMachineInUse();
    EXPECT_EQ(get_process_state(), MACHINE_IN_USE);
    machine.SetEmergencyStopCount(3);
    EXPECT_EQ(machine.EmergencyStopCount(), 3);
    machine.NoteMachineError();
    EXPECT_FALSE(board_inspected_normally());
}

// Interface object 0 as the input change handler uses it: the automatic
// start of a board's arrival.
class StartingKT4 final : public CInterfaceImplBase, public IdleEngineStarts
{
public:
    using CInterfaceImplBase::CInterfaceImplBase;
    static inline std::atomic<int> starts{0};
    static inline std::atomic<int> answer{5};
    int StartInspectBoardOnArrival(int* requestId) override
    {
        ++starts;
        *requestId = answer.load() == 0 ? 1 : -1;
        return answer.load();
    }
};

TEST_F(MachineLinksTest, InputChangesRaiseAlarmsAndStartAWaitingBoard)
{
    StartingKT4::starts = 0;
    StartingKT4::answer = 5;
    InstallInterfaceFactory(0, [](CControl* control)
                            { return std::make_unique<StartingKT4>(control); });
    {
        CControl control(std::make_unique<CTransmitQueue>(), 4);
        ASSERT_TRUE(control.Initialise());
        CSystemState& state = control.SystemState();
        state.SetState(kStateWaitingForBoard, 0);
        CInputChangeHandler handler;

        // The air pressure on, nothing else: no alarm, no board.
        io.word0 = 1 << plc::inAirPressure;
        EXPECT_TRUE(handler.OnInputChange(io));
        EXPECT_EQ(StartingKT4::starts.load(), 0);

        // A board on rail 1: refused starts ask to be called again.
        MachineBusyState* rail1 = engine_busy_state(1);
        ASSERT_TRUE(rail1);
        rail1->HandleEvent(0);
        rail1->HandleEvent(1);
        EXPECT_FALSE(handler.OnInputChange(io));
        StartingKT4::answer = 0;
        EXPECT_TRUE(handler.OnInputChange(io));
        EXPECT_EQ(StartingKT4::starts.load(), 2);

        // The emergency-stop input raises alarm bit 1, the air pressure
        // gone bit 4; both gone clears the alarm.
        io.word0 = 1 << plc::inEmergencyStop;
        EXPECT_TRUE(handler.OnInputChange(io));
        EXPECT_TRUE(state.IsAlarmPending());
        EXPECT_EQ(state.GetCause(), 1 | 4);
        EXPECT_EQ(state.GetState(), kStateEmergencyStop);
        io.word0 = 1 << plc::inAirPressure;
        EXPECT_TRUE(handler.OnInputChange(io));
        EXPECT_EQ(state.GetCause(), 0);
        EXPECT_TRUE(state.ConfirmCriticalAlarmClear());
        EXPECT_EQ(state.GetState(), kStateWaitingForBoard);
        EXPECT_EQ(StartingKT4::starts.load(), 2);
        control.RequestKill();
    }
    InstallInterfaceFactory(0, {});
}

} // namespace
