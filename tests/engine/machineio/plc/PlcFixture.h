/*
 * Lets a test drive the PLC link from both ends: it sets words on the simulated PLC and watches
 * what the machine I/O stores, writes back and reports. Start runs the PLC, then builds the
 * machine I/O on the fixture's port and hands it the recorder. Because the link works on its own
 * threads, tests poll for results with WaitUntil instead of reading them at once. Stored inputs
 * can be visible before the reports they cause, so a test that has waited in SendInputs must still
 * wait for the recorded events.
 */
#pragma once
// A PLC machine I/O on a pseudo-terminal whose master side is the simulated
// PLC, in temporary drives (log\MachineIO.log under c:\zqx), with the
// engine's kill event and a recording of what the input processing reports.

#include "engine/machineio/plc/MachineIOReports.h"
#include "engine/machineio/plc/PLCMachineIO.h"
#include "platform/kernel/NamedObjects.h"
#include "platform/serial/PortNames.h"
#include "platform/sim/plc/SimulatedPlc.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace plc_test
{

using namespace std::chrono_literals;

struct RecordedEvent
{
    int kind;
    int value1;
    int value2;
    // Member-wise equality lets a test compare a whole list of events, order included, in one
    // EXPECT_EQ.
    bool operator==(const RecordedEvent&) const = default;
};

struct RecordedCycle
{
    int seconds;
    bool rail;
    int inspectionTime;
};

class RecordingReports final : public kyv::machineio::MachineIOReports
{
public:
    void PostEvent(int kind, int value1, int value2, int /*value3*/) override
    {
        // Reports arrive on the machine I/O's threads while the test reads, so writers and readers
        // of the three lists take the same mutex.
        std::lock_guard lock(mutex_);
        events_.push_back({kind, value1, value2});
    }
    void PostCycleTime(int seconds, bool rail, int inspectionTime) override
    {
        std::lock_guard lock(mutex_);
        cycles_.push_back({seconds, rail, inspectionTime});
    }
    void BusyStateEvent(int rail, int event) override
    {
        std::lock_guard lock(mutex_);
        busyEvents_.push_back({rail, event});
    }
    // A fixed value that tests look for again in the recorded cycles, to show that it was passed
    // through.
    int InspectionCycleTime() override { return 42; }

    // Gives a copy in order of arrival, so the caller can go through it while further events come
    // in.
    std::vector<RecordedEvent> Events(int kind) const
    {
        std::lock_guard lock(mutex_);
        std::vector<RecordedEvent> found;
        for (const RecordedEvent& e : events_)
            if (e.kind == kind)
                found.push_back(e);
        return found;
    }
    std::vector<RecordedCycle> Cycles() const
    {
        std::lock_guard lock(mutex_);
        return cycles_;
    }
    std::vector<std::pair<int, int>> BusyEvents() const
    {
        std::lock_guard lock(mutex_);
        return busyEvents_;
    }

private:
    // Mutable because the const readers must lock it too.
    mutable std::mutex mutex_;
    std::vector<RecordedEvent> events_;
    std::vector<RecordedCycle> cycles_;
    std::vector<std::pair<int, int>> busyEvents_;
};

// Polls (real time) until `done` holds; false after `limit`.
template <class Done> bool WaitUntil(Done done, std::chrono::milliseconds limit = 5s)
{
    // The steady clock is used on purpose: tests that install a scaled test clock keep their full
    // limit. The condition is tested before the time, so one that already holds succeeds at once.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

class PlcFixture : public ::testing::Test
{
protected:
    static constexpr int kPort = 5;

    PlcFixture()
    {
        std::filesystem::create_directories(drives.DriveC() / "zqx" / "log");
        EXPECT_TRUE(plc.IsOpen()) << plc.Error();
        EXPECT_TRUE(kyv::serial::SetDevicePathForPort(kPort, plc.DevicePath()));
        // With a packet every 20 ms, changed input words go out without a call to send them;
        // SendInputs relies on this and would time out after a test has stretched the period.
        plc.SetPeriod(20ms);
    }
    ~PlcFixture() override
    {
        // The pointer is null if a test never started or has reset it. A test may have released it
        // already, so Release must bear a second call.
        if (io)
            io->Release();
    }

    // Starts the machine I/O (the simulated PLC first unless told).
    bool Start(int logEnabled = 2, bool runPlc = true)
    {
        // A test that needs the PLC to send before the port opens runs it itself and passes false.
        if (runPlc)
            plc.Run();
        io = std::make_unique<CPLCMachineIO>("EvZqxKillRequest", &reports);
        return io->Initialise(kPort, 9600, 0, 8, 0, logEnabled, error);
    }

    std::string Log() const
    {
        return kyv::testing::TempDrives::ReadFile(drives.DriveC() / "zqx" / "log" /
                                                  "MachineIO.log");
    }

    // Waits until the machine I/O has processed a packet carrying `word0`.
    bool SendInputs(int word0, int word2 = 0, int word3 = 0)
    {
        // The words are set one by one, so a periodic packet may carry a mixture. The wait
        // therefore compares all three from one snapshot. Word 1 is left as it was.
        plc.SetInputWord(0, word0);
        plc.SetInputWord(2, word2);
        plc.SetInputWord(3, word3);
        return WaitUntil(
            [&]
            {
                const auto words = io->InputWords();
                return words[0] == word0 && words[2] == word2 && words[3] == word3;
            });
    }

    // The order of the members counts: `io` comes after the drives, the kill event, the PLC and
    // the reports it uses, and so is destroyed before them.
    kyv::testing::TempDrives drives;
    kyv::kernel::Created<kyv::kernel::Event> kill =
        kyv::kernel::CreateEvent("EvZqxKillRequest", kyv::kernel::EventReset::Manual, false);
    kyv::sim::SimulatedPlc plc;
    RecordingReports reports;
    std::unique_ptr<CPLCMachineIO> io;
    std::string error;
};

} // namespace plc_test
