#pragma once
// The host event processor: runs the actions configured for engine events
// (the results subsystem's event actions implement it). The frame passes it
// the start-up and shut-down events; the board inspection, the barcode
// reader, action on failure and the bus raise the others.

class CEventProcessor
{
public:
    static constexpr int kStartUp = 128;
    static constexpr int kShutDown = 256;

    virtual ~CEventProcessor() = default;
    // Runs the actions of the event; bit 0 of the answer asks the board
    // inspection to abort.
    virtual int ProcessEvent(int code) = 0;
};
