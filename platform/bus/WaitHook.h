#pragma once
// What a client thread does while one of its bus calls is outstanding.
//
// Without a hook the thread simply blocks until the reply arrives. A thread
// that runs an event loop (the GUI's one thread) installs a hook: the proxy
// then calls Pump() again and again until the reply is in, so the loop keeps
// serving engine events and the answers to engine questions during the call.
// Wake() is called from the bus thread when the reply arrives, to end a Pump()
// that sleeps; it must also make the next Pump() return when it comes first.
// CallStarted() and CallEnded() bracket every call that waits with the hook,
// on the calling thread: the hook knows when none of its thread's calls is
// outstanding any more (calls made from inside a Pump() nest).

namespace kyv::bus
{

class WaitHook
{
public:
    virtual ~WaitHook() = default;
    virtual void Pump() = 0;
    virtual void Wake() = 0;
    virtual void CallStarted() {}
    virtual void CallEnded() {}
};

// Installs (or with null removes) the hook of the calling thread.
void SetThreadWaitHook(WaitHook* hook);
WaitHook* ThreadWaitHook();

// Installs a hook for the lifetime of the scope.
class ScopedWaitHook
{
public:
    explicit ScopedWaitHook(WaitHook& hook) : previous_(ThreadWaitHook())
    {
        SetThreadWaitHook(&hook);
    }
    ~ScopedWaitHook() { SetThreadWaitHook(previous_); }
    ScopedWaitHook(const ScopedWaitHook&) = delete;
    ScopedWaitHook& operator=(const ScopedWaitHook&) = delete;

private:
    WaitHook* previous_;
};

} // namespace kyv::bus
