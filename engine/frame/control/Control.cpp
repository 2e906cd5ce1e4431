/*
 * Decides which requests may run together, signals them to stop or end, and owns the worker pool,
 * watcher, system state and interface objects. An admitted request holds a slot until it is
 * released, and the counters and flags behind admission change only under the request mutex.
 * Running code learns of stops, kills and operator answers through events. The pool and the
 * watcher have locks of their own and are moved out of their members before they are joined.
 * Shutdown therefore ends the threads first, then the interface objects, and last the pipe, the
 * pump and the system state.
 */
#include "engine/frame/control/Control.h"

#include "engine/frame/control/MachineWatcher.h"
#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/log/Log.h"
#include "platform/kernel/NamedObjects.h"

using kyv::kernel::EventReset;
using kyv::kernel::Timeout;
using kyv::kernel::WaitStatus;

namespace
{

constexpr Timeout kRequestMutexLimit{2000};
constexpr int kWorkerThreads = 2;
constexpr int kWatcherPeriodMs = 200;

std::atomic<CControl*> theControl{nullptr};

// Never returns null: when the named event cannot be created, an unnamed one with the same reset
// mode and state takes its place, which only holders of this pointer can signal.
std::shared_ptr<kyv::kernel::Event> MakeEvent(const char* name, EventReset reset, bool signalled)
{
    auto created = kyv::kernel::CreateEvent(name, reset, signalled);
    if (!created.object)
        return std::make_shared<kyv::kernel::Event>(reset, signalled);
    if (created.alreadyExists)
    {
        // Someone still holds the name: give the event the state it is
        // created with.
        if (signalled)
            created.object->Set();
        else
            created.object->Reset();
    }
    return created.object;
}

// Takes the request mutex for a scope, waiting up to 2000 ms.
class RequestLock
{
public:
    // A null mutex or a timeout leaves the lock untaken without an exception, so callers have to
    // ask Locked(). Only a reference to the pointer is kept, so the pointer passed in must outlive
    // this object.
    explicit RequestLock(const std::shared_ptr<kyv::kernel::Mutex>& mutex)
        : mutex_(mutex), locked_(mutex && mutex->Lock(kRequestMutexLimit))
    {
    }
    ~RequestLock()
    {
        if (locked_)
            mutex_->Unlock();
    }
    RequestLock(const RequestLock&) = delete;
    RequestLock& operator=(const RequestLock&) = delete;
    bool Locked() const { return locked_; }

private:
    const std::shared_ptr<kyv::kernel::Mutex>& mutex_;
    bool locked_;
};

} // namespace

CControl* TheControl()
{
    return theControl.load();
}

CControl::CControl(std::unique_ptr<CTransmitQueue> eventPump, int slotCount)
    : eventPump_(std::move(eventPump))
{
    LogMessage("CControl::CControl", "initial", LOG_LEVEL_INITIAL, LOG_ENTERING, nullptr);
    stopAsynch_ = MakeEvent("EvZqxStopAsynchRequest", EventReset::Auto, false);
    killRequest_ = MakeEvent("EvZqxKillRequest", EventReset::Manual, false);
    killConfirm_ = MakeEvent("EvZqxKillConfirm", EventReset::Manual, false);
    aofComplete_ = MakeEvent("EvZqxAOFComplete", EventReset::Auto, true);
    asynchFinished_ = MakeEvent("EvAsynchRequestHasFinished", EventReset::Manual, true);

    threadPool_ = std::make_unique<CThreadPool>(kWorkerThreads);
    systemState_ = std::make_unique<CSystemState>(this, eventPump_.get());
    emergencyStop_ = kyv::kernel::OpenEvent("EvZqxEmergencyStop");
    // This pointer shares no ownership: it is built on an empty owner and merely points into the
    // system state, so it must not be used after systemState_ is gone.
    if (!emergencyStop_)
        emergencyStop_ = std::shared_ptr<kyv::kernel::Event>(std::shared_ptr<kyv::kernel::Event>(),
                                                             &systemState_->EmergencyStopEvent());
    watcher_ = std::make_unique<CMachineWatcher>(kWatcherPeriodMs, this, systemState_.get());

    auto mutex = kyv::kernel::CreateMutex("MuZqxRequest", false);
    requestMutex_ = mutex.object; // an existing one is shared; null leaves admission refusing

    // A zero or negative count gives no slots, and AdmitRequest then refuses every request.
    slots_.resize(static_cast<std::size_t>(slotCount > 0 ? slotCount : 0));
    MakeMessagePipe().Connect(eventPump_.get(), killRequest_, stopAsynch_);
    // Published near the end, so TheControl() does not hand out this object before its events,
    // pool, watcher and slots exist.
    theControl.store(this);
    LogMessage("CControl::CControl", "initial", LOG_LEVEL_INITIAL, LOG_EXITING, nullptr);
}

