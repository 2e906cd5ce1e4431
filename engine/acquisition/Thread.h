#pragma once
// The worker-thread base class of the engine's object-oriented code. A class
// that needs a thread derives from it, implements Run and calls Start.
//
// Stopping is cooperative: nothing ends a thread from outside. Run looks at
// StopRequested (or waits on StopEvent together with its own objects) and
// returns. Every derived class calls StopAndJoin first thing in its
// destructor, so that Run has returned before the derived members go; the
// base destructor only repeats it for a class that forgot.

#include "platform/kernel/Event.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

class Thread
{
public:
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts Run on a new thread. False while a thread of this object still
    // runs, or when the thread cannot be created.
    bool Start();
    // True from Start until Run has returned.
    bool IsRunning() const { return m_running.load(); }

protected:
    Thread();

    // The thread body; its result is the thread's exit code.
    virtual std::uint32_t Run() = 0;

    bool StopRequested() const { return m_stopRequested.load(); }
    // Manual-reset event set with StopRequested.
    kyv::kernel::Event& StopEvent() { return m_stopEvent; }
    // Asks Run to return and waits until it has. Safe to call more than once
    // and when no thread was started.
    void StopAndJoin();

private:
    static void ThreadProc(Thread* self);

    std::mutex m_lock; // serialises Start and StopAndJoin
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopRequested{false};
    kyv::kernel::Event m_stopEvent{kyv::kernel::EventReset::Manual};
};
