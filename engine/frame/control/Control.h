#pragma once
// The engine's request control object. Every interface method asks it for a
// request slot before it works and gives the slot back afterwards; it runs
// asynchronous requests on its worker pool, and owns the system state, the
// machine watcher, the event pump and the interface implementation objects,
// together with the named events through which stops, kills and operator
// answers travel between threads.
//
// Admission: exclusive requests (kind 0) run only alone; at most one single
// request (kind 1), one asynchronous request and `slotCount` requests run at
// a time; shared requests (kind 2) run beside anything but an exclusive one;
// a board change and an asynchronous request never run side by side; a
// request runs only in the system states of its mask (255: any). The slot
// index is the request id that asynchronous requests give the GUI.
//
// The control object also makes the engine's operator message pipe
// (MessagePipe.h) and deletes it when it goes.

#include "engine/frame/control/InterfaceImplBase.h"
#include "engine/frame/control/ThreadPool.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Mutex.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

class CMachineWatcher;
class CSystemState;
class CTransmitQueue;

enum RequestKind : int
{
    kRequestExclusive = 0,
    kRequestSingle = 1,
    kRequestShared = 2,
};

// What a request asks of admission.
struct RequestDescription
{
    int kind = kRequestShared;
    bool asynchronous = false;
    int stateMask = 255; // SystemState bits; 255 any state
    CThreadPool::WorkerFunction callback = nullptr;
    // Loads or rewrites the board program (CBoardChangeGate): never admitted
    // beside an asynchronous request, and none is admitted beside it.
    bool changesBoard = false;
};

class CControl
{
public:
    // Thrown by the waits of the older code's bridges.
    enum class WaitOutcome : int
    {
        Failed = 1,
        Stopped = 2,
        Killed = 3,
    };

    static constexpr int kAdmitted = 0;
    static constexpr int kRefused = 5;
    static constexpr int kInitialAofAnswer = 5;

    // Creates the named events (the kill and stop requests are reset: one
    // left set by an earlier engine would end every new thread at once),
    // the worker pool (2 threads, not started), the system state, the
    // machine watcher (200 ms) and the request mutex "MuZqxRequest"; takes
    // over `eventPump` and becomes TheControl(). Makes the message pipe
    // when there is none and gives it the event pump and the kill and stop
    // requests.
    CControl(std::unique_ptr<CTransmitQueue> eventPump, int slotCount);
    // Uninitialise; every thread has ended before what it uses goes. The
    // message pipe is deleted.
    ~CControl();
    CControl(const CControl&) = delete;
    CControl& operator=(const CControl&) = delete;

    // Starts the workers and builds the interface objects; false when the
    // pool does not start (also on a second call) or an object fails.
    bool Initialise();
    // Builds the interface objects that have a factory, in index order, and
    // initialises them; false at the first one that fails.
    bool CreateInterfaces();
    // Releases and deletes the interface objects.
    void DestroyInterfaces();
    // Ends the machine watcher and the workers (a running request ends when
    // it returns), then destroys the interface objects.
    void Uninitialise();
    // The interface object at `index`; null while not initialised or when
    // the place is empty.
    CInterfaceImplBase* GetInterface(int index);

    // 0 admitted (the slot in `slotIndex`), 5 refused (`slotIndex` -1).
    // `timeout` plays no part: the request mutex is waited for 2000 ms. An
    // admitted asynchronous request starts with the stop request reset.
    int AdmitRequest(const RequestDescription& request, int timeout, int* slotIndex);
    // 0 released, 1 no such slot or no mutex, 4 the slot was free. The end
    // of an asynchronous request is posted as EvAsynchRequest(slot, 0).
    int ReleaseRequest(int slotIndex);
    // 0 the running asynchronous request in that slot is asked to stop;
    // 1 no such slot or no mutex; 4 the slot holds no asynchronous request.
    int StopAsynchRequest(int slotIndex);
    // As StopAsynchRequest; 0 waits until no asynchronous request runs.
    int WaitForAsynchRequestEnd(int slotIndex);
    bool IsAsynchRequestRunning() const;

