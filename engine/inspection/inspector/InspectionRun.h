#pragma once
// One inspection run as every inspector thread of an inspection control
// sees it: the state machine over the ready queue's markers, the run's
// counters and the finished event.
//
// Containers are taken off the queue and their markers handled under one
// lock, so the markers keep their meaning for the run as a whole however
// many inspectors take containers: a location image is handed out to be
// measured outside the lock, and a point's end marker (or a repeated start
// marker) waits until every location image taken before it has been stored
// before it commits (or rolls back). The end of the run is seen once: the
// last inspector to leave writes the statistics, sends the summary and
// signals the finished event.

#include "platform/kernel/Event.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>

class AcquisitionPlan;
class BoardInfo;
class ImageContainer;
class ReadyQueue;
class ResultsStore;
struct RunMarks;

enum class InspectorState : int
{
    Idle = 0,
    WaitingForInspectionStart = 1,
    WaitingForAPStart = 2,
    Inspecting = 3,
    Error = 4,
};

// What a run is started with.
struct RunParameters
{
    BoardInfo* board = nullptr;
    AcquisitionPlan* plan = nullptr;
    int displayMode = 0; // 1 tiles, 2 the plan display
    int inspectorSleep = 0;
    int sleepFrequency = 0;
    int abortOnNErrors = 0;
    int numErrorsToDisplay = 100;
    bool updateErrorList = false;
    bool locationListRun = false;
};

// What the end of a run does besides the run's own bookkeeping (statistics,
// overlay, summary); called once, on the last inspector thread to leave.
using RunEndStep = std::function<void()>;

class InspectionRun
{
public:
    InspectionRun(ReadyQueue& queue, ResultsStore& store);
    InspectionRun(const InspectionRun&) = delete;
    InspectionRun& operator=(const InspectionRun&) = delete;

    // Starts a run for `workers` inspector threads: counters 0, state
    // WaitingForInspectionStart, finished event reset. False (nothing
    // changed) while the previous run has not ended.
    bool Begin(const RunParameters& parameters, int workers);

    // What an inspector does with the container it was given.
    struct Item
    {
        enum Kind
        {
            End,     // leave the loop
            Handled, // a marker or a drained container: return it to its pool
            Inspect, // a location image: inspect it, then call LocationDone
        } kind = End;
        ImageContainer* container = nullptr;
    };
    // The next container, its marker handled.
    Item Take();
    // A location image handed out by Take has been inspected (and its
    // record stored, or not made).
    void LocationDone(const std::string& deviceType);
    // Clears the container and returns it to its pool.
    static void Recycle(ImageContainer* container);

    // The inspector thread leaves the run; the last one runs `endStep`, then
    // signals the finished event.
    void Leave(const RunEndStep& endStep);

    // Containers are drained without handling until the end marker.
    void RequestAbort() { abortRequested_.store(true); }
    // Waits for the finished event (-1: without limit; the wait runs on the
    // process clock). True when the run has ended.
    bool WaitForEnd(int milliseconds);
    bool HasEnded() const { return finished_.IsSet(); }
    // Makes every Take return End at once (releasing the inspectors).
    void Cancel();

    // The marks the run exchanges with the cutting and the camera source
    // (those of its ready queue).
    RunMarks& Marks();

    InspectorState State() const { return state_.load(); }
    const RunParameters& Parameters() const { return parameters_; }
    bool SingleLocation() const { return singleLocation_.load(); }

    // Counters of the run: locations inspected (less those rolled back) and
    // failed.
    int InspectedCount() const { return inspected_.load(); }
    int ErrorCount() const { return errors_.load(); }
    // Counts one stored location; returns the new count.
    int CountInspected() { return inspected_.fetch_add(1) + 1; }
    // Counts one failure; returns the new count.
    int CountError() { return errors_.fetch_add(1) + 1; }
    // The device type of the last location inspected.
    std::string LastDeviceType() const;

    // The run's image-creation request: the first location takes it.
    void SetImageCreateRequest(const std::string& fileName);
    bool TakeImageCreateRequest(std::string& fileName);
    void ClearImageCreateRequest();
    // The include list of saved deposit images.
    void SetIncludeList(std::set<std::string> names);
    const std::set<std::string>& IncludeList() const { return includeList_; }

    // The run's inspection time in nanoseconds of the process clock.
    void AddInspectionTime(std::int64_t nanoseconds) { inspectionTime_.fetch_add(nanoseconds); }
    std::int64_t InspectionTime() const { return inspectionTime_.load(); }

private:
    Item HandleLocked(ImageContainer* container);
    void WaitForStoredLocked(std::unique_lock<std::mutex>& lock);

    ReadyQueue& queue_;
    ResultsStore& store_;
    RunParameters parameters_;

    std::mutex takeMutex_; // one container is taken and its marker handled at a time
    std::atomic<InspectorState> state_{InspectorState::Idle};
    bool ended_ = false; // the loop ends for every inspector

    mutable std::mutex doneMutex_;
    std::condition_variable stored_;
    int inFlight_ = 0;
    std::string lastDeviceType_;
    int workers_ = 0;

    std::atomic<bool> abortRequested_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> singleLocation_{false};
    std::atomic<int> inspected_{0};
    std::atomic<int> errors_{0};
    std::atomic<std::int64_t> inspectionTime_{0};

    std::mutex requestMutex_;
    bool imageCreateRequested_ = false;
    std::string imageCreateFileName_;
    std::set<std::string> includeList_;

    kyv::kernel::Event finished_{kyv::kernel::EventReset::Manual, true};
};

// The image-creation log line and the run's statistics lines.
const char* InspectorStateName(InspectorState state);
