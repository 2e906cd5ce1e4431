#include "platform/bus/CallPool.h"

#include <algorithm>

namespace kyv::bus
{

namespace
{

std::thread StartStdThread(std::function<void()> body)
{
    return std::thread(std::move(body));
}

} // namespace

CallPool::CallPool(CallPoolLimits limits, ThreadStarter starter)
    : limits_(limits), starter_(starter ? std::move(starter) : ThreadStarter(StartStdThread))
{
}

CallPool::~CallPool()
{
    Shutdown();
}

bool CallPool::Post(const std::string& caller, std::function<void()> task, CallKind kind)
{
    std::lock_guard lock(mutex_);
    JoinRetired();
    if (closed_ || tasks_.size() >= limits_.queued)
        return false;
    const bool waiting = kind == CallKind::Waiting;
    if (waiting && waitingQueued_ >= std::max<std::size_t>(limits_.queued / 2, 1))
        return false;
    tasks_.push_back({caller, std::move(task), kind});
    ++load_[caller].queued;
    if (waiting)
        ++waitingQueued_;
    if (idle_ >= RunnableCount())
    {
        wake_.notify_one();
        return true;
    }
    if (threads_.size() - retired_.size() >= limits_.threads)
        return true; // it waits for a thread to come free
    try
    {
        std::thread thread = starter_([this] { Run(); });
        const auto id = thread.get_id();
        threads_.emplace(id, std::move(thread));
        return true;
    }
    catch (...)
    {
        // No thread for it: the call is refused rather than left waiting for
        // threads that may never come free.
        tasks_.pop_back();
        if (waiting)
            --waitingQueued_;
        auto load = load_.find(caller);
        if (--load->second.queued == 0 && load->second.running == 0)
            load_.erase(load);
        return false;
    }
}

void CallPool::Run()
{
    std::unique_lock lock(mutex_);
    ++idle_;
    for (;;)
    {
        auto next = NextRunnable();
        if (next != tasks_.end())
        {
            Task task = std::move(*next);
            tasks_.erase(next);
            --idle_;
            ++running_;
            CallerLoad& load = load_[task.caller];
            --load.queued;
            ++load.running;
            const bool waiting = task.kind == CallKind::Waiting;
            if (waiting)
            {
                --waitingQueued_;
                ++waitingRunning_;
            }
            lock.unlock();
            task.run();
            // The task may hold a bus message whose destruction takes the bus
            // library's own lock; drop it before retaking ours, or a bus thread
            // posting a new call (holding its lock, waiting for ours) deadlocks.
            task.run = nullptr;
            lock.lock();
            if (waiting)
                --waitingRunning_;
            auto ended = load_.find(task.caller);
            if (--ended->second.running == 0 && ended->second.queued == 0)
                load_.erase(ended);
            --running_;
            ++idle_;
            if (Drained())
                drained_.notify_all();
            continue;
        }
        if (closed_ && tasks_.empty())
            break;
        const bool woken =
            wake_.wait_for(lock, limits_.idleRetire,
                           [this] { return (closed_ && tasks_.empty()) || AnyRunnable(); });
        if (!woken)
            break; // idle for the whole retire time
    }
    --idle_;
    retired_.push_back(std::this_thread::get_id());
}

std::size_t CallPool::RunnableCount() const
{
    // The queue in order, as threads would take it: each call taken counts
    // against its caller's share and, waiting, against the waiting calls'.
    std::map<std::string, std::size_t> running;
    std::size_t waiting = waitingRunning_;
    std::size_t runnable = 0;
    for (const Task& task : tasks_)
    {
        auto caller = running.try_emplace(task.caller, load_.at(task.caller).running).first;
        if (caller->second >= limits_.threadsPerCaller)
            continue;
        if (task.kind == CallKind::Waiting)
        {
            if (waiting >= limits_.waitingThreads)
                continue;
            ++waiting;
        }
        ++caller->second;
        ++runnable;
    }
    return runnable;
}

bool CallPool::MayRun(const Task& task) const
{
    return load_.at(task.caller).running < limits_.threadsPerCaller &&
           (task.kind != CallKind::Waiting || waitingRunning_ < limits_.waitingThreads);
}

bool CallPool::AnyRunnable() const
{
    return std::any_of(tasks_.begin(), tasks_.end(),
                       [this](const Task& task) { return MayRun(task); });
}

std::deque<CallPool::Task>::iterator CallPool::NextRunnable()
{
    return std::find_if(tasks_.begin(), tasks_.end(),
                        [this](const Task& task) { return MayRun(task); });
}

void CallPool::JoinRetired()
{
    for (const auto id : retired_)
    {
        auto thread = threads_.find(id);
        if (thread == threads_.end())
            continue;
        // It has left the pool's lock for good: joining waits only for its end.
        thread->second.join();
        threads_.erase(thread);
    }
    retired_.clear();
}

void CallPool::Close()
{
    std::lock_guard lock(mutex_);
    closed_ = true;
    wake_.notify_all();
}

bool CallPool::WaitUntilIdle(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex_);
    return drained_.wait_for(lock, limit, [this] { return Drained(); });
}

void CallPool::Shutdown()
{
    std::map<std::thread::id, std::thread> threads;
    {
        std::unique_lock lock(mutex_);
        closed_ = true;
        drained_.wait(lock, [this] { return Drained(); });
        threads.swap(threads_);
        retired_.clear();
        wake_.notify_all();
    }
    for (auto& [id, thread] : threads)
        thread.join();
    std::lock_guard lock(mutex_);
    retired_.clear();
}

std::size_t CallPool::ThreadCount() const
{
    std::lock_guard lock(mutex_);
    // Retired threads stay listed until joined (at shutdown, after the list went).
    return threads_.size() > retired_.size() ? threads_.size() - retired_.size() : 0;
}

} // namespace kyv::bus