    // withAnswer: waits for a stop (2), the kill request (3) or the
    // operator's answer (the answer); otherwise up to `milliseconds` for a
    // stop (2) or the kill request (3), 0 on time-out. 1: the wait failed.
    // A worker of a paused pool first waits here until it is resumed.
    int WaitForStopOrKill(bool withAnswer, int milliseconds);
    // 1 when the kill request is set (or the wait failed) within
    // `milliseconds`, else 0.
    int WaitForKillRequest(int milliseconds);
    // Waits while there is an emergency stop; false only when the wait failed.
    bool WaitWhileEmergencyStop();

    bool SuspendWorkers();
    bool ResumeWorkers();
    // Hands a request body to the worker pool (see CThreadPool::Post).
    bool PostToWorkers(CThreadPool::WorkerFunction function, void* argument,
                       const RequestContext* context, bool suspendable);
    bool StartMachineWatcher();
    // The watcher for the command file alone, on a machine whose I/O
    // notices boards and alarms (false when there is no watcher or it runs).
    bool StartCommandFileWatcher();

    // Sets the kill request: every engine thread ends.
    void RequestKill();
    // Sets the kill request and joins the machine watcher and the workers;
    // a running request ends when it returns. The interface objects stay.
    void EndEngineThreads();

    CTransmitQueue* EventPump() const { return eventPump_.get(); }
    CSystemState& SystemState() const { return *systemState_; }
    int AofAnswer() const { return aofAnswer_.load(); }
    // Stores the operator's answer, then sets "EvZqxAOFComplete".
    void SetAofAnswer(int answer);
    // Puts a question to the operator: forgets the earlier answer, then
    // enters the error-on-board state with `cause`, which shows the question.
    // In that order, so that an answer given the moment the state shows is
    // kept.
    void AskOperator(int cause);
    kyv::kernel::Event& AofCompleteEvent() const { return *aofComplete_; }
    kyv::kernel::Event& StopAsynchEvent() const { return *stopAsynch_; }
    kyv::kernel::Event& KillRequestEvent() const { return *killRequest_; }
    kyv::kernel::Event& AsynchFinishedEvent() const { return *asynchFinished_; }
    int SlotCount() const { return static_cast<int>(slots_.size()); }
    int SlotsInUse() const;

private:
    // Ends the machine watcher (joins its thread); later starts find none.
    void DropWatcher();
    // Starts the pool's workers; false without a pool or when they cannot
    // start.
    bool InitialiseWorkers();
    // Takes the pool out (later posts find none) and joins its workers.
    void EndWorkers();
    struct Slot
    {
        bool inUse = false;
        RequestDescription request;
    };
    enum class SlotCheck
    {
        NoMutex,
        BadIndex,
        AsynchronousInUse,
        Other,
    };
    SlotCheck CheckAsynchronousSlot(int slotIndex);

    std::atomic<bool> initialised_{false};
    std::shared_ptr<kyv::kernel::Event> stopAsynch_;
    std::shared_ptr<kyv::kernel::Event> killRequest_;
    std::shared_ptr<kyv::kernel::Event> killConfirm_;
    std::shared_ptr<kyv::kernel::Event> aofComplete_;
    std::shared_ptr<kyv::kernel::Event> asynchFinished_;
    std::shared_ptr<kyv::kernel::Event> emergencyStop_;
    std::array<std::unique_ptr<CInterfaceImplBase>, kInterfaceCount> interfaces_;
    std::unique_ptr<CTransmitQueue> eventPump_;
    std::shared_ptr<kyv::kernel::Mutex> requestMutex_;
    std::unique_ptr<CSystemState> systemState_;
    // A request body may start the watcher while the control object is
    // being taken down; the watcher goes under this lock.
    std::mutex watcherMutex_;
    std::unique_ptr<CMachineWatcher> watcher_;
    // Bus calls and the system state post to and pause the workers while the
    // control object may be taking them down: the pool is read under the
    // shared lock and taken out under the exclusive one.
    mutable std::shared_mutex poolMutex_;
    std::unique_ptr<CThreadPool> threadPool_;
    // Guarded by the request mutex.
    std::vector<Slot> slots_;
    bool exclusiveRunning_ = false;
    bool singleRunning_ = false;
    int boardChangesRunning_ = 0;
    std::atomic<bool> asynchRunning_{false};
    int slotsInUse_ = 0;
    std::atomic<int> aofAnswer_{kInitialAofAnswer};
};

// The engine's one control object, or null.
CControl* TheControl();
