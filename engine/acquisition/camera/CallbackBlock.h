#pragma once
// The hand-over between the frame grabber's callback thread and the camera
// source's processing thread: a locked queue of what the callback saw (the
// start of a scan, each filled surface in order, a scan completed after an
// acquisition failure), so that no signal is lost when two arrive before
// the processing thread looks, plus the exit request that ends the thread.

#include <atomic>
#include <condition_variable>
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
    std::optional<SurfaceHandOver> Pop();
    void RequestExit();
    // Drops what is queued (a new scan, a rebuilt channel).
    void Clear();

    std::atomic<bool> running{false};

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<SurfaceHandOver> m_entries;
    bool m_exit = false;
};
