#pragma once
// The queue of image containers between acquisition and inspection: a FIFO
// of container pointers (null allowed) counted like a semaphore and held
// back or let through by a gate. Producers (the block-processing thread, the
// older code's bridges) enqueue while the queue is active; consumers (the
// inspector threads) block in Dequeue until work arrives.
//
// A null entry ends a run: the consumer that takes it closes the queue,
// which raises the count by 100 and opens the gate, so that every other
// blocked consumer wakes, takes no element and passes the close on; later
// calls find the queue closed and return null at once. The next Reset
// discards the surplus count and opens the queue again.
//
// Beside the FIFO a hold map parks a container under a location key until
// its partner arrives. Keys compare by the location's ROI top edge (Y1);
// a null key matches every key.
//
// Everything is guarded by the queue's one lock; waits use its condition
// variable, so Reset never leaves a waiter on a vanished object. The queue
// never owns the containers.
//
// The queue also carries the run's marks (RunMarks.h), which the cutting and
// the inspectors exchange besides the containers.

#include "engine/acquisition/RunMarks.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

class ImageContainer;
struct Location;

struct ReadyQueueStatistics
{
    int current = 0;  // entries in the FIFO
    int maxSize = 0;  // its high-water mark since the last reset
    int enqueued = 0; // containers enqueued
    int dequeueCalls = 0;
    double arrivalRate = 0.0;   // enqueued per second, 0 before any time has passed
    double departureRate = 0.0; // dequeue calls per second, likewise
};

class ReadyQueue
{
public:
    // The count the semaphore may reach: entries outstanding plus the
    // surplus released at close.
    static constexpr std::int64_t kMaximumCount = 9'000'000;
    // What a close adds to the count: the consumers woken at once.
    static constexpr std::int64_t kCloseRelease = 100;

    // Open, not paused, not active, the gate closed (a Dequeue before the
    // first Reset blocks). `maximumCount` bounds the count.
    explicit ReadyQueue(std::int64_t maximumCount = kMaximumCount);
    virtual ~ReadyQueue();
    ReadyQueue(const ReadyQueue&) = delete;
    ReadyQueue& operator=(const ReadyQueue&) = delete;

    // Logs "Initialising ReadyQueue" and resets; true.
    virtual bool Initialise();
    // Logs "Releasing ReadyQueue", deactivates, empties the FIFO and the
    // hold map; true.
    virtual bool Release();
    // Logs "Resetting ReadyQueue"; empties the FIFO and the hold map, count
    // 0, gate open, open and not paused, statistics zero, not active; true.
    virtual bool Reset();
    // Logs "Setting ReadyQueue active=1" (or 0); activation restarts the
    // statistics' clock. True.
    virtual bool SetActive(bool on);
    virtual bool IsActive() const;

    // Each waits at the gate, then appends under the lock and raises the
    // count. False, adding nothing, when not active or when the count would
    // pass its maximum (logged). A null item is the end-of-run entry.
    virtual bool EnqueueMany(const std::vector<ImageContainer*>& items);
    virtual bool Enqueue(ImageContainer* item);
    // False when not active. When a container is held under `key` it is
    // enqueued (not `item`), the key's entry removed and the result is false;
    // otherwise (key, item) is held and the result is true.
    virtual bool EnqueueKeyed(const Location* key, ImageContainer* item);
    // The next container; null when the run has ended (see above), or when
    // `cancelled` is set (the queue then stays as it is; see Interrupt).
    virtual ImageContainer* Dequeue(const std::atomic<bool>* cancelled = nullptr);
    // The container held under `key` (kept there), or null.
    virtual ImageContainer* FindKeyed(const Location* key) const;
    // Logs "Flushing ReadyQueue" and moves every held container, in key
    // order, into the FIFO (without testing active or counting them as
    // enqueued). True.
    virtual bool Flush();
    // Adds the time since activation to the elapsed time (at every call)
    // and gives the statistics.
    virtual ReadyQueueStatistics GetStatistics();
    // Close / reopen the gate; producers and consumers wait at it.
    virtual void Pause();
    virtual void Resume();

    // Wakes every waiting consumer so that it looks at its cancel flag.
    void Interrupt();
    // The count: entries outstanding plus what a close released.
    std::int64_t Count() const;
    bool IsOpen() const;

    // The marks of the run this queue hands over (atomic each; no lock).
    RunMarks& Marks() { return marks_; }
    const RunMarks& Marks() const { return marks_; }

private:
    using Lock = std::unique_lock<std::mutex>;

    // The hold map: held containers by key.
    class HoldMap
    {
    public:
        std::optional<ImageContainer*> Find(const Location* key) const;
        void Insert(const Location* key, ImageContainer* item);
        void Erase(const Location* key);
        // Every held container in key order; the map is emptied.
        std::vector<ImageContainer*> TakeAll();
        void Clear();

    private:
        std::map<std::int32_t, ImageContainer*> byTop_;
        // Held under a null key (the map is then otherwise empty).
        std::optional<ImageContainer*> underNull_;
    };

    bool Append(Lock& lock, const ImageContainer* const* items, std::size_t count, bool counted);
    void WaitForGate(Lock& lock);
    void CloseLocked();

    const std::int64_t maximumCount_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<ImageContainer*> fifo_;
    HoldMap held_;
    std::int64_t count_ = 0;
    bool open_ = true;
    bool paused_ = false;
    bool gate_ = false;
    bool active_ = false;
    int maxSize_ = 0;
    int enqueueCount_ = 0;
    int dequeueCalls_ = 0;
    std::int64_t activationTime_ = 0;
    std::int64_t elapsed_ = 0;
    RunMarks marks_;
};
