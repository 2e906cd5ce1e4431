#include "platform/lightline/SnapLight.h"

#include <atomic>

namespace kyv::lightline
{

namespace
{

// Set on the engine's inspection thread, read on the grabber's.
constinit std::atomic<int> lastSubMode{kNoLightRecorded};

} // namespace

void RecordLightSubMode(int subMode)
{
    lastSubMode.store(subMode, std::memory_order_release);
}

int LastLightSubMode()
{
    return lastSubMode.load(std::memory_order_acquire);
}

void ForgetLight()
{
    lastSubMode.store(kNoLightRecorded, std::memory_order_release);
}

} // namespace kyv::lightline
