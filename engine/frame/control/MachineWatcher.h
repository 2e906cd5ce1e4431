#pragma once
// A thread that looks at the machine every period for the life of the
// engine: critical machine inputs become critical alarms of the system
// state, the "inspecting" output follows the process state, a board that
// arrives while the system waits for one starts its inspection, and the
// command file gets its chance to run. Where the machine I/O notices boards
// and alarms itself, the watcher only polls the command file.

#include "platform/kernel/Event.h"
#include "platform/kernel/Thread.h"

#include <atomic>
#include <memory>

class CControl;
class CSystemState;

class CMachineWatcher
{
public:
    // Opens the kill request "EvZqxKillRequest"; starts nothing.
    CMachineWatcher(int periodMs, CControl* control, CSystemState* systemState);
    // Ends the thread (no further pass) and waits for it.
    virtual ~CMachineWatcher();
    CMachineWatcher(const CMachineWatcher&) = delete;
    CMachineWatcher& operator=(const CMachineWatcher&) = delete;

    // False when already started or the thread cannot start.
    virtual bool Start();
    // Starts the thread for the command file alone: the machine's inputs,
    // outputs and arriving boards are left to the machine I/O's handler.
    bool StartCommandFileOnly();

    // The alarm bits of the last change seen.
    int LastAlarm() const { return lastAlarm_.load(); }

private:
    void Run(kyv::kernel::ThreadControl& control);
    // One look at the machine; after the kill request the inputs are not read.
    void Pass(bool killed);
    // The alarms, the inspecting output and a waiting board's start.
    void WatchMachine(bool killed);

    std::atomic<bool> started_{false};
    std::atomic<bool> commandFileOnly_{false};
    CControl* control_;
    CSystemState* systemState_;
    std::shared_ptr<kyv::kernel::Event> killEvent_;
    std::atomic<int> lastAlarm_{0};
    int period_;
    kyv::kernel::Thread thread_;
};
