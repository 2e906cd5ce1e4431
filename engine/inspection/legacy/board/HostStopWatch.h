#pragma once
// While an inspection-unit panel runs, the factory host's stop or abort
// (remote control only) is checked every 100 ms: when it comes the scan's
// quit and abort flags are set and `abortRun` ends the unit's run. The
// older path checks the same between views.

#include <atomic>
#include <functional>
#include <thread>

class HostStopWatch
{
public:
    explicit HostStopWatch(std::function<void()> abortRun);
    ~HostStopWatch();
    HostStopWatch(const HostStopWatch&) = delete;
    HostStopWatch& operator=(const HostStopWatch&) = delete;

private:
    std::atomic<bool> done_{false};
    std::thread watcher_;
};
