// The row-profile work buffers.

#include "engine/inspection/legacy/boxarea/RowProfileBuffers.h"

#include "engine/inspection/legacy/board/ScanLog.h"

#include "engine/frame/log/Console.h"

#include <array>
#include <memory>
#include <new>

namespace
{

// The function-local static is built on first use and owns the buffers until the program ends, so
// pointers from row_profile_buffer are borrowed and must not be freed.
std::array<std::unique_ptr<unsigned char[]>, kRowProfileBuffers>& Buffers()
{
    static std::array<std::unique_ptr<unsigned char[]>, kRowProfileBuffers> buffers;
    return buffers;
}

} // namespace

int alloc_row_profile_buffers()
{
    auto& buffers = Buffers();
    // The nothrow form leaves a null that the check below can test, and the trailing parentheses
    // zero the bytes of each new buffer.
    for (auto& buffer : buffers)
        if (!buffer)
            buffer.reset(new (std::nothrow) unsigned char[kRowProfileBufferBytes]());
    if (!buffers.front() || !buffers.back())
    {
        ConsolePrintf("\n\aError:  cannot malloc sub_edge\n");
        SCAN_LOG("alloc_row_profile_buffers",
                 "the row-profile work buffers cannot be allocated: the start-up stops");
        return -1;
    }
    return 0;
}

unsigned char* row_profile_buffer(int i)
{
    if (i < 0 || i >= kRowProfileBuffers)
        return nullptr;
    // The range test above comes first, so the cast never sees a negative index.
    return Buffers()[static_cast<std::size_t>(i)].get();
}
