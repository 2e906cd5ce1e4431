/*
 * Gathers alarm conditions as bits from the OPTO22 lines and from the PLC inputs, holds the
 * process in EMERGENCY_STOP while the board carrier is loose, and formats the training line.
 * Whether the air and PLC error lines are consulted is decided once and cached under a mutex until
 * reset_machine_alarm_checks. The carrier setting is a separate atomic, so changing it to 0 also
 * ends a wait in progress.
 */
#include "engine/machineio/status/MachineAlarms.h"

#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/links/NeighbourLinks.h"
#include "engine/machineio/links/Opto22Link.h"
#include "engine/machineio/plc/MachineIOTables.h"
#include "engine/machineio/plc/SignalValues.h"
#include "engine/machineio/status/ProcessStates.h"

#include "platform/time/Clock.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>

namespace
{

std::atomic<int> xyStopCheck{0};
// The carrier check polls without burning a processor.
constexpr std::chrono::milliseconds kCarrierPoll{10};

// A check decided on first use: on when its input is in the OPTO22 map.
struct AlarmChecks
{
    std::mutex mutex;
    std::optional<bool> lowAir;
    std::optional<bool> plcError;
};

AlarmChecks& Checks()
{
    static AlarmChecks checks;
    return checks;
}

// The caller must hold the mutex of Checks(). A later change of the OPTO22 map has no effect on a
// decision already made.
bool CheckIsOn(std::optional<bool>& check, const char* name)
{
    if (!check)
        check = opto_has_name(name);
    return *check;
}

} // namespace

int get_machine_alarm_bits()
{
    const int stop = opto_read_input("emergencystop");
    int bits = 0;
    {
        AlarmChecks& checks = Checks();
        std::lock_guard lock(checks.mutex);
        if (CheckIsOn(checks.lowAir, "lowairpressure") && opto_read_input("lowairpressure") != 0)
            bits |= 4;
        if (CheckIsOn(checks.plcError, "plc_error") && opto_read_input("plc_error") != 0)
            bits |= 8;
    }
    const bool mms = older_config().mmsMode != 0;
    // True when port bits 0 to 2 are clear and bit 3 is set: for a port value of 8, ~8 & 0xF is 7.
    if (mms && ((~opto_read_port0()) & 0xF) == 7)
        bits |= 2;
    // A reading of -1 skips the stop and door tests but keeps the bits gathered so far.
    if (stop == -1)
        return bits;
    if (stop == 1)
        bits |= 1;
    if (!is_operator3_level() && !mms && opto_cached_input("doorsopen") == 1)
        bits |= 2;
    return bits;
}

int read_machine_alarm_inputs(CBaseMachineIO& machineIO)
{
    int bits = 0;
    if (plc::InputIsOn(machineIO, plc::inEmergencyStop))
        bits |= 1;
    // The sense is inverted here: the input is on while there is pressure, so an unknown answer
    // such as 2 also raises this bit.
    if (!plc::InputIsOn(machineIO, plc::inAirPressure))
        bits |= 4;
    return bits;
}

void set_xy_stop_check(int n)
{
    xyStopCheck = n;
}

bool xy_stop_clear()
{
    return xyStopCheck.load() <= 0 || opto_read_input("xy_stop") != 1;
}

void wait_board_carrier_tight()
{
    if (xy_stop_clear())
        return;
    // Must come before SetStatus, which overwrites the state that restore_status brings back.
    save_status();
    bool first = true;
    while (!xy_stop_clear())
    {
        if (first)
        {
            SetStatus(EMERGENCY_STOP);
            show_message_line(0, " Board Carrier Loose", 1);
            show_message_line(0, " Please Set Tightly", 0);
            first = false;
        }
        kyv::timing::SleepFor(kCarrierPoll);
    }
    refresh_user_screen();
    restore_status();
}

int format_training_status(char* buffer, std::size_t size)
{
    if (!buffer || size == 0)
        return 0;
    const int mode = training_modes_link().MvcTrainingMode().value_or(0);
    const int boards = board_count_link().BoardCount().value_or(0) - 1;
    int written = 0;
    if (mode == 0)
        written = std::snprintf(buffer, size, " ");
    else if (mode == 1)
        written = std::snprintf(buffer, size, "Training: %5d Good ", boards);
    else if (mode == 2)
        written = std::snprintf(buffer, size, "Training: %5d Bad  ", boards);
    else
        written = std::snprintf(buffer, size, "INSPECTING with MVC");
    // snprintf returns the length it needed, not what it stored. The "Good" line needs 21
    // characters, so with a size of 21 it was cut and nothing may be appended.
    if (training_modes_link().ColourTrainingMode().value_or(0) != 0 && written >= 0 &&
        static_cast<std::size_t>(written) < size)
        written +=
            std::snprintf(buffer + written, size - static_cast<std::size_t>(written), " CMVC ON");
    return written;
}

void reset_machine_alarm_checks()
{
    AlarmChecks& checks = Checks();
    std::lock_guard lock(checks.mutex);
    checks.lowAir.reset();
    checks.plcError.reset();
}
