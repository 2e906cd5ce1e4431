/*
 * Holds the one driver state and the log that the motion controller's sources share. MEI_log_error
 * drops its line unless MEI_open_log has succeeded before, while mei_append_check_status opens its
 * own file for each text and needs no open log. mei_driver_reset closes the log, then puts the
 * state and scan_forward back to their start values.
 */
#include "engine/machineio/legacy/mei/MeiDriverState.h"

#include "engine/frame/log/FileLog.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "engine/machineio/legacy/mei/MeiDriver.h"
#include "platform/paths/Paths.h"

#include <fstream>
#include <memory>
#include <mutex>

namespace
{

MeiDriverState state;
std::unique_ptr<CFileLog> meiLog;
constexpr std::uint64_t kMeiLogMaximumBytes = 100000;

} // namespace

int scan_forward = 1;

MeiDriverState& mei_state()
{
    return state;
}

int MEI_initialised()
{
    return state.initialised;
}

void MEI_log_error(const char* text, int code)
{
    if (meiLog)
        meiLog->Write(std::string(text != nullptr ? text : "") + std::to_string(code), false);
}

int MEI_open_log()
{
    if (!meiLog)
    {
        MakeDirectoryTree(MakeRootedPath("log"));
        auto log = std::make_unique<CFileLog>();
        if (!log->Open(MakeRootedPath("log\\mei.log"), kMeiLogMaximumBytes, false))
            return -1;
        // Kept only after a successful open, so a later call can try again after a failure.
        meiLog = std::move(log);
    }
    meiLog->Write("LOG Open", false);
    return 0;
}

int MEI_close_log()
{
    if (!meiLog)
        return 0;
    MEI_log_error("MEI Close Log", 1);
    meiLog->Close();
    meiLog.reset();
    return 0;
}

void mei_unit_log(const std::string& text)
{
    TraceInspectionUnit("MEI", text, false);
}

void mei_append_check_status(const std::string& text)
{
    MakeDirectoryTree(MakeRootedPath("log"));
    std::ofstream file(kyv::paths::ToNative(MakeRootedPath("log\\checkstatus.log")), std::ios::app);
    file << text;
}

void mei_driver_reset()
{
    MEI_close_log();
    state = MeiDriverState{};
    scan_forward = 1;
}
