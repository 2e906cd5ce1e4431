/*
 * Keeps one work buffer for the whole process, with its write position and count, behind a mutex
 * that both functions take.
 */
#include "engine/results/legacy/views/ViewBoxBuffer.h"

#include "engine/frame/log/Log.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace
{

struct ViewBoxBuffer
{
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t writePosition = 0;
    int count = 0;
};

std::mutex viewBoxBufferMutex;
ViewBoxBuffer viewBoxBuffer;

} // namespace

void vbc_init()
{
    LogMessage("vbc_init", "results", LOG_LEVEL_GENERAL, LOG_NEITHER, "vbc: init start");
    std::lock_guard<std::mutex> lock(viewBoxBufferMutex);
    // Later calls reuse the first allocation; nothrow turns a failed one into null, which
    // view_box_buffer_count reports as -1.
    if (!viewBoxBuffer.bytes)
        viewBoxBuffer.bytes.reset(new (std::nothrow) unsigned char[kViewBoxBufferBytes]);
    if (!viewBoxBuffer.bytes)
        return;
    viewBoxBuffer.writePosition = 0;
    viewBoxBuffer.count = 0;
    // Only the first four bytes are zeroed; the rest keeps its earlier content.
    std::memset(viewBoxBuffer.bytes.get(), 0, sizeof(std::int32_t));
    LogMessage("vbc_init", "results", LOG_LEVEL_GENERAL, LOG_NEITHER, "vbc: init end");
}

int view_box_buffer_count()
{
    std::lock_guard<std::mutex> lock(viewBoxBufferMutex);
    return viewBoxBuffer.bytes ? viewBoxBuffer.count : -1;
}
