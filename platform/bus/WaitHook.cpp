/*
 * Keeps one hook pointer per thread, not owned and null at first.
 */
#include "platform/bus/WaitHook.h"

namespace kyv::bus
{

namespace
{
thread_local WaitHook* currentHook = nullptr;
}

void SetThreadWaitHook(WaitHook* hook)
{
    currentHook = hook;
}

WaitHook* ThreadWaitHook()
{
    return currentHook;
}

} // namespace kyv::bus
