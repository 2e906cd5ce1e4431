#pragma once
// CBasePLC: the conveyor-width PLC on its own serial line, held by the
// global information object.

#include <string>

class CBasePLC
{
public:
    virtual ~CBasePLC() = default;
    // True when the port is open and the PLC answered.
    virtual bool Initialise(int port, int baudRate, int parity, int byteSize, int stopBits,
                            const std::string& initString) = 0;
    virtual bool InitialiseLogging(const std::string& logFile) = 0;
    virtual bool ReleaseLogging() = 0;
    // 0 on success, 1-8 the PLC's failure codes.
    virtual int SetConveyorWidth(int widthMicrons) = 0;
};
