/*
 * Holds the single state record that the U500 driver's sources share and gives them read access to
 * the raw status block, plus helpers for its error texts and log files. The block readers decode
 * the bytes left by the last refresh and never refresh themselves, so callers run checkstatus or
 * the library refresh first. The motion code stores its feeds and distances in the record, and the
 * error text is built from them later. Nothing here locks.
 */
#include "engine/machineio/legacy/u500/U500DriverState.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "engine/machineio/legacy/MachineError.h"
#include "engine/machineio/legacy/u500/U500Driver.h"
#include "platform/paths/Paths.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>

namespace
{

U500DriverState state;

void AppendTo(const char* path, const std::string& text)
{
    // Opening a file for append creates the file but not its folder, so the folder has to exist
    // first.
    MakeDirectoryTree(MakeRootedPath("log"));
    std::ofstream file(kyv::paths::ToNative(MakeRootedPath(path)), std::ios::app);
    file << text;
}

} // namespace

U500DriverState& u500_state()
{
    return state;
}

U500StatusBlock* u500_board()
{
    return state.board;
}

// Copied byte by byte because the field is found by offset in a byte array, which promises no
// alignment for a double. The offset is not checked; a null board gives 0.
double u500_block_real(const U500StatusBlock* board, std::size_t offset)
{
    double value = 0;
    if (board != nullptr)
        std::memcpy(&value, board->bytes + offset, sizeof value);
    return value;
}

// A null board or a word out of range gives 0, which the callers read as no fault bits and no
// motion.
std::uint32_t u500_status_word(const U500StatusBlock* board, int word)
{
    std::uint32_t value = 0;
    if (board != nullptr && word >= 0 && word < kU500StatusWords)
        std::memcpy(&value, board->bytes + kU500StatusWordOffset + 4 * word, sizeof value);
    return value;
}

bool u500_at_limit(const U500StatusBlock* board)
{
    // The Z fault word only counts once u500_enable has marked Z as present.
    const int axes = state.zPresent ? 3 : 2;
    for (int a = 0; a < axes; ++a)
        if (u500_status_word(board, kU500FaultWord + a) & kU500LimitBits)
            return true;
    return false;
}

bool u500_block_moving(const U500StatusBlock* board)
{
    return (u500_status_word(board, kU500MotionWord) & kU500MovingBits) != 0;
}

std::string u500_date_text()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(kyv::timing::WallNow());
    // ctime_r needs room for 26 characters, including the newline that the returned text keeps.
    char when[32] = "";
    ctime_r(&now, when);
    return when;
}

std::string u500_error_text(const char* prefix, int result)
{
    return std::string(prefix) + FormatText("ret = %d, xs= %6.0f %6.0f, %6.0f %6.0f at %s\n",
                                            result, state.lastFeedX, state.lastFeedY,
                                            state.lastDistanceX, state.lastDistanceY,
                                            u500_date_text().c_str());
}

void u500_append_check_status(const std::string& text)
{
    AppendTo("log\\checkstatus.log", text);
}

void u500_append_xytable_error(const std::string& text, bool withStatus)
{
    MakeDirectoryTree(MakeRootedPath("log"));
    const std::string path = kyv::paths::ToNative(MakeRootedPath("log/xytable_error.log")).string();
    if (std::FILE* file = std::fopen(path.c_str(), "a"))
    {
        std::fputs(text.c_str(), file);
        // Written through the same open file, so the status follows directly after the text it
        // belongs to.
        if (withStatus)
            u500_print_status(state.board, file);
        std::fclose(file);
    }
}

// Returns -1 so that a caller can log, stop the machine and fail in one return statement.
int u500_machine_failure(const char* text)
{
    log_printf("%s", text);
    enter_machine_error();
    return -1;
}

void u500_driver_reset()
{
    // Drops the board pointer without closing the board, which is the work of u500_close.
    state = U500DriverState{};
}
