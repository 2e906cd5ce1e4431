/*
 * Carries event records from posting threads to one transmit thread through a fixed ring. The Post
 * methods build a record and hand it through PushOrDelete to Push, which stores it under mutex_
 * and then sets transmitEvent_. Run wakes on that event and calls Pump, whose override is expected
 * to take the records out with Pop. Start sets started_, which gates both Push and Pop, so nothing
 * passes through the ring before it. Run also waits for the kill event, which leads to OnKill, and
 * for the thread's stop event, which ends the loop without it.
 */
#include "engine/frame/control/TransmitQueue.h"

#include "platform/kernel/NamedObjects.h"

using kyv::kernel::EventReset;

CTransmitQueue::CTransmitQueue()
{
    // The event is auto-reset and starts unsignalled, so a wake consumes it and Run never has to
    // reset it.
    auto created = kyv::kernel::CreateEvent("EvZqxTransmitEvent", EventReset::Auto, false);
    // An unnamed event takes over when the named one cannot be created, because Push and Run rely
    // on transmitEvent_ being non-null.
    transmitEvent_ =
        created.object ? created.object : std::make_shared<kyv::kernel::Event>(EventReset::Auto);
}

CTransmitQueue::~CTransmitQueue()
{
    // Run uses the events and the ring, so the thread must have ended before the members are
    // destroyed.
    StopTransmitThread();
}

void CTransmitQueue::StopTransmitThread()
{
    thread_.RequestStop();
    thread_.Join();
}

bool CTransmitQueue::Start()
{
    {
        std::lock_guard lock(mutex_);
        if (started_)
            return false;
        // Opened before the thread starts, since Run puts killEvent_ in its wait list. Failure
        // leaves started_ false, so Start can be tried again.
        killEvent_ = kyv::kernel::OpenEvent("EvZqxKillRequest");
        if (!killEvent_)
            return false;
        // Set before the thread runs, because Pop returns null while started_ is false and an
        // early Pump would find nothing.
        started_ = true;
    }
    try
    {
        if (thread_.Start([this](kyv::kernel::ThreadControl& control) { Run(control); }))
            return true;
    }
    catch (const std::system_error&)
    {
    }
    // Reached when the thread did not start, by a false result or a system_error. Taking the flag
    // back makes Push refuse records again and lets a later Start retry.
    std::lock_guard lock(mutex_);
    started_ = false;
    return false;
}

void CTransmitQueue::Pump() {}

void CTransmitQueue::OnKill() {}

void CTransmitQueue::Run(kyv::kernel::ThreadControl& control)
{
    for (;;)
    {
        // woken.index follows the order of this list: 0 is the kill request, 1 a queued record, 2
        // the stop request. The tests below depend on that order.
        const auto woken = kyv::kernel::WaitAny(
            {killEvent_.get(), transmitEvent_.get(), &control.StopEvent()}, kyv::kernel::kInfinite);
        if (woken.status != kyv::kernel::WaitStatus::Signalled)
            return; // only a broken wait list fails; nothing to wait for
        if (woken.index == 0)
        {
            OnKill();
            return;
        }
        if (woken.index == 2)
            return;
        // Several Push calls can set the event before this thread waits again and then cause a
        // single wake, so Pump has to drain the queue rather than take one record.
        Pump();
    }
}

bool CTransmitQueue::Push(std::unique_ptr<EventRecord>& record)
{
    if (!record)
        return false;
    {
        std::lock_guard lock(mutex_);
        if (!started_)
            return false;
        // With 4995 records queued an unimportant record is refused while an important one still
        // fits; at 5000 both are refused.
        const int limit = record->important ? kCapacity : kUnimportantLimit;
        if (count_ >= limit)
            return false;
        // In an empty ring head_ and tail_ name the same free slot, so the first record goes there
        // without moving tail_. From 0/0, two pushes fill slots 0 and 1 and leave tail_ at 1.
        if (count_ != 0)
            tail_ = (tail_ + 1) % kCapacity;
        ring_[static_cast<std::size_t>(tail_)] = std::move(record);
        ++count_;
    }
    // Set once the record is stored and the lock released, so the woken thread finds the record
    // and need not wait for this one to leave the mutex.
    transmitEvent_->Set();
    return true;
}

bool CTransmitQueue::PushOrDelete(std::unique_ptr<EventRecord> record)
{
    // Push empties the pointer only on success; after a refusal the parameter still owns the
    // record and deletes it on return.
    return Push(record);
}

