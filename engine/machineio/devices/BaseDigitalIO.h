#pragma once
// CBaseDigitalIO: the digital I/O port device of the OPTO22 modules that the
// global information object holds (the U500 board or the WinRT driver
// device). Port offsets 0-7: data registers at even offsets, control
// registers at odd ones.
//
// A read notices the engine's kill request: the older code's shutdown and
// the kill confirmation run (once per device), then the read throws
// CControl::WaitOutcome::Killed, which the reading thread's top catches so
// the thread ends by unwinding. The kill request is looked up at each read,
// so a device made before the request event exists still notices it.

#include <atomic>
#include <string>

class CBaseDigitalIO
{
public:
    virtual ~CBaseDigitalIO() = default;
    // Opens the device; false with the reason in `text`.
    virtual bool Initialise(std::string& text) = 0;
    virtual bool Close() = 0;
    // Writes one byte; true on success.
    virtual bool Write(int portOffset, int value) = 0;
    // The byte read (0-255), 255 when the device is not open.
    virtual int Read(int portOffset) = 0;

protected:
    // Returns when no kill is requested; otherwise shuts the older code
    // down, confirms the kill and throws CControl::WaitOutcome::Killed.
    void CheckKillRequest();

private:
    std::atomic<bool> killConfirmed_{false};
};
