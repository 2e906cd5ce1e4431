#pragma once
// The event pump: turns each queued event record into the IEventSet event of
// its kind, fired on the engine object's sinks. Only the transmit thread runs
// it, so every sink receives the events in queue order.

#include "engine/frame/EventRecord.h"

#include <functional>
#include <memory>

class CComKT4;

class CEventPump
{
public:
    // Hands out the oldest queued record, or null when none is left.
    using PopRecord = std::function<std::unique_ptr<EventRecord>()>;

    explicit CEventPump(CComKT4* object) : object_(object) {}

    // Fires every record pop hands out, oldest first, until it hands out
    // null; each record is deleted after firing. Nothing happens without an
    // engine object.
    void Pump(const PopRecord& pop);

    // Fires one record; a record of an unknown kind fires nothing (false).
    bool Fire(const EventRecord& record);

    // Fires EvKill on every sink.
    void OnKill();

private:
    CComKT4* object_;
};