CControl::~CControl()
{
    // Does nothing if initialisation never completed, which is why the three steps are repeated
    // after it. Repeating them is harmless because each one leaves its member empty.
    Uninitialise();
    DropWatcher();
    EndWorkers();
    DestroyInterfaces(); // those a failed initialisation left
    // No engine thread runs any more: nobody reaches this object from now on.
    CControl* self = this;
    // Clears the global pointer only if it still names this object, so a control that was
    // published later stays reachable.
    theControl.compare_exchange_strong(self, nullptr);
    // The pipe queues into the pump: it goes first.
    DeleteMessagePipe();
    // The transmit thread ends with the pump; the system state it posts
    // through goes after it.
    eventPump_.reset();
    systemState_.reset();
}

// A repeated call goes through the pool's initialisation again but does not rebuild the
// interfaces. After Uninitialise or EndEngineThreads the pool is gone and this returns false.
bool CControl::Initialise()
{
    LogMessage("CControl::Initialise", "initial", LOG_LEVEL_INITIAL, LOG_ENTERING, nullptr);
    if (!InitialiseWorkers())
    {
        LogMessage("CControl::Initialise", "initial", LOG_LEVEL_INITIAL, LOG_EXITING, "%s",
                   "m_pThreadPool->Initialise() failed");
        return false;
    }
    if (!initialised_.load())
    {
        if (!CreateInterfaces())
        {
            LogMessage("CControl::Initialise", "initial", LOG_LEVEL_INITIAL, LOG_EXITING, "%s",
                       "CreateInterfaces() failed");
            return false;
        }
        // Set only after every interface has initialised; until then GetInterface returns null,
        // also to an interface that asks during its own initialisation.
        initialised_.store(true);
    }
    LogMessage("CControl::Initialise", "initial", LOG_LEVEL_INITIAL, LOG_EXITING, nullptr);
    return true;
}

// Builds all the objects before initialising any. On failure the objects already built stay in
// place, and the destructor releases them.
bool CControl::CreateInterfaces()
{
    for (int i = 0; i < kInterfaceCount; ++i)
    {
        if (InterfaceFactory factory = FindInterfaceFactory(i))
            interfaces_[static_cast<std::size_t>(i)] = factory(this);
    }
    for (int i = 0; i < kInterfaceCount; ++i)
    {
        auto& object = interfaces_[static_cast<std::size_t>(i)];
        const bool expected = static_cast<bool>(FindInterfaceFactory(i));
        // A place without a factory is not built yet and stays empty; a
        // factory that built nothing fails like the object would.
        if (!object && expected)
            return false;
        if (object && !object->Initialise())
            return false;
    }
    return true;
}

void CControl::DestroyInterfaces()
{
    for (auto& object : interfaces_)
    {
        if (!object)
            continue;
        object->Release();
        object.reset();
    }
}

void CControl::Uninitialise()
{
    // The exchange lets just one caller do the teardown and makes GetInterface return null before
    // the objects go.
    if (!initialised_.exchange(false))
        return;
    // Nothing may still run inside an interface object when it goes.
    DropWatcher();
    EndWorkers();
    DestroyInterfaces();
}

bool CControl::InitialiseWorkers()
{
    // Users of the pool share this lock and EndWorkers takes it exclusively, so the pool cannot be
    // moved away in the middle of a call.
    std::shared_lock lock(poolMutex_);
    return threadPool_ && threadPool_->Initialise();
}

void CControl::EndWorkers()
{
    std::unique_ptr<CThreadPool> pool;
    {
        std::unique_lock lock(poolMutex_);
        pool = std::move(threadPool_);
    }
    // Joined outside the lock: a worker that is ending may still ask for
    // the pool, and finds none.
    pool.reset();
}

// The pointer stays owned by the control and is valid only until DestroyInterfaces runs.
CInterfaceImplBase* CControl::GetInterface(int index)
{
    LogMessage("CControl::GetInterface", "initial", LOG_LEVEL_INITIAL, LOG_ENTERING,
               "Interface = %d", index);
    if (!initialised_.load() || index < 0 || index >= kInterfaceCount)
        return nullptr;
    return interfaces_[static_cast<std::size_t>(index)].get();
}

