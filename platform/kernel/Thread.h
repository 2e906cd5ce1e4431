#pragma once
// Threads that stop and pause only where their body agrees to: the body
// looks at its ThreadControl at points where it is safe to stop or pause.
// Nothing ends or suspends a thread from outside.

#include "platform/kernel/Event.h"
#include "platform/kernel/Waitable.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace kyv::kernel
{

class ThreadControl
{
public:
    ThreadControl();

    bool StopRequested() const;
    // Blocks while the thread is paused. False when a stop was requested
    // (the body should then return).
    bool CheckPoint();
    // Sleeps for `duration` of the current clock unless a stop is requested
    // first; false when stopped.
    bool SleepFor(Timeout duration);
    // Manual-reset event set by a stop request; wait for it together with
    // the body's own objects.
    Event& StopEvent() { return stop_; }

    void RequestStop();
    void Pause();
    void Resume();
    bool Paused() const;

private:
    Event stop_;
    mutable std::mutex mutex_;
    std::condition_variable resumed_;
    bool paused_ = false;
};

class Thread
{
public:
    using Body = std::function<void(ThreadControl&)>;

    Thread();
    explicit Thread(Body body);
    // Requests a stop, resumes and joins.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the body; false when this object already runs one.
    bool Start(Body body);
    void RequestStop() { control_->RequestStop(); }
    void Pause() { control_->Pause(); }
    void Resume() { control_->Resume(); }
    // Waits for the body to return (no-op when not started or joined).
    void Join();
    bool Running() const { return thread_.joinable() && !finished_->IsSet(); }
    // Manual-reset event set when the body has returned.
    Event& Finished() { return *finished_; }
    ThreadControl& Control() { return *control_; }

private:
    std::shared_ptr<ThreadControl> control_;
    std::shared_ptr<Event> finished_;
    std::thread thread_;
};

} // namespace kyv::kernel
