/*
 * Stands in for the PLC machine I/O in tests: names are resolved through the PLC tables, inputs
 * come from a script and outputs are kept as bits in memory. A named call finds its index and
 * passes it to the indexed call, which checks the range where a value is read or written. The
 * mutex guards the script and the records, so code under test may call from several threads. Tests
 * fill in the script first and read the records afterwards.
 */
#pragma once
// An in-memory machine I/O with the PLC machine I/O's tables and value
// rules (the complement of the bits), recording what it is asked: output
// writes, pulses, queries and conveyor-width writes. Inputs are scripted as
// bits of input word 0, or by a function of the clock's time.

#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/plc/MachineIOTables.h"
#include "platform/time/Clock.h"

#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace machineio_test
{

// One QueryAWAOutputs call, with its arguments as they were given.
struct AwaWrite
{
    int type;
    double width;
    double second;
};

class FakeMachineIO final : public CBaseMachineIO
{
public:
    bool Release() override { return true; }
    bool ClosePort() override { return true; }
    int GetInputByName(const std::string& name) override
    {
        const int index = plc::FindInput(name);
        // 2 is the answer for an unknown name or an index out of range, distinct from the values 0
        // and 1.
        return index < 0 ? 2 : GetInput(index);
    }
    int GetInput(int index) override
    {
        if (index < 0 || index >= plc::kInputCount)
            return 2;
        std::lock_guard lock(mutex_);
        const int word = inputs ? inputs() : word0;
        // A set bit reads as 0: with word0 at 4, input 2 reads 0 and the other inputs read 1.
        return (word >> index) & 1 ? 0 : 1;
    }
    int SetOutputByName(const std::string& name, bool value) override
    {
        const int index = plc::FindOutput(name);
        return index < 0 ? 2 : SetOutput(index, value);
    }
    int SetOutput(int index, bool value) override
    {
        // The state is changed first, so a bad index returns before anything is recorded and the
        // hook finds the new value in place.
        if (SetOutputState(index, value) == 2)
            return 2;
        std::function<void(int, bool)> hook;
        {
            std::lock_guard lock(mutex_);
            // Conveyor-width bits are left out of writes but still enter history, so the two
            // counts can differ.
            if (!plc::IsWidthOutputBit(plc::kOutputTable[static_cast<std::size_t>(index)].bit))
                ++writes;
            history.push_back({index, value});
            // The hook is copied under the lock and called after it is released, so it can wait
            // for another thread that uses this object without a deadlock.
            hook = onOutput;
        }
        if (hook)
            hook(index, value);
        return value;
    }
    // Changes the bit only: a direct call adds nothing to history or writes and runs no hook.
    int SetOutputState(int index, bool value) override
    {
        if (index < 0 || index >= plc::kOutputCount)
            return 2;
        std::lock_guard lock(mutex_);
        const int bit = plc::kOutputTable[static_cast<std::size_t>(index)].bit;
        int& word = outputs[static_cast<std::size_t>(bit / 32)];
        // True clears the bit and false sets it. Bit 37, for example, lies in word 1 at position
        // 5, so writing true clears that position.
        word = value ? word & ~(1 << (bit % 32)) : word | (1 << (bit % 32));
        return value;
    }
    void PulseOutputByName(const std::string& name, int milliseconds) override
    {
        PulseOutput(plc::FindOutput(name), milliseconds);
    }
    bool PulseOutput(int index, int milliseconds) override
    {
        std::function<void()> hook;
        {
            std::lock_guard lock(mutex_);
            // Only the request is recorded, with the index as given; no output bit changes and
            // nothing waits for the duration.
            pulses.push_back({index, milliseconds});
            hook = onPulse;
        }
        if (hook)
            hook();
        return true;
    }
    int ToggleOutputByName(const std::string&) override { return 2; }
    int GetOutputByName(const std::string& name) override
    {
        const int index = plc::FindOutput(name);
        return index < 0 ? 2 : GetOutput(index);
    }
    int GetOutput(int index) override
    {
        if (index < 0 || index >= plc::kOutputCount)
            return 2;
        std::lock_guard lock(mutex_);
        const int bit = plc::kOutputTable[static_cast<std::size_t>(index)].bit;
        return (outputs[static_cast<std::size_t>(bit / 32)] >> (bit % 32)) & 1 ? 0 : 1;
    }
    void GetInputNames(std::vector<std::string>&) override {}
    void GetOutputNames(std::vector<std::string>&) override {}
    bool SetInputChangeHandler(std::unique_ptr<MachineInputChangeHandler>) override
    {
        return false;
    }
    void RequestInputRefresh() override
    {
        std::lock_guard lock(mutex_);
        ++refreshes;
    }
    std::string QueryOutputs(int queryType) override
    {
        std::lock_guard lock(mutex_);
        queries.push_back(queryType);
        return queryAnswer;
    }
    bool QueryAWAOutputs(int type, double width, double second) override
    {
        std::lock_guard lock(mutex_);
        awaWrites.push_back({type, width, second});
        return true;
    }
    int GetErrorCount() override { return 0; }
    void GetAWAWidthLimits(int& first, int& second) override
    {
        std::lock_guard lock(mutex_);
        first = minimum;
        second = maximum;
    }
    void WriteLog(const std::string&) override {}

    // Script and record (set before the code under test runs).
    std::recursive_mutex mutex_;
    int word0 = 0;
    // When set, it replaces word0. It is called with the mutex held, which is recursive so that
    // the function can call back into this object on the same thread.
    std::function<int()> inputs;
    std::function<void()> onPulse;
    std::function<void(int, bool)> onOutput;
    std::string queryAnswer;
    int minimum = 0;
    int maximum = 0;
    // A clear bit means on, so outputs in the table read 1 until false is written to them.
    std::array<int, 4> outputs{};
    int writes = 0;
    int refreshes = 0;
    std::vector<std::pair<int, bool>> history;
    std::vector<std::pair<int, int>> pulses;
    std::vector<int> queries;
    std::vector<AwaWrite> awaWrites;
};

} // namespace machineio_test
