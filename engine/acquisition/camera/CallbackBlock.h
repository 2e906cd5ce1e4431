#pragma once
// The hand-over between the frame grabber's callback thread and the camera
// source's processing thread: a locked queue of what the callback saw (the
// start of a scan, each filled surface in order, a scan completed after an
// acquisition failure), so that no signal is lost when two arrive before
// the processing thread looks, plus the exit request that ends the thread.
// A scan given up (its wait ran out) hands nothing more over: what is queued
// is dropped, a late callback of it is ignored, and the giver-up can wait for
// the entry being handed over, so that the sink's state for the scan may go.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

struct SurfaceHandOver
{
    enum Kind
    {
        ScanStarted,
        SurfaceFilled, // `surface`: the how-manyth surface of the scan (from 0)
        ScanCompleted, // the scan ended short after an acquisition failure
    };
    Kind kind = ScanStarted;
    int surface = 0;
};

class CallbackBlock
{
public:
    void Push(SurfaceHandOver entry);
    // Waits for the next entry; nothing once the exit was requested.
    // The entry returned is being handed over until the next Pop.
    std::optional<SurfaceHandOver> Pop();
    void RequestExit();
    // Drops what is queued (a new scan, a rebuilt channel).
    void Clear();
    // Drops what is queued and every entry pushed until the next ScanStarted;
    // true when an entry is being handed over now.
    bool GiveUpScan();
    // Waits until the entry being handed over now (if any) is done.
    void WaitUntilHandedOver();

    std::atomic<bool> running{false};

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<SurfaceHandOver> m_entries;
    bool m_exit = false;
    bool m_givenUp = false;
    bool m_handingOver = false;
    // Times the processing thread came for an entry.
    std::uint64_t m_looks = 0;
};
