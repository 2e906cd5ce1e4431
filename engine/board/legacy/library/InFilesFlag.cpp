#include "engine/board/legacy/library/InFilesFlag.h"

#include "engine/frame/log/Log.h"

#include <atomic>

namespace
{

// Set by bus requests, read by inspector threads.
std::atomic<int> inFiles{0};

} // namespace

void set_in_files(int flag)
{
    inFiles.store(flag != 0 ? 1 : 0);
    LogMessage("set_in_files", "general", LOG_LEVEL_GENERAL, LOG_NEITHER, "set_in_files %d", flag);
}

int get_in_files()
{
    return inFiles.load();
}
