/*
 * Passes container pointers from producers to blocking consumers, with one mutex and one condition
 * variable guarding the FIFO, the count, the gate and the hold map. Reset opens the queue but
 * leaves it inactive, so activation has to follow before producers can add anything. Enqueued
 * items go through one shared append step, which raises the count that consumers wait on. A
 * consumer that draws no container closes the queue and wakes the others, so the end of a run
 * spreads from one to the next.
 */
#include "engine/acquisition/queue/ReadyQueue.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/board/BoardElements.h"
#include "platform/time/PerformanceCounter.h"

#include <algorithm>
#include <string>

namespace
{

constexpr const char* kStem = "ReadyQueueControl";

} // namespace

// The result is an optional around a pointer, so that a held null container differs from nothing
// held. An entry under the null key answers every key; a null key otherwise gets the entry with
// the lowest Y1.
std::optional<ImageContainer*> ReadyQueue::HoldMap::Find(const Location* key) const
{
    if (underNull_)
        return underNull_;
    if (key == nullptr)
    {
        if (byTop_.empty())
            return std::nullopt;
        return byTop_.begin()->second;
    }
    const auto found = byTop_.find(key->Y1);
    if (found == byTop_.end())
        return std::nullopt;
    return found->second;
}

void ReadyQueue::HoldMap::Insert(const Location* key, ImageContainer* item)
{
    // Called only when Find found nothing: a null key then meets an empty map.
    if (key == nullptr)
        underNull_ = item;
    else
        byTop_.emplace(key->Y1, item);
}

// Follows the same precedence as Find, so it removes the entry that Find has just returned for
// this key. With a null key something must be held, since begin() of an empty map cannot be
// erased.
void ReadyQueue::HoldMap::Erase(const Location* key)
{
    if (underNull_)
        underNull_.reset();
    else if (key == nullptr)
        byTop_.erase(byTop_.begin());
    else
        byTop_.erase(key->Y1);
}

std::vector<ImageContainer*> ReadyQueue::HoldMap::TakeAll()
{
    std::vector<ImageContainer*> items;
    if (underNull_)
        items.push_back(*underNull_);
    for (const auto& entry : byTop_)
        items.push_back(entry.second);
    Clear();
    return items;
}

void ReadyQueue::HoldMap::Clear()
{
    byTop_.clear();
    underNull_.reset();
}

ReadyQueue::ReadyQueue(std::int64_t maximumCount)
    : maximumCount_(maximumCount), activationTime_(kyv::timing::PerformanceCounter())
{
}

ReadyQueue::~ReadyQueue() = default;

bool ReadyQueue::Initialise()
{
    UnitLogInfo(kStem, "Initialising ReadyQueue");
    return Reset();
}

bool ReadyQueue::Release()
{
    UnitLogInfo(kStem, "Releasing ReadyQueue");
    // SetActive locks the mutex itself and std::mutex is not recursive, so this call has to come
    // before the lock below.
    SetActive(false);
    Lock lock(mutex_);
    // Swapping with an empty temporary gives the deque's memory back, which clear() need not do.
    std::deque<ImageContainer*>().swap(fifo_);
    held_.Clear();
    return true;
}

bool ReadyQueue::Reset()
{
    UnitLogInfo(kStem, "Resetting ReadyQueue");
    {
        Lock lock(mutex_);
        fifo_.clear();
        count_ = 0;
        gate_ = true;
        open_ = true;
        paused_ = false;
        held_.Clear();
        elapsed_ = 0;
        maxSize_ = 0;
        enqueueCount_ = 0;
        dequeueCalls_ = 0;
        active_ = false;
    }
    // Waiters test their conditions again after this: those at the gate go on, and consumers keep
    // waiting until the count rises above 0.
    changed_.notify_all();
    return true;
}

bool ReadyQueue::SetActive(bool on)
{
    UnitLogInfo(kStem, std::string("Setting ReadyQueue active=") + (on ? "1" : "0"));
    Lock lock(mutex_);
    if (on)
    {
        elapsed_ = 0;
        activationTime_ = kyv::timing::PerformanceCounter();
    }
    active_ = on;
    return true;
}

bool ReadyQueue::IsActive() const
{
    Lock lock(mutex_);
    return active_;
}

void ReadyQueue::WaitForGate(Lock& lock)
{
    // The wait gives up the mutex while it blocks, which is what lets Resume or Reset get in to
    // open the gate.
    changed_.wait(lock, [this] { return gate_; });
}

// Takes the lock held and returns with it released on both paths; a caller that goes on using the
// queue must lock again. The items are added all or none: at a maximum of 10 and a count of 8,
// three items are refused together.
bool ReadyQueue::Append(Lock& lock, const ImageContainer* const* items, std::size_t count,
                        bool counted)
{
    WaitForGate(lock);
    const auto n = static_cast<std::int64_t>(count);
    if (count_ + n > maximumCount_)
    {
        lock.unlock();
        UnitLogError(kStem, "ReadyQueue full: " + std::to_string(count) +
                                " entries refused at a count of " + std::to_string(count_));
        return false;
    }
    for (std::size_t i = 0; i < count; ++i)
        fifo_.push_back(const_cast<ImageContainer*>(items[i]));
    count_ += n;
    // Flush passes false here, so moved containers change neither the enqueue total nor the
    // high-water mark.
    if (counted)
    {
        enqueueCount_ += static_cast<int>(count);
        maxSize_ = std::max(maxSize_, static_cast<int>(fifo_.size()));
    }
    lock.unlock();
    // Producers and consumers wait on the same condition variable for different things, so waking
    // just one could pick a thread that cannot proceed.
    changed_.notify_all();
    return true;
}

