/*
 * Shares one queue among several inspector threads while keeping its markers in order. Take
 * dequeues under takeMutex_ and passes the container through a state machine; location images go
 * out to be measured in parallel, and inFlight_ counts them under doneMutex_. A marker at an
 * acquisition point waits for that count to reach 0 before results are committed or rolled back.
 * Begin opens the run for a number of workers, each of which must call Leave once; the last one
 * sets finished_, which the next Begin requires.
 */
#include "engine/inspection/inspector/InspectionRun.h"

#include "engine/acquisition/ICPool.h"
#include "engine/acquisition/ImageContainer.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/acquisition/queue/ReadyQueue.h"
#include "engine/results/ResultsStore.h"

#include <chrono>

namespace
{

constexpr const char* kStem = "ActiveInspector";

// Logged when a container is handled in the state, not at the change, so a state may appear more
// than once. Inspecting has no such line, which spares the log one per image.
void Entered(InspectorState state)
{
    UnitLogInfo(kStem, std::string("Entered State=") + InspectorStateName(state));
}

} // namespace

const char* InspectorStateName(InspectorState state)
{
    switch (state)
    {
    case InspectorState::Idle:
        return "Idle";
    case InspectorState::WaitingForInspectionStart:
        return "WaitingForInspectionStart";
    case InspectorState::WaitingForAPStart:
        return "WaitingForAPStart";
    case InspectorState::Inspecting:
        return "Inspecting";
    case InspectorState::Error:
        return "Error";
    }
    return "Unknown";
}

InspectionRun::InspectionRun(ReadyQueue& queue, ResultsStore& store) : queue_(queue), store_(store)
{
}

RunMarks& InspectionRun::Marks()
{
    return queue_.Marks();
}

bool InspectionRun::Begin(const RunParameters& parameters, int workers)
{
    // The last run must have ended. Without a worker nobody would call Leave, and the run could
    // never finish.
    if (!finished_.IsSet() || workers < 1)
        return false;
    {
        std::scoped_lock lock(takeMutex_, doneMutex_);
        parameters_ = parameters;
        ended_ = false;
        inFlight_ = 0;
        workers_ = workers;
        lastDeviceType_.clear();
    }
    abortRequested_.store(false);
    cancelled_.store(false);
    inspected_.store(0);
    errors_.store(0);
    inspectionTime_.store(0);
    // Without a plan the run does not count as a single location.
    singleLocation_.store(parameters.plan != nullptr && parameters.plan->SingleLocationPlan);
    state_.store(InspectorState::WaitingForInspectionStart);
    finished_.Reset();
    return true;
}

InspectionRun::Item InspectionRun::Take()
{
    std::unique_lock lock(takeMutex_);
    // ended_ stays set until the next Begin, so once one thread has met the end the others leave
    // without touching the queue.
    if (ended_ || cancelled_.load())
        return {};
    // May block with takeMutex_ held, while the other threads wait at the lock above. Cancel must
    // therefore not take this mutex; it uses the atomic flag and the queue's interrupt.
    ImageContainer* container = queue_.Dequeue(&cancelled_);
    if (container == nullptr)
    {
        // The queue's final entry, its deactivation or a cancel: the run
        // ends at once, in any state.
        ended_ = true;
        return {};
    }
    // While aborting, containers bypass the state machine and go back only to be recycled; nothing
    // is inspected, committed or rolled back. The end marker is recycled as well, and the next
    // Take reports the end.
    if (abortRequested_.load())
    {
        if (container->type == AcquisitionEndMarker)
            ended_ = true;
        return {Item::Handled, container};
    }
    return HandleLocked(container);
}