std::unique_ptr<EventRecord> CTransmitQueue::Pop()
{
    std::lock_guard lock(mutex_);
    if (!started_ || count_ == 0)
        return nullptr;
    auto record = std::move(ring_[static_cast<std::size_t>(head_)]);
    --count_;
    // Taking the last record leaves head_ where it is, equal to tail_, as Push expects of an empty
    // ring. After slots 0 and 1 are popped both indexes are 1, and the next record goes into slot
    // 1.
    if (count_ != 0)
        head_ = (head_ + 1) % kCapacity;
    return record;
}

int CTransmitQueue::Count() const
{
    std::lock_guard lock(mutex_);
    return count_;
}

bool CTransmitQueue::Started() const
{
    std::lock_guard lock(mutex_);
    return started_;
}

bool CTransmitQueue::PostBoardReady(bool boardReady)
{
    auto record = std::make_unique<BoardReadyRecord>();
    record->boardReady = boardReady;
    return PushOrDelete(std::move(record));
}

bool CTransmitQueue::PostCycleTime(int cycleTime, bool rail, int inspectionTime)
{
    auto record = std::make_unique<CycleTimeRecord>();
    record->cycleTime = cycleTime;
    record->rail = rail;
    record->inspectionTime = inspectionTime;
    return PushOrDelete(std::move(record));
}

bool CTransmitQueue::PostResultsSummary(int passed, int failed, int minVolume, int maxVolume,
                                        int minArea, int maxArea, int minHeight, int maxHeight,
                                        int minX, int maxX, int minY, int maxY, int bridgeCount)
{
    auto record = std::make_unique<ResultsSummaryRecord>();
    record->passed = passed;
    record->failed = failed;
    record->minVolume = minVolume;
    record->maxVolume = maxVolume;
    record->minArea = minArea;
    record->maxArea = maxArea;
    record->minHeight = minHeight;
    record->maxHeight = maxHeight;
    record->minX = minX;
    record->maxX = maxX;
    record->minY = minY;
    record->maxY = maxY;
    record->bridge = bridgeCount;
    return PushOrDelete(std::move(record));
}

bool CTransmitQueue::PostMessage(int kind, int type, int category, bool asynchronous,
                                 int displayTime, const std::string& messageString,
                                 int iconResourceId, const std::string& information)
{
    auto record = std::make_unique<MessageRecord>(kind);
    record->information = information;
    // For a general event the arguments other than information are ignored, and those fields keep
    // what the record's constructor gave them.
    if (kind != kEventGeneralEvent)
    {
        record->value1 = type;
        record->value2 = category;
        record->value3 = displayTime;
        record->asynchronous = asynchronous;
        record->messageString = messageString;
        record->iconResourceId = iconResourceId;
    }
    return PushOrDelete(std::move(record));
}

bool CTransmitQueue::PostSystemError(int error)
{
    return PushOrDelete(std::make_unique<EventRecord>(kEventSystemError, true, error));
}

bool CTransmitQueue::PostComponentFail(int error, const std::string& location,
                                       const std::string& partNumber)
{
    auto record = std::make_unique<ComponentFailRecord>();
    record->value1 = error;
    record->location = location;
    record->partNumber = partNumber;
    return PushOrDelete(std::move(record));
}

bool CTransmitQueue::PostRandRProgress(int current, int total, double xStdDev, double yStdDev,
                                       double aStdDev, double viewsPerSecond, int time,
                                       int eventType)
{
    auto record = std::make_unique<RandRProgressRecord>();
    record->value1 = current;
    record->value2 = total;
    record->xStdDev = xStdDev;
    record->yStdDev = yStdDev;
    record->aStdDev = aStdDev;
    record->viewsPerSecond = viewsPerSecond;
    record->time = time;
    record->eventType = eventType;
    return PushOrDelete(std::move(record));
}

bool CTransmitQueue::PostProgress(int current, int total, int progressBar)
{
    // The false marks the record as unimportant, so it is subject to kUnimportantLimit.
    return PushOrDelete(
        std::make_unique<EventRecord>(kEventProgress, false, current, total, progressBar));
}

bool CTransmitQueue::PostAsynchRequest(int requestId, int cause)
{
    return PushOrDelete(std::make_unique<EventRecord>(kEventAsynchRequest, true, requestId, cause));
}

bool CTransmitQueue::PostStateChange(int state, int cause)
{
    return PushOrDelete(std::make_unique<EventRecord>(kEventStateChange, true, state, cause));
}

bool CTransmitQueue::PostEvent(int kind, int value1, int value2, int value3)
{
    return PushOrDelete(std::make_unique<EventRecord>(kind, true, value1, value2, value3));
}
