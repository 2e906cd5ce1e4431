/*
 * Passes machine requests on to the devices held by the global info object, which is asked afresh
 * on each call, so a missing object or device simply comes back as null. What happens then depends
 * on the call: the OPTO22 outputs take over, a fixed result code is returned, or nothing is done.
 * The note functions share three counters that only grow until reset_board_progress clears them,
 * so that reset has to come between boards, or board_inspected_normally judges a board on the
 * previous one's counts.
 */
#include "engine/machineio/wrappers/MachineIOWrappers.h"

#include "engine/frame/log/Log.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/machineio/devices/BasePLC.h"
#include "engine/machineio/links/Opto22Link.h"
#include "engine/machineio/opto22/Opto22Functions.h"
#include "engine/machineio/plc/MachineIOTables.h"
#include "engine/machineio/plc/SignalValues.h"
#include "engine/machineio/status/MachineBusyState.h"

#include <atomic>

namespace
{

constexpr int kNoPlc = 11;
constexpr int kRefused = 2;

// Atomic, so that notes arriving from several threads at once are all counted.
std::atomic<int> fiducialsLocated{0};
std::atomic<int> viewsInspected{0};
std::atomic<int> machineErrors{0};

void RailLog(const char* text)
{
    LogMessage("GetRail2Active", "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING, "%s", text);
}

// The staged lamps of the light tower, in the order they are set.
struct LampOutput
{
    int output;
    int maskBit;
};
constexpr LampOutput kStagedLamps[] = {
    {plc::outAmberLight, 3}, {plc::outAlarm, 0},      {plc::outRedLight, 2},
    {plc::outGreenLight, 1}, {plc::outFlashAmber, 7}, {plc::outPulseAlarm, 4},
    {plc::outFlashRed, 6},
};
// Kept out of the staged list because its SetOutput triggers the write. It must stay last: a lamp
// staged after it would miss that write.
constexpr LampOutput kSentLamp = {plc::outFlashGreen, 5};

} // namespace

CBaseMachineIO* engine_machine_io()
{
    CGlobalInfo* info = TheGlobalInfo();
    return info ? info->GetMachineIO() : nullptr;
}

CBasePLC* engine_plc()
{
    CGlobalInfo* info = TheGlobalInfo();
    return info ? info->GetPLC() : nullptr;
}

MachineBusyState* engine_busy_state(int rail)
{
    CGlobalInfo* info = TheGlobalInfo();
    return info ? info->GetBusyState(rail) : nullptr;
}

// The machine I/O gets the complement, so 1 writes 0 and 0 writes 1, while the OPTO22 output gets
// the value unchanged. The caller's value is returned either way.
int reset_relay(int value)
{
    if (CBaseMachineIO* io = engine_machine_io())
        io->SetOutput(plc::outEmergencyStopReset, value == 0);
    else
        opto_set_output("reset_relay", value);
    return value;
}

void note_fiducials_located()
{
    ++fiducialsLocated;
}

void note_view_inspected()
{
    ++viewsInspected;
}

void note_machine_error()
{
    ++machineErrors;
}

int reset_board_progress()
{
    fiducialsLocated = 0;
    viewsInspected = 0;
    machineErrors = 0;
    return 0;
}

// Counts of 2 fiducials, 40 views and 0 errors give true; a single error, or no view at all, gives
// false until the next reset.
bool board_inspected_normally()
{
    return fiducialsLocated.load() != 0 && viewsInspected.load() != 0 && machineErrors.load() == 0;
}

// Rail 1 is asked first, so the answer is 0 when both rails are active.
int GetRail2Active()
{
    MachineBusyState* rail1 = engine_busy_state(1);
    MachineBusyState* rail2 = engine_busy_state(2);
    if (rail1 && rail1->IsActive())
    {
        RailLog("Rail 1 Active");
        return 0;
    }
    if (rail2 && rail2->IsActive())
    {
        RailLog("Rail 2 Active");
        return 1;
    }
    return -1;
}

// Asks IsState2 where GetRail2Active asks IsActive, so the two answers are not interchangeable.
int is_any_rail_busy()
{
    for (int rail = 1; rail <= 2; ++rail)
        if (MachineBusyState* state = engine_busy_state(rail); state && state->IsState2())
            return 1;
    return 0;
}

// The flags are set first, so both rails already carry them when event 5 arrives. flagTwo matters
// only when setFlag is true. The result is rail 2's alone, or 0 without a rail 2; rail 1's is
// dropped.
int end_machine_busy(bool setFlag, bool flagTwo)
{
    MachineBusyState* rail1 = engine_busy_state(1);
    MachineBusyState* rail2 = engine_busy_state(2);
    if (setFlag)
        flagTwo ? set_rails_busy_flag_2() : set_rails_busy_flag_1();
    if (rail1)
        rail1->HandleEvent(5);
    return rail2 ? rail2->HandleEvent(5) : 0;
}

int set_rails_busy_flag_1()
{
    for (int rail = 1; rail <= 2; ++rail)
        if (MachineBusyState* state = engine_busy_state(rail))
            state->SetFlag1();
    return 1;
}

int set_rails_busy_flag_2()
{
    for (int rail = 1; rail <= 2; ++rail)
        if (MachineBusyState* state = engine_busy_state(rail))
            state->SetFlag2();
    return 1;
}

// Switches both rails' outputs off, never on; 0 means there was no machine I/O to switch.
int set_passthrough_outputs()
{
    CBaseMachineIO* io = engine_machine_io();
    if (!io)
        return 0;
    plc::SwitchOutput(*io, plc::outPassthruRail1, false);
    plc::SwitchOutput(*io, plc::outPassthruRail2, false);
    return 1;
}

int set_machine_output_by_name(const std::string& name, bool on)
{
    CBaseMachineIO* io = engine_machine_io();
    return io ? io->SetOutputByName(name, plc::OutputValue(on)) : kRefused;
}

int machine_io_present()
{
    return engine_machine_io() ? 1 : 0;
}

int set_conveyor_width(int microns)
{
    CBasePLC* plc = engine_plc();
    return plc ? plc->SetConveyorWidth(microns) : kNoPlc;
}

void switch_good_barcode_output(bool on)
{
    if (CBaseMachineIO* io = engine_machine_io())
        plc::SwitchOutput(*io, plc::outGoodBarcode, on);
    else
        set_goodbarcode(on ? 1 : 0);
}

// A mask of 0x22 has bits 1 and 5 set, so green and flashing green get the on value and the other
// six outputs the off value. Every call sets all eight, so a lamp left out of the mask goes off.
void set_light_tree_bits(unsigned char mask)
{
    Opto22Link& opto = opto22_link();
    CBaseMachineIO* io = engine_machine_io();
    if (!io)
    {
        opto.SetLamp(kLampAmber, mask & 8);
        opto.SetLamp(kLampAlarm, mask & 1);
        opto.SetLamp(kLampGreen, mask & 2);
        opto.SetLamp(kLampRed, mask & 4);
        opto.SetFlasher(kLampAlarm, mask & 16);
        opto.SetFlasher(kLampGreen, mask & 32);
        opto.SetFlasher(kLampRed, mask & 64);
        opto.SetFlasher(kLampAmber, mask & 128);
        return;
    }
    LogMessage("set_light_tree_bits", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s",
               "Start SetOutput");
    // Staged without sending; the last one sends one write with all eight.
    for (const LampOutput& lamp : kStagedLamps)
        io->SetOutputState(lamp.output, plc::OutputValue((mask >> lamp.maskBit) & 1));
    io->SetOutput(kSentLamp.output, plc::OutputValue((mask >> kSentLamp.maskBit) & 1));
    LogMessage("set_light_tree_bits", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s",
               "Exit SetOutput");
    // The machine I/O drives the tower here, so the OPTO22 flashers are all stopped. The loop
    // relies on the lamp constants being consecutive from kLampAlarm to kLampAmber.
    for (int lamp = kLampAlarm; lamp <= kLampAmber; ++lamp)
        opto.SetFlasher(lamp, false);
}
