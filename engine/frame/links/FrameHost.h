#pragma once
// What the engine frame needs of the engine object that starts it (the COM
// layer's CComKT4): the event pump that fires the engine's events on it, and
// the operator message list that its clients show.

#include <cstdint>
#include <memory>

class CTransmitQueue;
class MessageListSink;

class FrameHost
{
public:
    virtual ~FrameHost() = default;
    // A new event pump for this engine object (not started).
    virtual std::unique_ptr<CTransmitQueue> MakeEventPump() = 0;
    // Where the operator message list's lines go; `window` is the GUI's list
    // box handle, which has no meaning across processes.
    virtual std::shared_ptr<MessageListSink> MakeMessageListSink(std::int32_t window) = 0;
};
