/*
 * Counts locks and runs one monitor thread that turns a quiet idle time into a single postQuit
 * call. Lock, Unlock and Monitor share the count and flags under mutex_; Unlock wakes the monitor,
 * while Lock only raises the count, which the monitor reads once the idle time is over. stopping_
 * is never cleared, so a module is monitored once.
 */
#include "engine/comobject/ServerModule.h"

ServerModule::ServerModule(std::chrono::milliseconds idleTime) : idleTime_(idleTime) {}

ServerModule::~ServerModule()
{
    StopMonitor();
}

void ServerModule::Lock()
{
    std::lock_guard lock(mutex_);
    ++lockCount_;
}

void ServerModule::Unlock()
{
    std::lock_guard lock(mutex_);
    // Surplus unlocks at zero are ignored: the count stays at zero and no signal is raised.
    if (lockCount_ > 0 && --lockCount_ == 0)
    {
        activity_ = true;
        shutdownSignalled_ = true;
        signal_.notify_all();
    }
}

int ServerModule::LockCount() const
{
    std::lock_guard lock(mutex_);
    return lockCount_;
}

void ServerModule::StartMonitor(std::function<void()> postQuit)
{
    postQuit_ = std::move(postQuit);
    {
        std::lock_guard lock(mutex_);
        shutdownSignalled_ = true; // as if the last client had just left
    }
    monitor_ = std::thread([this] { Monitor(); });
}

void ServerModule::StopMonitor()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    signal_.notify_all();
    if (monitor_.joinable())
        monitor_.join();
}

void ServerModule::Monitor()
{
    std::unique_lock lock(mutex_);
    for (;;)
    {
        signal_.wait(lock, [this] { return stopping_ || shutdownSignalled_; });
        if (stopping_)
            return;
        shutdownSignalled_ = false;
        // Wait the idle time again for as long as the signal keeps coming.
        for (;;)
        {
            activity_ = false;
            const bool again = signal_.wait_for(lock, idleTime_,
                                                [this] { return stopping_ || shutdownSignalled_; });
            if (stopping_)
                return;
            if (!again)
                break;
            shutdownSignalled_ = false;
        }
        // With a lock held, the monitor returns to the outer wait until the count next falls to
        // zero.
        if (!activity_ && lockCount_ == 0)
        {
            // Unlocked first, so that postQuit may call Lock or LockCount without deadlock.
            lock.unlock();
            if (postQuit_)
                postQuit_();
            return;
        }
    }
}
