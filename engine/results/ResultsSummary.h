#pragma once
// The counts of the inspection in progress: how many locations passed and
// failed and how many failed each paste limit. The paste judgement raises
// them from every inspector thread at once; while the summary is held no
// counter changes. Send hands the thirteen counts to the GUI as one
// EvResultsSummary event.

#include <array>
#include <atomic>

class CResultsSummary
{
public:
    enum Counter : int
    {
        HighVolume,
        LowVolume,
        HighArea,
        LowArea,
        HighHeight,
        LowHeight,
        HighX,
        LowX,
        HighY,
        LowY,
        Bridge,
        Passed,
        Failed,
        kCounters
    };

    void CountPassed() { Add(Passed); }
    void CountFailed() { Add(Failed); }
    void CountLowVolume() { Add(LowVolume); }
    void CountHighVolume() { Add(HighVolume); }
    void CountLowArea() { Add(LowArea); }
    void CountHighArea() { Add(HighArea); }
    void CountLowHeight() { Add(LowHeight); }
    void CountHighHeight() { Add(HighHeight); }
    void CountLowX() { Add(LowX); }
    void CountHighX() { Add(HighX); }
    void CountLowY() { Add(LowY); }
    void CountHighY() { Add(HighY); }
    void CountBridge() { Add(Bridge); }

    // Every counter and the hold flag to zero.
    void Clear();
    // From now on no counter changes, until Clear or Resume.
    void Hold() { held_.store(true); }
    // The counters change again from where they stand.
    void Resume() { held_.store(false); }
    bool IsHeld() const { return held_.load(); }
    int Get(Counter counter) const { return counters_[static_cast<std::size_t>(counter)].load(); }

    // Queues EvResultsSummary (passed, failed, low and high volume, area,
    // height, X, Y, bridging) through the event queue of the control object
    // that exists at this call; false when there is none or it refused.
    bool Send() const;

private:
    void Add(Counter counter)
    {
        if (!held_.load())
            counters_[static_cast<std::size_t>(counter)].fetch_add(1);
    }

    std::atomic<bool> held_{false};
    std::array<std::atomic<int>, kCounters> counters_{};
};

// The engine's one summary.
extern CResultsSummary theResultsSummary;

// Clears the summary, sends it (thirteen zeros) and yields the rest of the
// thread's time slice.
void reset_results_summary();
