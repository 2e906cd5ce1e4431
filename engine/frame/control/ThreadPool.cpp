/*
 * Runs posted functions on a fixed set of threads, passing each through the single slot handOver_.
 * Post fills the slot and signals requestEvent_; a worker empties it, counts itself busy and
 * signals respondingEvent_, after which Post returns. The slot under mutex_ decides who owns a
 * request; the events only wake threads to look at it. Suspend closes a gate that blocks new posts
 * and holds suspendable requests at their pause points.
 */
#include "engine/frame/control/ThreadPool.h"

#include "platform/kernel/NamedObjects.h"
#include "platform/time/Clock.h"

#include <thread>

using kyv::kernel::Timeout;
using kyv::kernel::WaitAny;
using kyv::kernel::WaitStatus;

namespace
{

// Limit for the whole hand-over, not for each wait within it.
constexpr Timeout kHandOverLimit{2000};

// The pool worker the calling thread is, with its entry; null elsewhere.
thread_local const void* currentWorker = nullptr;

} // namespace

CThreadPool::CThreadPool(int threadCount)
    : threadCount_(threadCount), killEvent_(kyv::kernel::OpenEvent("EvZqxKillRequest"))
{
}

CThreadPool::~CThreadPool()
{
    // All workers are asked to stop before the first join, so they wind down side by side.
    for (auto& worker : workers_)
        worker->thread->RequestStop();
    // Joined one by one; nothing a worker uses is gone before it has ended.
    for (auto& worker : workers_)
        worker->thread.reset();
}

bool CThreadPool::Initialise()
{
    std::lock_guard lock(mutex_);
    if (initialised_ || threadCount_ < 1)
        return false;
    for (int i = 0; i < threadCount_; ++i)
    {
        auto worker = std::make_unique<Worker>();
        worker->pool = this;
        worker->thread = std::make_unique<kyv::kernel::Thread>();
        Worker* self = worker.get();
        try
        {
            // On failure the workers already started stay in workers_ for the destructor to join,
            // while initialised_ stays false and Post keeps refusing.
            if (!self->thread->Start([this, self](kyv::kernel::ThreadControl& control)
                                     { WorkerLoop(*self, control); }))
                return false;
        }
        catch (const std::system_error&)
        {
            return false;
        }
        workers_.push_back(std::move(worker));
    }
    initialised_ = true;
    return true;
}

bool CThreadPool::Post(WorkerFunction function, void* argument, const RequestContext* context,
                       bool suspendable)
{
    if (!function)
        return false;
    // Taken before mutex_ and kept until the request is taken or withdrawn, so a second poster
    // cannot overwrite the slot.
    std::lock_guard posting(postMutex_);
    {
        std::lock_guard lock(mutex_);
        if (!initialised_ || busy_ >= threadCount_ || suspended_)
            return false;
        handOver_ = Job{function, argument, context, suspendable};
        // Drops a signal left from an earlier hand-over: a poster that finds the slot empty
        // returns without consuming it.
        respondingEvent_.Reset();
    }
    requestEvent_.Set();
    std::this_thread::yield();

    auto& clock = kyv::timing::CurrentClock();
    const auto deadline = clock.SteadyNow() + kHandOverLimit;
    for (;;)
    {
        {
            std::lock_guard lock(mutex_);
            // The slot is checked, not the event, because a worker signals after releasing mutex_
            // and a late signal can belong to the previous request.
            if (!handOver_)
                return true; // a worker owns the request now
        }
        // Measured against the fixed deadline: a stray wake after 300 ms leaves 1700 ms, not a
        // fresh 2000.
        const auto left = std::chrono::duration_cast<Timeout>(deadline - clock.SteadyNow());
        if (left <= Timeout::zero() || respondingEvent_.Wait(left) == WaitStatus::Failed)
            break;
    }
    std::lock_guard lock(mutex_);
    if (!handOver_)
        return true;   // taken at the last moment
    // requestEvent_ may still be signalled; the worker it wakes finds the slot empty and waits
    // again.
    handOver_.reset(); // no worker took it: it stays the poster's
    return false;
}

bool CThreadPool::Suspend()
{
    std::lock_guard lock(mutex_);
    if (!initialised_ || suspended_)
        return false;
    suspended_ = true;
    runningGate_.Reset();
    return true;
}

bool CThreadPool::Resume()
{
    std::lock_guard lock(mutex_);
    if (!suspended_)
        return false;
    suspended_ = false;
    runningGate_.Set();
    return true;
}

bool CThreadPool::IsSuspended() const
{
    std::lock_guard lock(mutex_);
    return suspended_;
}

int CThreadPool::Busy() const
{
    std::lock_guard lock(mutex_);
    return busy_;
}

bool CThreadPool::PauseHere()
{
    const auto* self = static_cast<const Worker*>(currentWorker);
    // The thread-local pointer leads from this static method to the right pool; a thread without
    // one has nothing to wait for.
    return self ? self->pool->WaitWhilePaused(*self) : true;
}

bool CThreadPool::IsWorkerThread()
{
    return currentWorker != nullptr;
}

bool CThreadPool::WaitWhilePaused(const Worker& self)
{
    {
        std::lock_guard lock(mutex_);
        if (!self.suspendable || !suspended_)
            return true;
    }
    // Waits without mutex_, which Resume needs to open the gate. The gate is index 0, so any other
    // outcome, such as the kill request, returns false.
    std::vector<kyv::kernel::Waitable*> objects{&runningGate_};
    if (killEvent_)
        objects.push_back(killEvent_.get());
    const auto result = WaitAny(objects, kyv::kernel::kInfinite);
    return result.status == WaitStatus::Signalled && result.index == 0;
}

void CThreadPool::WorkerLoop(Worker& self, kyv::kernel::ThreadControl& control)
{
    currentWorker = &self;
    // The kill request and the pool's end come before a request.
    std::vector<kyv::kernel::Waitable*> objects{&control.StopEvent()};
    if (killEvent_)
        objects.push_back(killEvent_.get());
    objects.push_back(&requestEvent_);
    for (;;)
    {
        const auto woken = WaitAny(objects, kyv::kernel::kInfinite);
        if (woken.status != WaitStatus::Signalled || objects[woken.index] != &requestEvent_)
            break;
        Job job;
        {
            std::lock_guard lock(mutex_);
            if (!handOver_)
                continue; // the poster gave up before this worker woke
            // Copying, emptying the slot and counting happen under one lock, so a poster never
            // sees the request taken while busy_ still leaves this worker out.
            job = *handOver_;
            handOver_.reset();
            ++busy_;
            self.suspendable = job.suspendable;
        }
        respondingEvent_.Set();

        // Only the pointer was handed over, and Post may have returned by now, so the context has
        // to outlive the function call.
        SetThreadRequestContext(job.context);
        job.function(job.argument);
        SetThreadRequestContext(nullptr);

        std::lock_guard lock(mutex_);
        // Until this point Post counts the worker as busy; with all threads here, busy_ equals
        // threadCount_ and new requests are refused.
        self.suspendable = true;
        --busy_;
    }
    currentWorker = nullptr;
}
