#pragma once
// What the control tests share: an event queue that records what it would
// fire, a test clock that runs 1000 times faster, temporary drives, and a
// control object built the way the engine builds it.

#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/control/TransmitQueue.h"
#include "platform/time/Clock.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Fires into a list of lines ("<kind> <value1> <value2> <value3>").
class RecordingQueue : public CTransmitQueue
{
public:
    ~RecordingQueue() override { StopTransmitThread(); }

    void Pump() override
    {
        while (auto record = Pop())
            Add(std::to_string(record->kind) + " " + std::to_string(record->value1) + " " +
                std::to_string(record->value2) + " " + std::to_string(record->value3));
    }
    void OnKill() override { Add("kill"); }

    std::vector<std::string> Lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Waits (real time, generously) until `line` has been fired.
    bool WaitForLine(const std::string& line) const
    {
        std::unique_lock lock(mutex_);
        return fired_.wait_for(lock, std::chrono::seconds(20),
                               [&]
                               {
                                   for (const auto& l : lines_)
                                       if (l == line)
                                           return true;
                                   return false;
                               });
    }
    // Waits until `count` lines have been fired.
    bool WaitForCount(std::size_t count) const
    {
        std::unique_lock lock(mutex_);
        return fired_.wait_for(lock, std::chrono::seconds(20),
                               [&] { return lines_.size() >= count; });
    }

private:
    void Add(std::string line)
    {
        {
            std::lock_guard lock(mutex_);
            lines_.push_back(std::move(line));
        }
        fired_.notify_all();
    }
    mutable std::mutex mutex_;
    mutable std::condition_variable fired_;
    std::vector<std::string> lines_;
};

// Polls `condition` for up to 20 s of real time.
inline bool Eventually(const std::function<bool()>& condition)
{
    for (int i = 0; i < 4000; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

class ControlTest : public ::testing::Test
{
protected:
    ControlTest()
    {
        auto queue = std::make_unique<RecordingQueue>();
        queue_ = queue.get();
        control_ = std::make_unique<CControl>(std::move(queue), 10);
    }
    ~ControlTest() override
    {
        if (control_)
            control_->RequestKill();
        control_.reset();
    }

    // Starts the workers and the transmit thread.
    void Start()
    {
        ASSERT_TRUE(control_->Initialise());
        ASSERT_TRUE(queue_->Start());
    }
    CSystemState& State() { return control_->SystemState(); }
    // Moves the state on without a cause (the emergency stop suspends the pool).
    void SetState(int state) { ASSERT_TRUE(State().SetState(state, 0)); }

    kyv::testing::TempDrives drives_;
    kyv::timing::TestClock clock_{0.001};
    kyv::timing::ScopedClock scopedClock_{clock_};
    RecordingQueue* queue_ = nullptr;
    std::unique_ptr<CControl> control_;
};
