#pragma once
// A worker thread that handles queued jobs one at a time, in the order they
// were queued. A job queued while the thread works waits its turn (nothing is
// refused); the thread ends when the queue is empty and is started again by
// the next job. Stopping is cooperative: the destructor asks the handler to
// stop (it looks at ThreadControl::StopRequested between its steps), drops
// the jobs not started and joins.

#include "platform/kernel/Thread.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

template <class Job> class SerialJobThread
{
public:
    using Handler = std::function<void(Job&, kyv::kernel::ThreadControl&)>;

    explicit SerialJobThread(Handler handler) : handler_(std::move(handler)) {}
    ~SerialJobThread() { Stop(); }
    SerialJobThread(const SerialJobThread&) = delete;
    SerialJobThread& operator=(const SerialJobThread&) = delete;

    void Push(Job job)
    {
        std::lock_guard lock(mutex_);
        if (stopped_)
            return;
        jobs_.push_back(std::move(job));
        if (working_)
            return;
        working_ = true;
        thread_.Join();
        thread_.Start([this](kyv::kernel::ThreadControl& control) { Work(control); });
    }

    // Drops the jobs not started yet.
    void Clear()
    {
        std::lock_guard lock(mutex_);
        jobs_.clear();
    }

    // Waits until every queued job has been handled.
    void WaitUntilIdle()
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !working_; });
    }

    // Asks the running job to stop, drops the rest and joins; later jobs are
    // refused.
    void Stop()
    {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
            jobs_.clear();
        }
        thread_.RequestStop();
        thread_.Join();
    }

private:
    void Work(kyv::kernel::ThreadControl& control)
    {
        for (;;)
        {
            Job job;
            {
                std::lock_guard lock(mutex_);
                if (jobs_.empty() || control.StopRequested())
                {
                    jobs_.clear();
                    working_ = false;
                    idle_.notify_all();
                    return;
                }
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            handler_(job, control);
        }
    }

    Handler handler_;
    std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool working_ = false;
    bool stopped_ = false;
    kyv::kernel::Thread thread_;
};
