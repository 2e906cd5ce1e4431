// The AWA handshake: width of the board, width of the conveyor, an empty and
// idle machine, AWA mode, the width written, the move pulsed and watched,
// AWA mode left.

#include "engine/machineio/awa/AWAHelper.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/legacy/OlderFiles.h"
#include "engine/machineio/awa/AWATrace.h"
#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/plc/MachineIOTables.h"
#include "engine/machineio/plc/PlcFrames.h"
#include "engine/machineio/plc/SignalValues.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"
#include "platform/paths/Paths.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace
{

constexpr int kWidthQueryAttempts = 3;
constexpr int kAwaInitialisePauseMs = 6000;
// The width goes out twice, with a pause after each write, so sending it takes at least 2 x 250 =
// 500 ms.
constexpr int kWidthWrites = 2;
constexpr int kWidthWritePauseMs = 250;
constexpr int kBeforeMovePauseMs = 500;
constexpr int kMovePulseMs = 1000;
constexpr int kMoveStartTimeoutMs = 5000;
constexpr int kMoveCompleteTimeoutMs = 180000;
constexpr int kMovePollMs = 500;
constexpr int kEmptyPollMs = 400;
constexpr int kEmptyTimeoutMs = 300000;
constexpr std::size_t kLineRoom = 512;

// A pause that neither the kill request nor the emergency stop can end. It serves the short waits
// here and AWASleep when there is no control object.
void PlainPause(int milliseconds)
{
    kyv::timing::SleepFor(std::chrono::milliseconds(milliseconds));
}

// Polls `done` every `pollMs` for up to `timeoutMs`; false when a pause was
// interrupted (after its trace line), else true (the caller tests again).
template <class Done> bool PollUntil(Done done, int timeoutMs, int pollMs)
{
    // The timeout is a number of pauses, not a clock: 180000 ms at 500 ms gives 360 polls, and
    // time spent inside `done` comes on top. A timeout shorter than one poll gives 0 polls and
    // returns true at once.
    const int polls = timeoutMs / pollMs;
    // The condition is tested before each pause, so one that already holds costs no waiting.
    for (int i = 0; i < polls && !done(); ++i)
    {
        if (!AWASleep(pollMs))
        {
            awa::Info("Sleep interrupted (KillRequest?)");
            return false;
        }
    }
    return true;
}

bool AWAMovingOn(CBaseMachineIO& io)
{
    return plc::InputIsOn(io, plc::inAWAMoving);
}

std::string DoubleText(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

} // namespace

// Waits on the control object, whose non-zero answer counts as a kill request, or simply pauses
// when there is none. The emergency stop is tested once, after the pause, and it makes the result
// false even if the pause ran its full length. Callers must take false as the order to give up
// their step.
bool AWASleep(int milliseconds)
{
    bool interrupted = false;
    if (CControl* control = TheControl())
        interrupted = control->WaitForKillRequest(milliseconds) != 0;
    else
        PlainPause(milliseconds);
    if (interrupted)
        awa::Info("Sleep interrupted, (KillRequest?)");
    CSystemState* state = TheSystemState();
    if (state && state->GetState() == kStateEmergencyStop)
    {
        awa::Info("System is in Emergency Stop");
        return false;
    }
    return !interrupted;
}

// Answers false when there is no machine I/O, so a missing device holds a move back instead of
// permitting it. With `quiet` the inputs are read without trace lines, which the polling in
// WaitForEmptyIdleMachine relies on.
bool IsMachineEmpty(bool quiet)
{
    CBaseMachineIO* io = engine_machine_io();
    if (!io)
        return false;
    if (!quiet)
        awa::Info("Checking that the machine is empty...");
    // Either input is enough to make the rail count as occupied: a board present, or the rail
    // busy.
    const bool rail1 =
        plc::InputIsOn(*io, plc::inBoardPresentRail1) || plc::InputIsOn(*io, plc::inRail1Busy);
    const bool rail2 =
        plc::InputIsOn(*io, plc::inBoardPresentRail2) || plc::InputIsOn(*io, plc::inRail2Busy);
    const bool conveyor = plc::InputIsOn(*io, plc::inConveyorInUse);
    if (!quiet)
    {
        if (rail1)
            awa::Info("PLC input inBoardPresentRail1 is active");
        if (rail2)
            awa::Info("PLC input inBoardPresentRail2 is active");
        if (conveyor)
            awa::Info("PLC input inConveyorInUse is active");
    }
    return !rail1 && !rail2 && !conveyor;
}

bool WaitForEmptyIdleMachine(int timeoutMs)
{
    awa::Info("Waiting for empty & idle machine before invoking AWA, approx. timeout is " +
              std::to_string(timeoutMs) + "ms");
    // The quiet form keeps the log readable: 300000 ms at 400 ms is up to 750 polls. False here
    // means an interruption, which is not the same as a timeout.
    if (!PollUntil([] { return IsMachineEmpty(true); }, timeoutMs, kEmptyPollMs))
        return false;
    // PollUntil returns true both when the machine became empty and when the time ran out, so this
    // second test decides. It is not quiet, so after a timeout the log names the inputs still
    // active.
    if (IsMachineEmpty(false))
    {
        awa::Info("It is safe to move AWA now");
        return true;
    }
    awa::Fail("Finished waiting for empty & idle machine but timed out - possible problem");
    return false;
}

// Asks up to three times, one query straight after the other, and takes the first answer of at
// least four characters. Empty and shorter answers use up an attempt, and each leaves its reason
// as the last AWA error, even if a later attempt succeeds.
int GetCurrentConveyorWidth()
{
    CBaseMachineIO* io = engine_machine_io();
    if (!io)
        return -1;
    for (int attempt = 0; attempt < kWidthQueryAttempts; ++attempt)
    {
        awa::Info("Querying PLC for current conveyor width");
        const std::string answer = io->QueryOutputs(plc::kQueryAWACurrentWidth);
        if (answer.empty())
        {
            awa::Fail("Could not get current conveyor width from PLC");
            continue;
        }
        if (answer.size() < 4)
        {
            awa::Fail("Invalid PLC response packet");
            continue;
        }
        // Tenths of a millimetre, as far as the first four are digits.
        int tenths = 0;
        // Reading stops at the first character that is not a digit: "1525" gives 1525 tenths,
        // which is 152500 um, while "15 2" gives 15 tenths, or 1500 um. Four digits give at most
        // 999900 um, well within an int.
        for (std::size_t i = 0; i < 4 && answer[i] >= '0' && answer[i] <= '9'; ++i)
            tenths = tenths * 10 + (answer[i] - '0');
        const int width = tenths * 100;
        awa::Info("Current conveyor width is " + std::to_string(width) + "um");
        return width;
    }
    return -1;
}

// The PLC's limits are whole millimetres and both ends are allowed: limits of 50 and 460 accept
// 50000 to 460000 um. Nothing is moved or switched here.
bool IsConveyorWidthValid(int width)
{
    CBaseMachineIO* io = engine_machine_io();
    if (!io)
        return false;
    awa::Info("Getting min and max conveyor widths from PLC");
    int minimum = 0;
    int maximum = 0;
    io->GetAWAWidthLimits(minimum, maximum);
    if (minimum < 0 || maximum < 0)
        awa::Info("Min/Max Conveyor width values are invalid, Please check that the AWA system "
                  "is properly calibrated and working correctly");
    // The product is formed in 64 bits, so no int limit from the PLC can overflow it.
    const long long low = 1000LL * minimum;
    const long long high = 1000LL * maximum;
    awa::Info("min = " + std::to_string(low) + ", max = " + std::to_string(high));
    if (low <= width && width <= high)
        return true;
    awa::Info("Width of " + std::to_string(width) + "um is invalid");
    return false;
}

// True means the output was switched, not that the PLC has confirmed the mode. That is why
// ChangeConveyorWidth pauses before it sends the width.
bool EnterAWAMode()
{
    CBaseMachineIO* io = engine_machine_io();
    if (!io)
        return false;
    awa::Info("Puting the PLC into AWA mode");
    plc::SwitchOutput(*io, plc::outEnableAWA, true);
    return true;
}

bool LeaveAWAMode()
{
    CBaseMachineIO* io = engine_machine_io();
    if (!io)
        return false;
    awa::Info("Taking the PLC out of AWA mode");
    plc::SwitchOutput(*io, plc::outEnableAWA, false);
    return true;
}

bool SendBoardWidthToPLC(int width)
{
    CBaseMachineIO* io = engine_machine_io();
    if (!io)
        return false;
    // The integer division drops whatever is below a tenth of a millimetre: 152550 um becomes 1525
    // and is sent as 152.5 mm. This is the same resolution in which GetCurrentConveyorWidth reads
    // the width back.
    const double millimetres = (width / 100) * 0.1;
    awa::Info("Sending board width to PLC, " + DoubleText(millimetres) + "mm");
    for (int i = 0; i < kWidthWrites; ++i)
    {
        io->QueryAWAOutputs(plc::kChangeAWAWidth, millimetres, 0.0);
        PlainPause(kWidthWritePauseMs);
    }
    return true;
}

bool PulseAWAMove()
{
    CBaseMachineIO* io = engine_machine_io();
    if (!io)
        return false;
    awa::Info("Pulsing AWAMove PLC output, AWA should start moving...");
    io->PulseOutput(plc::outMoveAWA, kMovePulseMs);
    return true;
}

// Polls the moving input until it comes on; 5000 ms at 500 ms is 10 polls. An interruption returns
// false without setting an AWA error, while a timeout sets one.
bool WaitForAWAMoveToStart(int timeoutMs)
{
    CBaseMachineIO* io = engine_machine_io();
    if (!io)
        return false;
    awa::Info("Waiting for AWA move to start, timeout=" + std::to_string(timeoutMs) + "ms");
    if (!PollUntil([io] { return AWAMovingOn(*io); }, timeoutMs, kMovePollMs))
        return false;
    if (AWAMovingOn(*io))
    {
        awa::Info("AWA has started to move OK");
        return true;
    }
    awa::Fail("Finished waiting but AWA has not yet started moving - possible problem");
    return false;
}

// The same wait with the test reversed. It must follow a successful WaitForAWAMoveToStart: called
// before the moving input has come on, it would report a finished move at once.
bool WaitForAWAMoveToComplete(int timeoutMs)
{
    CBaseMachineIO* io = engine_machine_io();
    if (!io)
        return false;
    awa::Info("Waiting for AWA move to complete, timeout=" + std::to_string(timeoutMs) + "ms");
    if (!PollUntil([io] { return !AWAMovingOn(*io); }, timeoutMs, kMovePollMs))
        return false;
    if (!AWAMovingOn(*io))
    {
        awa::Info("AWA has finished moving OK");
        return true;
    }
    awa::Fail("Finished waiting but AWA is sill active - possible problem");
    return false;
}

// Runs one complete move. The width and the empty machine are checked before the PLC is put into
// AWA mode, so a refusal at that point changes no output. After that the order is fixed: mode,
// time to initialise, width, pulse, then watching the moving input.
bool ChangeConveyorWidth(int width)
{
    const std::string microns = std::to_string(width) + "um";
    awa::Info("Will attempt to change conveyor width to " + microns);
    if (!IsConveyorWidthValid(width))
    {
        awa::Fail("Width of " + microns + " is invalid");
        return false;
    }
    if (!IsMachineEmpty(false))
    {
        awa::Fail("Can not move the conveyor - the machine is not empty");
        return false;
    }
    awa::Info("About to request AWA move");
    if (!EnterAWAMode())
    {
        awa::Fail("Error while getting the PLC to enter AWA mode");
        return false;
    }
    awa::Info("Sleeping for 6 seconds to allow the PLC time to initialise AWA");
    if (!AWASleep(kAwaInitialisePauseMs))
    {
        awa::Fail("Was interrupted while waiting for PLC to initialise (KillRequest or EM-Stop?)");
        return false;
    }
    if (!SendBoardWidthToPLC(width))
    {
        awa::Fail("Error sending board width (" + microns + ") to PLC");
        return false;
    }
    // Leaves the PLC another half second between the last width write and the move pulse, on top
    // of the pause that follows each write.
    PlainPause(kBeforeMovePauseMs);
    if (!PulseAWAMove())
    {
        awa::Fail("Error getting PLC to move AWA");
        return false;
    }
    bool moved = false;
    // The wait for the end runs only once the start was seen, so `moved` stays false in both
    // failure cases. An interrupted wait only writes an information line, so the Fail here is what
    // gives the operator a reason.
    if (!WaitForAWAMoveToStart(kMoveStartTimeoutMs))
        awa::Fail("problem while waiting for AWA to start moving (timeout?)");
    else if (!(moved = WaitForAWAMoveToComplete(kMoveCompleteTimeoutMs)))
        awa::Fail("Problem while waiting for AWA to complete move (timeout?)");
    // Reached after success and after either failed wait, so the mode is switched off before the
    // result is returned.
    LeaveAWAMode();
    return moved;
}

// Scans for the first line that begins with 'w' and looks no further, even if that line holds no
// number. Callers need only test for a value below zero, which covers a missing file, a missing
// record and a negative width.
int GetBoardWidthFromFile(const std::string& path)
{
    awa::Info("Opening " + path);
    std::FILE* file = open_older_file(path, "r");
    if (!file)
    {
        awa::Info("Could not open " + path);
        return -1;
    }
    bool found = false;
    int width = -1;
    char line[kLineRoom];
    while (!found && read_bounded_line(file, line, sizeof line))
    {
        if (line[0] != 'w')
            continue;
        found = true;
        // The first word is skipped and not counted, so one converted number is success: "w
        // 250000" gives 250000. Only the first letter was tested, so a longer word starting with
        // 'w' is read the same way.
        if (std::sscanf(line, "%*s %d", &width) != 1)
        {
            awa::Info(std::string("Invalid board width line - ") + line);
            width = -1;
        }
    }
    std::fclose(file);
    if (!found)
    {
        awa::Info("Did not find board width");
        return -1;
    }
    if (width < 0)
        awa::Fail("Board width of " + std::to_string(width) + " is invalid (-ve).");
    return width;
}

bool ChangeConveyorWidthForBoard(const std::string& name)
{
    // Each attempt begins with the mode output off, whatever state the attempt before it left
    // behind.
    LeaveAWAMode();
    awa::Info("About to change conveyor width for board - " + name);
    const std::string path = "cad/" + name;
    awa::Info("Getting board width from " + path);
    // The name comes from the barcode list: it names a file of the CAD
    // folder and nothing else.
    const int width = kyv::paths::IsSafeName(name) ? GetBoardWidthFromFile(path) : -1;
    if (width < 0)
    {
        awa::Fail("Could not get board width for " + name);
        return false;
    }
    awa::Info("Board width is " + std::to_string(width) + "um");
    const int current = GetCurrentConveyorWidth();
    awa::Info("Current conveyor width=" + std::to_string(current) + "um");
    // `width` is not negative here, so a current width of -1 cannot match: when the PLC does not
    // tell its width, the change goes ahead.
    if (current == width)
    {
        awa::Info("Conveyor width is already " + std::to_string(width) +
                  "um, no need to change it");
        return true;
    }
    // This wait gives boards up to five minutes to leave. ChangeConveyorWidth then tests for an
    // empty machine once more, without waiting, just before it starts.
    if (!WaitForEmptyIdleMachine(kEmptyTimeoutMs))
    {
        awa::Fail("Wait for empty & idle machine timed out (or KillRequest was received), will "
                  "not invoke AWA");
        return false;
    }
    return ChangeConveyorWidth(width);
}
