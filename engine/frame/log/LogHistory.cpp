// The in-memory history of recent log lines that the crash log dumps.

#include "engine/frame/log/Log.h"

#include <deque>
#include <mutex>
#include <ostream>

namespace
{

constexpr std::size_t kMaximumLines = 1000;
constexpr std::size_t kLinesDroppedAtOnce = 100;

struct History
{
    std::mutex mutex;
    std::deque<std::string> lines;
};

History& TheHistory()
{
    // Built on first use, so a line logged while other statics are still being constructed finds
    // it ready.
    static History history;
    return history;
}

} // namespace

void AppendLogHistory(const std::string& line)
{
    History& history = TheHistory();
    std::lock_guard<std::mutex> lock(history.mutex);
    // Dropping a block spares an erase at each append: with 1001 lines held, 100 go and the new
    // one makes 902.
    if (history.lines.size() > kMaximumLines)
        history.lines.erase(history.lines.begin(), history.lines.begin() + kLinesDroppedAtOnce);
    history.lines.push_back(line);
}

void WriteLogHistory(std::ostream& stream)
{
    // Copied under the lock and written after it, so a slow stream does not hold up threads that
    // are logging.
    std::deque<std::string> copy;
    {
        History& history = TheHistory();
        std::lock_guard<std::mutex> lock(history.mutex);
        copy = history.lines;
    }
    for (const std::string& line : copy)
        stream << line << '\n';
}

void ClearLogHistory()
{
    History& history = TheHistory();
    std::lock_guard<std::mutex> lock(history.mutex);
    history.lines.clear();
}