int CControl::AdmitRequest(const RequestDescription& request, int /*timeout*/, int* slotIndex)
{
    if (slotIndex)
        *slotIndex = -1;
    RequestLock lock(requestMutex_);
    if (!lock.Locked())
        return kRefused;

    // An exclusive request needs all slots free and then blocks everything else. A running
    // asynchronous request blocks a second one and any board change; a running board change blocks
    // asynchronous requests but not further board changes. Single requests exclude only each other
    // by kind. For example, with one plain request in a slot, an exclusive one is refused, while a
    // single one can still enter if the state mask allows it and a slot is free.
    const bool refused = slotsInUse_ >= SlotCount() || exclusiveRunning_ ||
                         (asynchRunning_.load() && request.asynchronous) ||
                         (asynchRunning_.load() && request.changesBoard) ||
                         (boardChangesRunning_ > 0 && request.asynchronous) ||
                         (request.kind == kRequestExclusive && slotsInUse_ > 0) ||
                         (request.kind == kRequestSingle && singleRunning_) ||
                         !systemState_->IsStateAllowed(request.stateMask);
    if (refused)
        return kRefused;
    for (int i = 0; i < SlotCount(); ++i)
    {
        Slot& slot = slots_[static_cast<std::size_t>(i)];
        if (slot.inUse)
            continue;
        slot.inUse = true;
        // Kept with the slot because ReleaseRequest reads kind and flags from here to undo exactly
        // what is counted below.
        slot.request = request;
        ++slotsInUse_;
        if (request.kind == kRequestExclusive)
            exclusiveRunning_ = true;
        else if (request.kind == kRequestSingle)
            singleRunning_ = true;
        if (request.changesBoard)
            ++boardChangesRunning_;
        if (request.asynchronous)
        {
            asynchRunning_.store(true);
            asynchFinished_->Reset();
            // A stop the last request ended without taking is not for this one.
            stopAsynch_->Reset();
        }
        if (slotIndex)
            *slotIndex = i;
        return kAdmitted;
    }
    return kRefused;
}

// Returns 0 when released, 1 without the mutex or for a bad index, and 4 for a slot that is not in
// use, so a second release cannot lower the counters again.
int CControl::ReleaseRequest(int slotIndex)
{
    RequestLock lock(requestMutex_);
    if (!lock.Locked() || slotIndex < 0 || slotIndex >= SlotCount())
        return 1;
    Slot& slot = slots_[static_cast<std::size_t>(slotIndex)];
    if (!slot.inUse)
        return 4;
    slot.inUse = false;
    if (slot.request.kind == kRequestExclusive)
        exclusiveRunning_ = false;
    else if (slot.request.kind == kRequestSingle)
        singleRunning_ = false;
    if (slot.request.changesBoard)
        --boardChangesRunning_;
    --slotsInUse_;
    if (slot.request.asynchronous)
    {
        // The flag is cleared before waiters are woken, and the end is posted to the pump last.
        asynchRunning_.store(false);
        asynchFinished_->Set();
        if (eventPump_)
            eventPump_->PostAsynchRequest(slotIndex, 0);
    }
    return 0;
}

// The mutex is held only for the check. WaitForAsynchRequestEnd must not keep it while waiting,
// since ReleaseRequest needs it to signal the end.
CControl::SlotCheck CControl::CheckAsynchronousSlot(int slotIndex)
{
    RequestLock lock(requestMutex_);
    if (!lock.Locked())
        return SlotCheck::NoMutex;
    if (slotIndex < 0 || slotIndex >= SlotCount())
        return SlotCheck::BadIndex;
    const Slot& slot = slots_[static_cast<std::size_t>(slotIndex)];
    return slot.inUse && slot.request.asynchronous ? SlotCheck::AsynchronousInUse
                                                   : SlotCheck::Other;
}

int CControl::StopAsynchRequest(int slotIndex)
{
    RequestLock lock(requestMutex_);
    if (!lock.Locked() || slotIndex < 0 || slotIndex >= SlotCount())
        return 1;
    const Slot& slot = slots_[static_cast<std::size_t>(slotIndex)];
    if (!slot.inUse || !slot.request.asynchronous)
        return 4;
    // The event resets itself, so one stop wakes one wait and is then used up.
    stopAsynch_->Set();
    return 0;
}

