#pragma once
// The worker threads on which asynchronous requests run. A poster hands one
// request at a time to an idle worker and waits up to 2000 ms for a worker to
// take it; the hand-over slot has one owner at any moment (the poster until a
// worker takes the request, the worker from then on), so a request that no
// worker took in time goes back to the poster and runs nowhere.
//
// The emergency stop pauses the pool instead of freezing threads: while it
// is paused no request is handed over, and a worker running a request that
// was posted as suspendable waits at its next pause point (the waits and
// stop checks of the control object, or PauseHere) until it is resumed or
// the kill request arrives. A worker is never stopped from outside.

#include "engine/frame/control/RequestContext.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Thread.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class CThreadPool
{
public:
    using WorkerFunction = void (*)(void* argument);

    // Opens the kill request "EvZqxKillRequest" (made by the control object
    // before the pool); starts no thread.
    explicit CThreadPool(int threadCount);
    // Asks every worker to end and joins it; a worker running a request ends
    // when the request returns.
    ~CThreadPool();
    CThreadPool(const CThreadPool&) = delete;
    CThreadPool& operator=(const CThreadPool&) = delete;

    // Starts the workers; false when already started, for a count below 1,
    // or when a thread could not be started.
    bool Initialise();

    // Hands `function(argument)` to an idle worker, which keeps `context` in
    // its request-context slot while it runs. False, and the request runs
    // nowhere (the caller still owns `argument`), when the pool is not
    // started, `function` is null, every worker is busy, the pool is
    // paused, or no worker took the request within 2000 ms.
    bool Post(WorkerFunction function, void* argument, const RequestContext* context,
              bool suspendable);

    // Pauses / resumes the pool; false when already paused / not paused or
    // (Suspend) not started.
    bool Suspend();
    bool Resume();
    bool IsSuspended() const;
    int Busy() const;

    // On a worker of a paused pool that runs a suspendable request: waits
    // until the pool is resumed or the kill request arrives. Returns false
    // only when the kill request ended the wait. Any other thread returns
    // true at once.
    static bool PauseHere();
    // The calling thread is a worker of a pool (it runs an asynchronous
    // request, or waits for one).
    static bool IsWorkerThread();

private:
    struct Job
    {
        WorkerFunction function = nullptr;
        void* argument = nullptr;
        const RequestContext* context = nullptr;
        bool suspendable = true;
    };
    struct Worker
    {
        CThreadPool* pool = nullptr;
        bool suspendable = true; // the running request's flag; true while idle
        std::unique_ptr<kyv::kernel::Thread> thread;
    };

    void WorkerLoop(Worker& self, kyv::kernel::ThreadControl& control);
    bool WaitWhilePaused(const Worker& self);

    const int threadCount_;
    std::shared_ptr<kyv::kernel::Event> killEvent_;
    kyv::kernel::Event requestEvent_{kyv::kernel::EventReset::Auto};
    kyv::kernel::Event respondingEvent_{kyv::kernel::EventReset::Auto};
    // Signalled while the pool runs; reset while it is paused.
    kyv::kernel::Event runningGate_{kyv::kernel::EventReset::Manual, true};

    // One poster at a time; held for the whole hand-over.
    std::mutex postMutex_;
    // Guards busy_, suspended_, the workers' flags and the hand-over slot.
    mutable std::mutex mutex_;
    bool initialised_ = false;
    int busy_ = 0;
    bool suspended_ = false;
    std::optional<Job> handOver_;
    std::vector<std::unique_ptr<Worker>> workers_;
};
