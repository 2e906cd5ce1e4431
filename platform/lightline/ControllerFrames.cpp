/*
 * Holds recent frames in one mutex-guarded queue shared by writer and readers. Each reader keeps
 * its own count of frames already seen, and the running total tells it how many are new.
 */
#include "platform/lightline/ControllerFrames.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace kyv::lightline
{

namespace
{

// Written on the engine's request threads, read on the grabber's.
struct Record
{
    std::mutex mutex;
    std::deque<std::string> frames;
    std::uint64_t recorded = 0;
};

Record& TheRecord()
{
    static Record record;
    return record;
}

} // namespace

void RecordControllerFrame(std::string_view frame)
{
    Record& record = TheRecord();
    const std::lock_guard lock(record.mutex);
    record.frames.emplace_back(frame);
    if (record.frames.size() > kKeptControllerFrames)
        record.frames.pop_front();
    ++record.recorded;
}

std::vector<std::string> ControllerFramesAfter(std::uint64_t& seen)
{
    Record& record = TheRecord();
    const std::lock_guard lock(record.mutex);
    // With 600 recorded and seen at 50, 550 are waiting but 512 are kept, so 512 come back. A seen
    // above the total counts as none waiting.
    const std::uint64_t waiting = record.recorded - std::min(seen, record.recorded);
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(waiting, record.frames.size()));
    seen = record.recorded;
    return {record.frames.end() - static_cast<std::ptrdiff_t>(count), record.frames.end()};
}

} // namespace kyv::lightline
