// Opening and re-initialising the U500 board, the timed status read, the
// limit check, the abort and enabling.

#include "engine/machineio/legacy/u500/U500Driver.h"
#include "engine/machineio/legacy/u500/U500DriverState.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Paths.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <cstdint>
#include <cstring>

namespace
{

using namespace std::chrono_literals;
// A refresh of more than 50 ms counts as slow; one of exactly 50 ms does not.
constexpr long long kSlowRefreshMicroseconds = 50000;
constexpr int kSlowRefreshRepeats = 4;
constexpr int kAllAxes = kU500AxisX | kU500AxisY | kU500AxisZ;
constexpr int kXyAxes = kU500AxisX | kU500AxisY;

// The last byte is set to zero after the call, so the text ends inside the buffer however much the
// library wrote.
std::string DownloadErrorText(int code)
{
    char text[kU500ErrorTextBytes] = "";
    u500lib_error_text(code, text);
    text[kU500ErrorTextBytes - 1] = '\0';
    return text;
}

// One refresh and the microseconds it took.
int TimedRefresh(U500StatusBlock* board, long long& microseconds)
{
    const auto start = kyv::timing::SteadyNow();
    const int result = u500lib_refresh_status(board);
    microseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(kyv::timing::SteadyNow() - start)
            .count();
    return result;
}

// The format must take two ints, four doubles and a string, in that order. Milliseconds are cut,
// not rounded: 50900 microseconds prints as 50.
std::string SlowRefreshText(const char* format, long long microseconds, int result)
{
    const U500DriverState& m = u500_state();
    return FormatText(format, static_cast<int>(microseconds / 1000), result, m.lastFeedX,
                      m.lastFeedY, m.lastDistanceX, m.lastDistanceY, u500_date_text().c_str());
}

// Tests by opening the file, with the name taken relative to the installation folder. The answer
// only selects the message in u500init; the calibration download is tried either way.
bool CanRead(const std::string& name)
{
    std::FILE* file = std::fopen(kyv::paths::ToNative(MakeRootedPath(name)).c_str(), "r");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

bool DrivesEnabled(U500StatusBlock* board)
{
    // Both low bits must be set: a register ending in binary 01 or 10 counts as not enabled.
    return (u500lib_read_register(board, kU500DriveRegister) & 0x3) == 0x3;
}

} // namespace

U500StatusBlock* u500init(int address, int timeout, const char* firmware, const char* param,
                          const char* calfile)
{
    U500DriverState& m = u500_state();
    // A board left from an earlier call is closed before the new one is opened. From here until
    // the end the state holds no board, so each early return leaves the driver without one.
    u500_close();
    U500StatusBlock* board = u500lib_open(0);
    if (board == nullptr)
    {
        log_printf("u500 Error : Could NOT Open Board.");
        return nullptr;
    }
    log_printf("u500init: addr=0x%x timeout=%d firmware=%s param=%s", address, timeout,
               firmware != nullptr ? firmware : "(null)", param != nullptr ? param : "(null)");
    // Kept as copies because u500reinit downloads the same files again, long after the caller's
    // pointers may have gone.
    m.firmware = firmware != nullptr ? firmware : "";
    m.parameters = param != nullptr ? param : "";
    m.calibration = calfile != nullptr ? calfile : "";
    // Firmware and parameters are required, while the calibration name may be null. Without the
    // first two the board just opened is closed again, as the state does not own it yet.
    m.namesKept = firmware != nullptr && param != nullptr;
    if (!m.namesKept)
    {
        u500lib_close(board);
        return nullptr;
    }
    if (const int code = u500lib_download(board, firmware, param))
    {
        log_printf("\nu500init: download error = %d, %s\n", code, DownloadErrorText(code).c_str());
        u500lib_close(board);
        return nullptr;
    }
    unsigned char readBack[kU500ReadBackBytes];
    u500lib_read_back(board, readBack, 1);
    if (!m.calibration.empty())
    {
        log_printf("u500 : Attempting to open CALFILE (%s).", m.calibration.c_str());
        if (!CanRead(m.calibration))
        {
            log_printf("u500 cannot open calfile %s", m.calibration.c_str());
            ConsolePrintf("u500 cannot open calfile %s\n", m.calibration.c_str());
        }
        else
            ConsolePrintf("Calfile %s Opened [OK]\n", m.calibration.c_str());
        // A calibration that fails to load is logged and the opening goes on, whereas a failed
        // firmware download ends it.
        if (u500lib_download_calibration(board, m.calibration.c_str()) != 0)
            log_printf("u500 load cal file: download error= %d, %s", 1, m.calibration.c_str());
    }
    kyv::timing::SleepFor(1s);
    // The board enters the state only after the downloads, and must do so before u500_checklimit,
    // which works on the state's board and returns -1 without one. The result of that check is not
    // passed on: a stage stuck on its limit still yields a board, but the machine is already in
    // its error state.
    m.board = board;
    u500_checklimit();
    return board;
}

int u500reinit(U500StatusBlock* board, int /*how*/)
{
    U500DriverState& m = u500_state();
    std::uint16_t address = 0;
    std::int32_t timeout = 0;
    // Address and time-out are read out of the status block for the log line alone; without a
    // board both are logged as 0.
    if (board != nullptr)
    {
        std::memcpy(&address, board->bytes + kU500BoardAddressOffset, sizeof address);
        std::memcpy(&timeout, board->bytes + kU500TimeoutOffset, sizeof timeout);
    }
    log_printf("u500reinit: addr=0x%x timeout=%d firmware=%s param=%s", address, timeout,
               m.firmware.c_str(), m.parameters.c_str());
    if (board == nullptr || !m.namesKept)
        return u500_machine_failure(
            "u500reinit: no board or no firmware and parameter names - cannot re-initialise");
    // Uses the names kept by u500init. A failure here puts the machine into its error state but
    // leaves the board open and in the driver's state.
    if (const int code = u500lib_download(board, m.firmware.c_str(), m.parameters.c_str()))
    {
        ConsolePrintf("About to Log message\n");
        log_printf("u500init: download error = %d, %s", code, DownloadErrorText(code).c_str());
        return u500_machine_failure("u500reinit: download failed - the stage is not usable");
    }
    unsigned char readBack[kU500ReadBackBytes];
    u500lib_read_back(board, readBack, 1);
    log_printf("u500 : Attempting to reinit CALFILE (%s).", m.calibration.c_str());
    if (!m.calibration.empty())
    {
        if (u500lib_download_calibration(board, m.calibration.c_str()) != 0)
            log_printf("u500reload Cal file: download error= %d, %s", 1, m.calibration.c_str());
        else
        {
            // The reloaded calibration needs a new homing, which is left to the operator; nothing
            // here homes the stage.
            ConsolePrintf("\nCalfile (%s) Reloaded: Please HOME the system for it to have effect\n",
                          m.calibration.c_str());
            kyv::timing::SleepFor(1s);
        }
    }
    kyv::timing::SleepFor(10ms);
    // The drives are switched on again after the download, through the retry form, which does
    // nothing if they still report as enabled.
    u500_enable_retry(1);
    kyv::timing::SleepFor(10ms);
    u500_set_acceleration(m.accelerationX, m.accelerationY, 0);
    u500_checklimit();
    return 0;
}

// May be called at any time, also twice: the pointer is cleared after closing, so the second call
// returns at once.
void u500_close()
{
    U500DriverState& m = u500_state();
    if (m.board == nullptr)
        return;
    u500lib_close(m.board);
    m.board = nullptr;
}

int u500_reinit(int how)
{
    U500DriverState& m = u500_state();
    if (m.board == nullptr)
        return -1;
    // The status is written before the download, while it still shows the condition that led to
    // the re-initialising.
    u500_append_xytable_error("\nReinit: Status before re-initialising at " + u500_date_text(),
                              true);
    return u500reinit(m.board, how);
}

// Halts without the abort and the one second pause of u500_abort, so it returns sooner. Any
// library error becomes -1.
int u500_stop()
{
    U500DriverState& m = u500_state();
    if (m.board == nullptr)
        return -1;
    return u500lib_halt(m.board) == 0 ? 0 : -1;
}

// A fast refresh returns its result at once. After a slow one, say 60 ms, the event goes to the
// check status file and four more refreshes follow, 10 ms apart, with the slow ones among them
// going to the log. The result is that of the last refresh, so a first failure can end as a
// success, and the block then holds the newest reading.
int checkstatus(U500StatusBlock* board)
{
    long long microseconds = 0;
    int result = TimedRefresh(board, microseconds);
    if (microseconds <= kSlowRefreshMicroseconds)
        return result;
    u500_append_check_status(SlowRefreshText(
        "\ncheckstatus error: dt= %5d msec, ret = %d, xs= %6.0f %6.0f, %6.0f %6.0f at %s\n",
        microseconds, result));
    for (int i = 0; i < kSlowRefreshRepeats; ++i)
    {
        kyv::timing::SleepFor(10ms);
        result = TimedRefresh(board, microseconds);
        if (microseconds > kSlowRefreshMicroseconds)
            log_printf("%s", SlowRefreshText("checkstatus error: dt= %5d msec, ret= %d, xs= %6.0f "
                                             "%6.0f, %6.0f %6.0f at %s again\n",
                                             microseconds, result)
                                 .c_str());
    }
    return result;
}

int u500_checklimit()
{
    U500DriverState& m = u500_state();
    if (m.board == nullptr)
        return -1;
    // checkstatus must run first, because u500_at_limit only looks at the block as last refreshed.
    // A failed read answers 0, so 0 does not prove that the stage is off its limits.
    if (checkstatus(m.board) != 0 || !u500_at_limit(m.board))
        return 0;
    ConsolePrintf("\n\nU500 Limit: Board on the limit - Aborting\n\n");
    log_printf("u500limit: stage is at a hard limit");
    u500_abort();
    // With the second spent inside u500_abort, the stage gets about three seconds before the limit
    // bits are read again; only if they are still set is the machine put into its error state.
    kyv::timing::SleepFor(2s);
    if (checkstatus(m.board) != 0 || !u500_at_limit(m.board))
        return 0;
    ConsolePrintf("\n\nU500 Limit: Board still on the limit - giving up\n\n");
    return u500_machine_failure("u500limit: board still on the limit! - giving up");
}

// Aborts the motion, gives it a second, then halts the board. The results of both library calls
// are dropped: 0 only says that there was a board to send them to.
int u500_abort()
{
    U500DriverState& m = u500_state();
    if (m.board == nullptr)
        return -1;
    u500lib_abort_motion(m.board);
    kyv::timing::SleepFor(1s);
    u500lib_halt(m.board);
    return 0;
}

// One attempt at switching the drives. It aborts first in both directions, so drives are not
// switched during a commanded motion, and each attempt therefore takes at least a second.
int u500_enable(int on)
{
    U500DriverState& m = u500_state();
    if (u500_abort() != 0)
    {
        log_printf("IN Enable (%d), Abort failed\n", on);
        return -1;
    }
    if (on)
    {
        const int result = u500lib_enable_axes(m.board, kAllAxes);
        kyv::timing::SleepFor(200ms);
        u500lib_refresh_status(m.board);
        // The enable call's own result is not relied on: the drive register is read back after 200
        // ms, and if both low bits are still 0 the attempt is aborted and fails.
        if ((u500lib_read_register(m.board, kU500DriveRegister) & 0x3) == 0)
        {
            u500_abort();
            return -1;
        }
        // From here on limit and fault checks read three fault words instead of two, and HOME_ALL
        // includes Z.
        m.zPresent = 1;
        return result;
    }
    // Z is switched off by a call of its own, and only if it was marked present. Its result is
    // dropped; the answer is that of X and Y.
    if (m.zPresent)
        u500lib_disable_axes(m.board, kU500AxisZ);
    return u500lib_disable_axes(m.board, kXyAxes);
}

// Drives already in the requested state are a success: callers (xy_init,
// the acquisition's stage) read any other answer as "not enabled".
int u500_enable_retry(int on)
{
    U500DriverState& m = u500_state();
    if (m.board == nullptr)
        return -1;
    u500lib_refresh_status(m.board);
    // Without this test a repeated enable would abort a running motion, since u500_enable begins
    // with u500_abort.
    if (DrivesEnabled(m.board) == (on != 0))
    {
        log_printf("u500_enable_retry(%d): drives already %s", on, on ? "enabled" : "disabled");
        return 0;
    }
    int result = -1;
    // Blocks for long when the drives do not respond: an enable that fails on the register sleeps
    // 1 s, 0.2 s and 1 s again, so five attempts take about 11 seconds.
    for (int attempt = 0; attempt < kU500Attempts && result != 0; ++attempt)
        result = u500_enable(on);
    return result;
}
