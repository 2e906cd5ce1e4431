#include "platform/lightline/LaserLight.h"

#include <atomic>

namespace kyv::lightline
{

namespace
{

// Set on the machine I/O's sending thread, read on the grabber's.
constinit std::atomic<bool> lasersOn{false};

} // namespace

void RecordLasersOn(bool on)
{
    lasersOn.store(on, std::memory_order_release);
}

bool LasersOn()
{
    return lasersOn.load(std::memory_order_acquire);
}

} // namespace kyv::lightline
