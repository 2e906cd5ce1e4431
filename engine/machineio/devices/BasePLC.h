#pragma once
// CBasePLC: the conveyor-width PLC on its own serial line, held by the
// global information object.

#include <string>

class CBasePLC
{
public:
    virtual ~CBasePLC() = default;
    // True when the port is open and the initialisation string was sent.
    virtual bool Initialise(int port, int baudRate, int parity, int byteSize, int stopBits,
                            const std::string& initString) = 0;
    virtual bool InitialiseLogging(const std::string& logFile) = 0;
    virtual bool ReleaseLogging() = 0;
    // 0 done; 2 no answer in time, 3-8 the PLC's refusals, 7 also a width
    // out of bounds, 9 an unexpected answer or read failures, 10 the kill
    // request.
    virtual int SetConveyorWidth(int widthMicrons) = 0;
};
