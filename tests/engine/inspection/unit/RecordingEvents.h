#pragma once
// An event queue that keeps the general messages posted to it, and the
// engine's message pipe connected to it for the time of a test.

#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/control/TransmitQueue.h"
#include "support/RunTool.h"

#include <string>
#include <vector>

namespace unit_test
{

class RecordingEvents : public CTransmitQueue
{
public:
    struct Message
    {
        int kind;
        int type;
        int category;
        bool asynchronous;
        int displayTime;
        std::string text;
        int icon;
        std::string information;
        bool operator==(const Message&) const = default;
    };

    ~RecordingEvents() override { StopTransmitThread(); }
    bool PostMessage(int kind, int type, int category, bool asynchronous, int displayTime,
                     const std::string& text, int icon, const std::string& information) override
    {
        messages.push_back(
            {kind, type, category, asynchronous, displayTime, text, icon, information});
        return true;
    }
    std::vector<Message> messages;
};

// The engine's pipe, active and posting to `events`, until the end of scope.
class ConnectedPipe
{
public:
    explicit ConnectedPipe(CTransmitQueue& events)
    {
        MakeMessagePipe().Connect(&events, nullptr, nullptr);
        TheMessagePipe()->SetActive(true);
    }
    ~ConnectedPipe() { DeleteMessagePipe(); }
    ConnectedPipe(const ConnectedPipe&) = delete;
    ConnectedPipe& operator=(const ConnectedPipe&) = delete;
};

using kyv::testing::RunTool;

} // namespace unit_test
