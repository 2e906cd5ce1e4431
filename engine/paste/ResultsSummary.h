/*
 * Defines the interface through which judgement results are counted, and an implementation that
 * keeps the counts in atomics. The overrides pass their own enumerator to Add, which drops the
 * count while the summary is held and otherwise raises one array element. No mutex is involved, so
 * several counters read together need not belong to the same moment.
 */
#pragma once
// The inspection summary's failure counters that the paste judgement raises.
// Each call adds one to its counter unless the summary is held.

#include <array>
#include <atomic>

class CResultsSummary
{
public:
    virtual ~CResultsSummary() = default;
    virtual void CountLowArea() = 0;
    virtual void CountHighArea() = 0;
    virtual void CountLowX() = 0;
    virtual void CountHighX() = 0;
    virtual void CountLowY() = 0;
    virtual void CountHighY() = 0;
    virtual void CountLowHeight() = 0;
    virtual void CountHighHeight() = 0;
    virtual void CountLowVolume() = 0;
    virtual void CountHighVolume() = 0;
    virtual void CountBridge() = 0;
    virtual void CountPassed() = 0;
    virtual void CountFailed() = 0;
};

// Counters in memory, safe to raise from every inspector thread at once.
class InMemoryResultsSummary : public CResultsSummary
{
public:
    // The enumerators index counters_ and kCounters gives its size, so a new counter goes before
    // kCounters and the values stay consecutive from 0.
    enum Counter : int
    {
        LowArea,
        HighArea,
        LowX,
        HighX,
        LowY,
        HighY,
        LowHeight,
        HighHeight,
        LowVolume,
        HighVolume,
        Bridge,
        Passed,
        Failed,
        kCounters
    };

    void CountLowArea() override { Add(LowArea); }
    void CountHighArea() override { Add(HighArea); }
    void CountLowX() override { Add(LowX); }
    void CountHighX() override { Add(HighX); }
    void CountLowY() override { Add(LowY); }
    void CountHighY() override { Add(HighY); }
    void CountLowHeight() override { Add(LowHeight); }
    void CountHighHeight() override { Add(HighHeight); }
    void CountLowVolume() override { Add(LowVolume); }
    void CountHighVolume() override { Add(HighVolume); }
    void CountBridge() override { Add(Bridge); }
    void CountPassed() override { Add(Passed); }
    void CountFailed() override { Add(Failed); }

    // Counts raised while held are dropped, not made up later; Get and Reset work regardless.
    void SetHeld(bool held) { held_ = held; }
    bool IsHeld() const { return held_; }
    long Get(Counter c) const { return counters_[static_cast<std::size_t>(c)].load(); }
    void Reset()
    {
        for (auto& c : counters_)
            c = 0;
    }

private:
    // The held test and the increment are separate steps, so a call already past the test still
    // counts after SetHeld(true).
    void Add(Counter c)
    {
        if (!held_)
            ++counters_[static_cast<std::size_t>(c)];
    }

    std::atomic<bool> held_{false};
    std::array<std::atomic<long>, kCounters> counters_{};
};
