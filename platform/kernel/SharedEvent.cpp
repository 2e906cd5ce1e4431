/*
 * Keeps an event's state in a shared-memory block that each process maps for itself. One opener
 * wins the creation and sets the block up; the others wait for its ready mark, then add themselves
 * to openCount, and the last to leave unlinks the segment. After set-up, the state is read and
 * changed only under BlockLock. Set reaches waiters in two ways: the shared condition wakes those
 * inside Wait in whichever process, while WakeWaiters reaches WaitAny calls registered with this
 * object; a WaitAny elsewhere notices by looking again every few milliseconds.
 */
#include "platform/kernel/SharedEvent.h"

#include "platform/time/Clock.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kyv::kernel
{

namespace detail
{

// The layout is shared by the processes that map it, each at its own address, so it must hold no
// pointers. Once `ready` is set, the fields below the mutex belong to it.
struct SharedEventBlock
{
    std::atomic<std::uint32_t> ready; // kReadyMagic once the creator has set up the block
    pthread_mutex_t mutex;
    pthread_cond_t condition;
    std::int32_t manualReset;
    std::int32_t signalled;
    std::int32_t openCount; // handles open in all processes
    std::int32_t removed;   // the segment name was unlinked; open a new one
};

} // namespace detail

namespace
{

using detail::SharedEventBlock;

// Must not be zero: a newly sized segment reads as zeros, and that has to mean "not ready".
constexpr std::uint32_t kReadyMagic = 0x4B595645; // "KYVE"
// How long an opener waits for a creator in another process to finish.
constexpr std::chrono::milliseconds kSetUpWait{2000};
// Bounds the retries in Open when the segment keeps disappearing between its steps.
constexpr int kOpenAttempts = 8;

std::uint64_t Fnv1a(std::string_view text)
{
    std::uint64_t hash = 1469598103934665603ULL;
    // Bytes are taken as unsigned so that the result does not depend on whether plain char is
    // signed; processes must agree on it to meet in one segment.
    for (unsigned char c : text)
    {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

// Locks the process-shared mutex; a holder that died leaves it consistent.
class BlockLock
{
public:
    explicit BlockLock(SharedEventBlock* block) : block_(block)
    {
        // EOWNERDEAD still means the lock was obtained. If it were released without being marked
        // consistent, the mutex could never be locked again.
        if (pthread_mutex_lock(&block_->mutex) == EOWNERDEAD)
            pthread_mutex_consistent(&block_->mutex);
    }
    ~BlockLock() { pthread_mutex_unlock(&block_->mutex); }
    BlockLock(const BlockLock&) = delete;
    BlockLock& operator=(const BlockLock&) = delete;

private:
    SharedEventBlock* block_;
};

void SetUpBlock(SharedEventBlock* block, EventReset reset, bool initiallySignalled)
{
    pthread_mutexattr_t mutexAttributes;
    pthread_mutexattr_init(&mutexAttributes);
    pthread_mutexattr_setpshared(&mutexAttributes, PTHREAD_PROCESS_SHARED);
    // Robust makes a lock whose holder died return EOWNERDEAD instead of blocking for good;
    // BlockLock and Wait both handle that result.
    pthread_mutexattr_setrobust(&mutexAttributes, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&block->mutex, &mutexAttributes);
    pthread_mutexattr_destroy(&mutexAttributes);

    pthread_condattr_t conditionAttributes;
    pthread_condattr_init(&conditionAttributes);
    pthread_condattr_setpshared(&conditionAttributes, PTHREAD_PROCESS_SHARED);
    // Must match the clock that Wait builds its deadline from; the default realtime clock would
    // misread that deadline.
    pthread_condattr_setclock(&conditionAttributes, CLOCK_MONOTONIC);
    pthread_cond_init(&block->condition, &conditionAttributes);
    pthread_condattr_destroy(&conditionAttributes);

    block->manualReset = reset == EventReset::Manual ? 1 : 0;
    block->signalled = initiallySignalled ? 1 : 0;
    block->openCount = 1;
    block->removed = 0;
    // Stored last, with release order: an opener that loads the mark with acquire order also sees
    // the finished mutex, condition and fields.
    block->ready.store(kReadyMagic, std::memory_order_release);
}

SharedEventBlock* Map(int fd)
{
    void* address =
        mmap(nullptr, sizeof(SharedEventBlock), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return address == MAP_FAILED ? nullptr : static_cast<SharedEventBlock*>(address);
}

void Unmap(SharedEventBlock* block)
{
    munmap(block, sizeof(SharedEventBlock));
}

// Waits until the creator in another process has sized and set up the block.
SharedEventBlock* MapWhenReady(int fd)
{
    const auto deadline = std::chrono::steady_clock::now() + kSetUpWait;
    struct stat status
    {
    };
    // The size is checked before the block is touched, because reading a mapped page beyond the
    // end of the segment raises SIGBUS. The same deadline covers this loop and the one for the
    // ready mark.
    while (fstat(fd, &status) == 0 && status.st_size < static_cast<off_t>(sizeof(SharedEventBlock)))
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    SharedEventBlock* block = Map(fd);
    if (!block)
        return nullptr;
    while (block->ready.load(std::memory_order_acquire) != kReadyMagic)
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            Unmap(block);
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return block;
}

} // namespace

std::string SharedEvent::SegmentName(std::string_view name)
{
    std::string safe;
    // Only the first 64 bytes are kept, with other characters turned into '_', so the readable
    // part can be the same for different names: "a/b" and "a_b" both give "a_b". The hash of the
    // full, unchanged name in the suffix tells them apart.
    for (char c : name.substr(0, 64))
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-';
        safe += plain ? c : '_';
    }
    if (safe.empty())
        safe.push_back('_');
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%u.%016llx", static_cast<unsigned>(getuid()),
                  static_cast<unsigned long long>(Fnv1a(name)));
    std::string segment = "/kyv.ev.";
    segment.append(safe).append(suffix);
    return segment;
}

SharedEvent::SharedEvent(std::string name, std::string segment, SharedEventBlock* block)
    : name_(std::move(name)), segment_(std::move(segment)), block_(block)
{
}

std::shared_ptr<SharedEvent> SharedEvent::Open(std::string_view name, bool create, EventReset reset,
                                               bool initiallySignalled, bool* alreadyExisted)
{
    const std::string segment = SegmentName(name);
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt)
    {
        if (create)
        {
            // O_EXCL lets exactly one caller create the segment and run SetUpBlock; the others get
            // EEXIST and go on to open it below.
            const int fd = shm_open(segment.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0)
            {
                SharedEventBlock* block = nullptr;
                if (ftruncate(fd, sizeof(SharedEventBlock)) == 0)
                    block = Map(fd);
                // The mapping stays valid after its descriptor is closed.
                close(fd);
                if (!block)
                {
                    // Left in place, the unusable segment would make later callers get EEXIST and
                    // wait for a set-up that never comes.
                    shm_unlink(segment.c_str());
                    return nullptr;
                }
                SetUpBlock(block, reset, initiallySignalled);
                if (alreadyExisted)
                    *alreadyExisted = false;
                return std::shared_ptr<SharedEvent>(
                    new SharedEvent(std::string(name), segment, block));
            }
            if (errno != EEXIST)
                return nullptr;
        }

        const int fd = shm_open(segment.c_str(), O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            if (errno == ENOENT && create)
                continue; // its last user closed it meanwhile
            return nullptr;
        }
        SharedEventBlock* block = MapWhenReady(fd);
        close(fd);
        if (!block)
            return nullptr;
        bool removed;
        {
            // The last user may have unlinked the segment after shm_open above succeeded. Checking
            // `removed` and counting up under one lock means that either this opener is counted
            // before the last close, or it sees the mark and leaves the dead block; a creating
            // caller then tries again with a new segment.
            BlockLock lock(block);
            removed = block->removed != 0;
            if (!removed)
                ++block->openCount;
        }
        if (removed)
        {
            Unmap(block);
            if (!create)
                return nullptr;
            continue;
        }
        if (alreadyExisted)
            *alreadyExisted = true;
        return std::shared_ptr<SharedEvent>(new SharedEvent(std::string(name), segment, block));
    }
    return nullptr;
}

std::shared_ptr<SharedEvent> SharedEvent::CreateOrOpen(std::string_view name, EventReset reset,
                                                       bool initiallySignalled,
                                                       bool* alreadyExisted)
{
    return Open(name, true, reset, initiallySignalled, alreadyExisted);
}

std::shared_ptr<SharedEvent> SharedEvent::OpenExisting(std::string_view name)
{
    return Open(name, false, EventReset::Manual, false, nullptr);
}

SharedEvent::~SharedEvent()
{
    {
        // The mark and the unlink happen under the lock, so an opener that already holds a
        // descriptor cannot join a block whose name is gone. The inner scope ends before Unmap
        // because the mutex being unlocked lies in the mapping.
        BlockLock lock(block_);
        if (--block_->openCount == 0)
        {
            block_->removed = 1;
            shm_unlink(segment_.c_str());
        }
    }
    Unmap(block_);
}

void SharedEvent::Set()
{
    BlockLock lock(block_);
    block_->signalled = 1;
    // Broadcast serves both reset modes: with auto-reset, the first thread to get the mutex clears
    // the signal, and the rest find it clear and wait on.
    pthread_cond_broadcast(&block_->condition);
    WakeWaiters();
}

void SharedEvent::Reset()
{
    BlockLock lock(block_);
    block_->signalled = 0;
}

bool SharedEvent::IsSet() const
{
    BlockLock lock(block_);
    return block_->signalled != 0;
}

bool SharedEvent::TryAcquire()
{
    BlockLock lock(block_);
    if (!block_->signalled)
        return false;
    if (!block_->manualReset)
        block_->signalled = 0;
    return true;
}

WaitStatus SharedEvent::Wait(Timeout timeout)
{
    timing::Clock& clock = timing::CurrentClock();
    const bool infinite = timeout < Timeout::zero();
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    if (!infinite)
    {
        // The clock turns the time-out into real time, which is added to the monotonic time and
        // carried over: .7 s plus 500 ms gives 1,200,000,000 ns, so one second more and
        // 200,000,000 ns.
        const auto real = clock.RealWaitFor(timeout).count();
        deadline.tv_sec += static_cast<time_t>(real / 1'000'000'000);
        deadline.tv_nsec += static_cast<long>(real % 1'000'000'000);
        if (deadline.tv_nsec >= 1'000'000'000)
        {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1'000'000'000;
        }
    }

    BlockLock lock(block_);
    while (!block_->signalled)
    {
        // Both calls give up the mutex while waiting and take it again before returning, also on a
        // time-out, so a holder's death can show up here as well. The loop then tests the signal
        // again, which also covers spurious wakes.
        const int rc = infinite
                           ? pthread_cond_wait(&block_->condition, &block_->mutex)
                           : pthread_cond_timedwait(&block_->condition, &block_->mutex, &deadline);
        if (rc == EOWNERDEAD)
            pthread_mutex_consistent(&block_->mutex);
        else if (rc == ETIMEDOUT)
            break;
        else if (rc != 0)
            return WaitStatus::Failed;
    }
    // Judged by the state and not by the return code, so a signal set just as the time ran out
    // still counts.
    if (!block_->signalled)
    {
        clock.WaitTimedOut(timeout);
        return WaitStatus::TimedOut;
    }
    if (!block_->manualReset)
        block_->signalled = 0;
    return WaitStatus::Signalled;
}

} // namespace kyv::kernel
