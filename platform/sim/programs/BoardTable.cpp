/*
 * Swaps scene files in and out at one fixed path and watches the folder they come from. Place
 * copies a board's scene in, Clear removes it, and TakeChanges empties the watch descriptor after
 * it has woken a poller.
 */
#include "platform/sim/programs/BoardTable.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <system_error>

namespace kyv::sim
{

namespace fs = std::filesystem;

BoardTable::BoardTable(fs::path boards, fs::path table)
    : boards_(std::move(boards)), table_(std::move(table)),
      watch_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (watch_ >= 0)
        ::inotify_add_watch(watch_, boards_.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
}

BoardTable::~BoardTable()
{
    if (watch_ >= 0)
        ::close(watch_);
}

fs::path BoardTable::Scene(const std::string& board) const
{
    return boards_ / (board + ".scene");
}

bool BoardTable::Exists(const std::string& board) const
{
    std::error_code failure;
    return fs::is_regular_file(Scene(board), failure);
}

void BoardTable::TakeChanges() const
{
    char events[4096];
    while (watch_ >= 0 && ::read(watch_, events, sizeof events) > 0)
    {
    }
}

bool BoardTable::Place(const std::string& board, std::string& error) const
{
    const fs::path scene = Scene(board);
    fs::path arriving = table_;
    arriving += ".arriving";
    std::error_code failure;
    // Copied beside the table file first, so that the rename stays in one directory and a reader
    // finds the old scene or the whole new one.
    fs::copy_file(scene, arriving, fs::copy_options::overwrite_existing, failure);
    if (!failure)
        fs::rename(arriving, table_, failure);
    if (!failure)
        return true;
    // The message is built before the clean-up, which reuses failure and would overwrite the
    // reason.
    error = "no scene for board " + board + " (" + scene.string() + "): " + failure.message();
    fs::remove(arriving, failure);
    Clear();
    return false;
}

void BoardTable::Clear() const
{
    std::error_code ignored;
    fs::remove(table_, ignored);
}

} // namespace kyv::sim
