/*
 * Takes event records off the queue and turns them into calls on the engine object's FireEv
 * methods. The parameterless Pump wraps Pop and hands it to the other Pump, which loops and passes
 * each record to Fire. Fire chooses the method by the record's kind and, where the base values are
 * not enough, first casts to the record class that carries the rest.
 */
#include "engine/comobject/EventPump.h"

#include "engine/comobject/ComKT4.h"

namespace
{

template <class Record> const Record* As(const EventRecord& record)
{
    // The pointer form of dynamic_cast gives null on a mismatch, so a record whose kind and class
    // disagree makes Fire return false.
    return dynamic_cast<const Record*>(&record);
}

} // namespace

void CEventPump::Pump()
{
    Pump([this] { return Pop(); });
}

void CEventPump::Pump(const PopRecord& pop)
{
    // Checked before the first pop, so without an engine object the records stay where they are.
    if (!object_)
        return;
    // The result of Fire is ignored: a record that fires nothing does not stop the ones behind it.
    while (auto record = pop())
        Fire(*record);
}

bool CEventPump::Fire(const EventRecord& r)
{
    if (!object_)
        return false;
    CComKT4& o = *object_;
    switch (r.kind)
    {
    case kEventStateChange:
        return o.FireEvStateChange(r.value1, r.value2);
    case kEventAsynchRequest:
        return o.FireEvAsynchRequest(r.value1, r.value2);
    case kEventProgress:
        return o.FireEvProgress(r.value1, r.value2, r.value3);
    case kEventRandRProgress:
        if (const auto* p = As<RandRProgressRecord>(r))
            return o.FireEvRandRProgress(p->eventType, p->value1, p->value2, p->xStdDev, p->yStdDev,
                                         p->aStdDev, p->viewsPerSecond, p->time);
        return false;
    case kEventComponentFail:
        if (const auto* p = As<ComponentFailRecord>(r))
            return o.FireEvComponentFail(p->value1, p->location, p->partNumber);
        return false;
    case kEventSystemError:
        return o.FireEvSystemError(r.value1);
    case kEventDigitalIOChange:
        return o.FireEvDigitalIOChange(r.value1, r.value2, r.value3);
    case kEventKill:
        return o.FireEvKill();
    case kEventGeneralMessage:
        if (const auto* p = As<MessageRecord>(r))
            return o.FireEvGeneralMessage(p->value1, p->value2, p->asynchronous, p->value3,
                                          p->messageString, p->iconResourceId, p->information);
        return false;
    case kEventPlcEvent:
        return o.FireEvPlcEvent(r.value1, r.value2);
    case kEventPlcMaintanence:
        return o.FireEvPlcMaintanence(r.value1);
    case kEventRefPlaneSelected:
        return o.FireEvRefPlaneSelected(r.value1);
    case kEventResultsSummary:
        if (const auto* p = As<ResultsSummaryRecord>(r))
        {
            const auto values = p->EventValues();
            // The loop reads indexes 0 to 12, so EventValues must supply at least 13 values.
            int array[13];
            for (int i = 0; i < 13; ++i)
                array[i] = values[static_cast<std::size_t>(i)];
            return o.FireEvResultsSummary(array);
        }
        return false;
    case kEventCycleTime:
        if (const auto* p = As<CycleTimeRecord>(r))
            return o.FireEvCycleTime(p->cycleTime, p->rail, p->inspectionTime);
        return false;
    case kEventBoardReady:
        if (const auto* p = As<BoardReadyRecord>(r))
            return o.FireEvBoardReadyForInsecption(p->boardReady);
        return false;
    case kEventInspectAll:
        return o.FireEvInspectAll(r.value1);
    case kEventGeneralEvent:
        if (const auto* p = As<MessageRecord>(r))
            return o.FireEvGeneralEvent(p->information);
        return false;
    default:
        return false;
    }
}

// Fires directly rather than through a record, so records still queued do not hold it back.
void CEventPump::OnKill()
{
    if (object_)
        object_->FireEvKill();
}