int CControl::WaitForAsynchRequestEnd(int slotIndex)
{
    switch (CheckAsynchronousSlot(slotIndex))
    {
    case SlotCheck::NoMutex:
    case SlotCheck::BadIndex:
        return 1;
    case SlotCheck::Other:
        return 4;
    case SlotCheck::AsynchronousInUse:
        break;
    }
    // The event is manual-reset, so a request that ended between the check and this wait still
    // lets the wait return at once.
    return asynchFinished_->Wait(kyv::kernel::kInfinite) == WaitStatus::Signalled ? 0 : 1;
}

bool CControl::IsAsynchRequestRunning() const
{
    return asynchRunning_.load();
}

int CControl::SlotsInUse() const
{
    RequestLock lock(requestMutex_);
    return slotsInUse_;
}

// Returns 0 on timeout, 1 on a failed wait, 2 for a stop and 3 for a kill or when PauseHere
// returns false. With withAnswer the time limit is ignored, and the operator's answer is returned
// as stored.
int CControl::WaitForStopOrKill(bool withAnswer, int milliseconds)
{
    if (!CThreadPool::PauseHere())
        return 3;
    if (withAnswer)
    {
        const auto woken = kyv::kernel::WaitAny(
            {stopAsynch_.get(), killRequest_.get(), aofComplete_.get()}, kyv::kernel::kInfinite);
        if (woken.status != WaitStatus::Signalled)
            return 1;
        return woken.index == 0 ? 2 : woken.index == 1 ? 3 : aofAnswer_.load();
    }
    const auto woken =
        kyv::kernel::WaitAny({stopAsynch_.get(), killRequest_.get()}, Timeout(milliseconds));
    switch (woken.status)
    {
    case WaitStatus::Signalled:
        return woken.index == 0 ? 2 : 3;
    case WaitStatus::TimedOut:
        return 0;
    case WaitStatus::Failed:
        break;
    }
    return 1;
}

int CControl::WaitForKillRequest(int milliseconds)
{
    if (!CThreadPool::PauseHere())
        return 1;
    // Only a timeout counts as "no kill"; a failed wait gives 1 just as a kill does.
    return killRequest_->Wait(Timeout(milliseconds)) == WaitStatus::TimedOut ? 0 : 1;
}

// A set event means work may go on: the call then returns at once, and otherwise it blocks without
// a time limit.
bool CControl::WaitWhileEmergencyStop()
{
    if (emergencyStop_->IsSet())
        return true;
    return emergencyStop_->Wait(kyv::kernel::kInfinite) == WaitStatus::Signalled;
}

bool CControl::SuspendWorkers()
{
    std::shared_lock lock(poolMutex_);
    return threadPool_ && threadPool_->Suspend();
}

bool CControl::ResumeWorkers()
{
    std::shared_lock lock(poolMutex_);
    return threadPool_ && threadPool_->Resume();
}

// Returns false once EndWorkers has taken the pool, and the function will not run then.
bool CControl::PostToWorkers(CThreadPool::WorkerFunction function, void* argument,
                             const RequestContext* context, bool suspendable)
{
    std::shared_lock lock(poolMutex_);
    return threadPool_ && threadPool_->Post(function, argument, context, suspendable);
}

bool CControl::StartMachineWatcher()
{
    std::lock_guard lock(watcherMutex_);
    return watcher_ && watcher_->Start();
}

bool CControl::StartCommandFileWatcher()
{
    std::lock_guard lock(watcherMutex_);
    return watcher_ && watcher_->StartCommandFileOnly();
}

void CControl::DropWatcher()
{
    std::unique_ptr<CMachineWatcher> watcher;
    {
        std::lock_guard lock(watcherMutex_);
        watcher = std::move(watcher_);
    }
    // Its thread is joined outside the lock: it may itself be starting a
    // board request.
    watcher.reset();
}

void CControl::RequestKill()
{
    // The event is manual-reset and is not reset again after construction, so later waits see the
    // kill too.
    killRequest_->Set();
}

void CControl::EndEngineThreads()
{
    // The kill comes first so that threads blocked in one of the waits above wake up and the joins
    // that follow can finish. Interface objects are left for Uninitialise.
    RequestKill();
    DropWatcher();
    EndWorkers();
}

void CControl::SetAofAnswer(int answer)
{
    // Stored before the event is set, so the woken waiter reads this answer and not the previous
    // one.
    aofAnswer_.store(answer);
    aofComplete_->Set();
}

void CControl::AskOperator(int cause)
{
    // Drops an earlier answer, or the signalled state the event is created with, before the new
    // state is announced. Resetting afterwards could wipe out a quick reply and leave the waiter
    // blocked.
    aofComplete_->Reset();
    systemState_->SetState(kStateErrorOnBoard, cause);
}