bool ReadyQueue::EnqueueMany(const std::vector<ImageContainer*>& items)
{
    Lock lock(mutex_);
    if (!active_)
        return false;
    return Append(lock, items.data(), items.size(), true);
}

bool ReadyQueue::Enqueue(ImageContainer* item)
{
    Lock lock(mutex_);
    if (!active_)
        return false;
    return Append(lock, &item, 1, true);
}

// Two calls with the same Y1 make a pair: the first parks A and returns true, the second queues A
// and returns false, leaving B with its caller.
bool ReadyQueue::EnqueueKeyed(const Location* key, ImageContainer* item)
{
    Lock lock(mutex_);
    if (!active_)
        return false;
    const std::optional<ImageContainer*> held = held_.Find(key);
    if (!held)
    {
        held_.Insert(key, item);
        return true;
    }
    held_.Erase(key);
    // Enqueue takes the mutex again, so holding it here would deadlock.
    lock.unlock();
    Enqueue(*held);
    return false;
}

ImageContainer* ReadyQueue::Dequeue(const std::atomic<bool>* cancelled)
{
    const auto stop = [cancelled] { return cancelled != nullptr && cancelled->load(); };
    Lock lock(mutex_);
    ++dequeueCalls_;
    if (open_)
    {
        changed_.wait(lock, [&] { return gate_ || stop(); });
        changed_.wait(lock, [&] { return count_ > 0 || stop(); });
        // Tested before the count is lowered, so a cancelled call leaves the entry for another
        // consumer, even when one is ready.
        if (stop())
            return nullptr;
        --count_;
        ImageContainer* item = nullptr;
        // Another consumer may have closed the queue during the waits, so open_ is tested again. A
        // closed queue, a FIFO with nothing behind the count and a null entry all leave item null
        // and lead to the close below.
        if (open_ && !fifo_.empty())
        {
            item = fifo_.front();
            fifo_.pop_front();
        }
        if (item != nullptr)
            return item;
    }
    CloseLocked();
    lock.unlock();
    changed_.notify_all();
    return nullptr;
}

// Needs the mutex held; the caller notifies afterwards. A count of 3 becomes 103, capped at the
// maximum. Opening the gate as well frees consumers that a pause was holding.
void ReadyQueue::CloseLocked()
{
    active_ = false;
    open_ = false;
    count_ = std::min(count_ + kCloseRelease, maximumCount_);
    gate_ = true;
}

ImageContainer* ReadyQueue::FindKeyed(const Location* key) const
{
    Lock lock(mutex_);
    // A held null container and an absent key both come out as null here.
    return held_.Find(key).value_or(nullptr);
}

bool ReadyQueue::Flush()
{
    UnitLogInfo(kStem, "Flushing ReadyQueue");
    Lock lock(mutex_);
    // TakeAll empties the hold map into a local list first, so the loop is not disturbed while
    // Append drops the lock between items.
    for (ImageContainer* item : held_.TakeAll())
    {
        Append(lock, &item, 1, false);
        // Append released the lock; the next turn needs it held again.
        lock.lock();
    }
    return true;
}

ReadyQueueStatistics ReadyQueue::GetStatistics()
{
    Lock lock(mutex_);
    ReadyQueueStatistics s;
    // The FIFO's size, not count_, so the surplus released by a close does not show up here.
    s.current = static_cast<int>(fifo_.size());
    s.maxSize = maxSize_;
    s.enqueued = enqueueCount_;
    s.dequeueCalls = dequeueCalls_;
    elapsed_ += kyv::timing::PerformanceCounter() - activationTime_;
    const double seconds =
        static_cast<double>(elapsed_) / static_cast<double>(kyv::timing::PerformanceFrequency());
    if (seconds > 0.0)
    {
        s.arrivalRate = enqueueCount_ / seconds;
        s.departureRate = dequeueCalls_ / seconds;
    }
    return s;
}

void ReadyQueue::Pause()
{
    Lock lock(mutex_);
    if (!paused_)
    {
        gate_ = false;
        paused_ = true;
    }
}

void ReadyQueue::Resume()
{
    {
        Lock lock(mutex_);
        // Without an earlier Pause nothing happens, so Resume cannot open the gate that a new
        // queue starts with closed; Reset does that.
        if (!paused_)
            return;
        gate_ = true;
        paused_ = false;
    }
    changed_.notify_all();
}

void ReadyQueue::Interrupt()
{
    {
        // Taken so that a consumer between its test of the flag and its
        // wait cannot miss the wake-up.
        Lock lock(mutex_);
    }
    changed_.notify_all();
}

std::int64_t ReadyQueue::Count() const
{
    Lock lock(mutex_);
    return count_;
}

bool ReadyQueue::IsOpen() const
{
    Lock lock(mutex_);
    return open_;
}