// The caller holds takeMutex_, so one container is handled at a time. A plain run passes from
// WaitingForInspectionStart to WaitingForAPStart with the start marker, to Inspecting with a
// point's start, back with its end, and to Idle with the end marker. Idle does not end the run by
// itself: the next Take does, by a null entry or by any further container.
InspectionRun::Item InspectionRun::HandleLocked(ImageContainer* container)
{
    const std::int32_t type = container->type;
    switch (state_.load())
    {
    case InspectorState::Idle:
        Entered(InspectorState::Idle);
        ended_ = true;
        break;
    case InspectorState::WaitingForInspectionStart:
        Entered(InspectorState::WaitingForInspectionStart);
        if (type == AcquisitionStartMarker)
            state_.store(InspectorState::WaitingForAPStart);
        else
        {
            UnitLogError(kStem,
                         "Invalid ImageContainer dequeued while State=WaitingForInspectionStart");
            state_.store(InspectorState::Error);
        }
        break;
    case InspectorState::WaitingForAPStart:
        Entered(InspectorState::WaitingForAPStart);
        if (type == AcquisitionPointStartMarker)
            state_.store(InspectorState::Inspecting);
        else if (type == AcquisitionEndMarker)
            state_.store(InspectorState::Idle);
        else
        {
            UnitLogError(kStem, "Invalid ImageContainer dequeued while State=WaitingForAPStart");
            state_.store(InspectorState::Error);
        }
        break;
    case InspectorState::Inspecting:
        if (type == LocationImage)
        {
            // Counted before takeMutex_ is released, so no thread can take the following marker
            // and commit while this image is still uncounted.
            std::lock_guard done(doneMutex_);
            ++inFlight_;
            return {Item::Inspect, container};
        }
        if (type == AcquisitionPointStartMarker || type == AcquisitionPointEndMarker)
        {
            std::unique_lock done(doneMutex_);
            // Waits with takeMutex_ held, so no further image goes out meanwhile. LocationDone
            // needs only doneMutex_, which the wait gives up, so the threads still measuring can
            // finish.
            WaitForStoredLocked(done);
            if (type == AcquisitionPointStartMarker)
            {
                // A start marker inside an open point begins that point again: its uncommitted
                // results go and their number is taken off the count. With 12 inspected and 5
                // rolled back, 7 remain. The state stays Inspecting.
                const int n = store_.Rollback();
                inspected_.fetch_sub(n);
                UnitLogInfo(kStem, "Rolled back " + std::to_string(n) +
                                       " results (just got an AcquisitionPointStartMarker)");
            }
            else
            {
                const int n = store_.Commit();
                UnitLogInfo(kStem, "Committed " + std::to_string(n) + " resilts");
                state_.store(InspectorState::WaitingForAPStart);
            }
            break;
        }
        UnitLogError(kStem, "Invalid ImageContainerType= " + std::to_string(type));
        state_.store(InspectorState::Error);
        break;
    case InspectorState::Error:
        Entered(InspectorState::Error);
        UnitLogError(kStem, "Fatal Error encountered in StateMachine, exiting Inspector Loop");
        // From now on Take drains the queue without inspecting, until the end marker or a null
        // entry.
        abortRequested_.store(true);
        break;
    }
    return {Item::Handled, container};
}

void InspectionRun::WaitForStoredLocked(std::unique_lock<std::mutex>& lock)
{
    // The condition is tested first, so with nothing in flight there is no wait, and a wake-up
    // with images left goes on waiting.
    stored_.wait(lock, [this] { return inFlight_ == 0; });
}

void InspectionRun::LocationDone(const std::string& deviceType)
{
    {
        std::lock_guard lock(doneMutex_);
        --inFlight_;
        // Holds the type of the location finished last, which with several threads need not be the
        // last one in the queue.
        lastDeviceType_ = deviceType;
    }
    stored_.notify_all();
}

void InspectionRun::Recycle(ImageContainer* container)
{
    if (container == nullptr)
        return;
    container->Clear();
    // Containers carry markers as well as images, so a used marker is turned back into an image
    // container before it is returned. One without a pool is only cleared.
    container->type = LocationImage;
    if (container->Pool != nullptr)
        container->Pool->Return(container);
}

void InspectionRun::Leave(const RunEndStep& endStep)
{
    {
        std::lock_guard lock(doneMutex_);
        // With three workers the first two calls return here; the third brings the count to 0 and
        // goes on to the end step.
        if (--workers_ > 0)
            return;
    }
    if (endStep)
        endStep();
    finished_.Set();
}

bool InspectionRun::WaitForEnd(int milliseconds)
{
    // Any negative time means no limit; 0 only asks whether the run has ended.
    const kyv::kernel::Timeout timeout =
        milliseconds < 0 ? kyv::kernel::kInfinite : std::chrono::milliseconds(milliseconds);
    return finished_.Wait(timeout) == kyv::kernel::WaitStatus::Signalled;
}

void InspectionRun::Cancel()
{
    // Set before the interrupt, so that a thread woken in Dequeue already finds the flag.
    cancelled_.store(true);
    queue_.Interrupt();
}

std::string InspectionRun::LastDeviceType() const
{
    std::lock_guard lock(doneMutex_);
    return lastDeviceType_;
}

// An empty name withdraws a request that is still open.
void InspectionRun::SetImageCreateRequest(const std::string& fileName)
{
    std::lock_guard lock(requestMutex_);
    imageCreateRequested_ = !fileName.empty();
    imageCreateFileName_ = fileName;
}

// The flag is tested and cleared under one lock, so of several inspectors only one gets a request.
// Without one, fileName is left untouched.
bool InspectionRun::TakeImageCreateRequest(std::string& fileName)
{
    std::lock_guard lock(requestMutex_);
    if (!imageCreateRequested_)
        return false;
    imageCreateRequested_ = false;
    fileName = imageCreateFileName_;
    return true;
}

void InspectionRun::ClearImageCreateRequest()
{
    std::lock_guard lock(requestMutex_);
    imageCreateRequested_ = false;
}

void InspectionRun::SetIncludeList(std::set<std::string> names)
{
    // Replaced without a lock, so it must be set while no inspector thread reads it; PrepareRun
    // does this before the threads are started.
    includeList_ = std::move(names);
}
