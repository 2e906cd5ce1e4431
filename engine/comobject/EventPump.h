#pragma once
// The event pump: the engine's event queue whose transmit thread turns each
// queued event record into the IEventSet event of its kind, fired on the
// engine object's sinks. Only the transmit thread pumps, so every sink
// receives the events in queue order.

#include "engine/frame/control/EventRecord.h"
#include "engine/frame/control/TransmitQueue.h"

#include <functional>
#include <memory>

class CComKT4;

class CEventPump final : public CTransmitQueue
{
public:
    // Hands out the oldest queued record, or null when none is left.
    using PopRecord = std::function<std::unique_ptr<EventRecord>()>;

    explicit CEventPump(CComKT4* object) : object_(object) {}
    ~CEventPump() override { StopTransmitThread(); }

    // Fires every record of the queue (transmit thread).
    void Pump() override;

    // Fires every record pop hands out, oldest first, until it hands out
    // null; each record is deleted after firing. Nothing happens without an
    // engine object.
    void Pump(const PopRecord& pop);

    // Fires one record; a record of an unknown kind fires nothing (false).
    bool Fire(const EventRecord& record);

    // Fires EvKill on every sink.
    void OnKill() override;

private:
    CComKT4* object_;
};
