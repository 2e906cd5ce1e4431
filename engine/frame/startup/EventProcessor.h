#pragma once
// The host event processor: runs the actions configured for engine events
// (the results subsystem's event actions implement it). The frame passes it
// the start-up and shut-down events.

class CEventProcessor
{
public:
    static constexpr int kStartUp = 128;
    static constexpr int kShutDown = 256;

    virtual ~CEventProcessor() = default;
    virtual void ProcessEvent(int code) = 0;
};
