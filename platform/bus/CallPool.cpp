#include "platform/bus/CallPool.h"

namespace kyv::bus
{

CallPool::~CallPool()
{
    Shutdown();
}

void CallPool::Post(std::function<void()> task)
{
    std::unique_lock lock(mutex_);
    if (stopping_)
        return;
    tasks_.push_back(std::move(task));
    if (idle_ >= tasks_.size())
    {
        wake_.notify_one();
        return;
    }
    threads_.emplace_back([this] { Run(); });
}

void CallPool::Run()
{
    std::unique_lock lock(mutex_);
    for (;;)
    {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        --idle_;
        if (tasks_.empty())
            return; // stopping with nothing left
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        ++running_;
        lock.unlock();
        task();
        // The task may hold a bus message whose destruction takes the bus
        // library's own lock; drop it before retaking ours, or a bus thread
        // posting a new call (holding its lock, waiting for ours) deadlocks.
        task = nullptr;
        lock.lock();
        --running_;
        if (tasks_.empty() && running_ == 0)
            drained_.notify_all();
    }
}

void CallPool::Shutdown()
{
    std::vector<std::thread> threads;
    {
        std::unique_lock lock(mutex_);
        drained_.wait(lock, [this] { return tasks_.empty() && running_ == 0; });
        stopping_ = true;
        threads.swap(threads_);
    }
    wake_.notify_all();
    for (auto& thread : threads)
        thread.join();
}

bool CallPool::ShutdownWithin(std::chrono::milliseconds limit)
{
    {
        std::unique_lock lock(mutex_);
        if (!drained_.wait_for(lock, limit, [this] { return tasks_.empty() && running_ == 0; }))
        {
            stopping_ = true;
            return false;
        }
    }
    Shutdown();
    return true;
}

std::size_t CallPool::ThreadCount() const
{
    std::lock_guard lock(mutex_);
    return threads_.size();
}

} // namespace kyv::bus
