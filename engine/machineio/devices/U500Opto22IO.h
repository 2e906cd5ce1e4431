#pragma once
// The OPTO22 lines through the digital I/O ports of the U500 motion board:
// offsets 0, 2 and 4 are the board's ports 0, 1 and 2; only port 0 is read.

#include "engine/machineio/devices/BaseDigitalIO.h"

#include <mutex>

class CU500Opto22IO final : public CBaseDigitalIO
{
public:
    bool Initialise(std::string& text) override;
    bool Close() override;
    bool Write(int portOffset, int value) override;
    int Read(int portOffset) override;

private:
    std::mutex mutex_; // one transfer at a time
    bool open_ = false;
};
