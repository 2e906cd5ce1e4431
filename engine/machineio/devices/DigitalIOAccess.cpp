/*
 * Maps absolute port addresses to device offsets by subtracting 544, so address 546 is offset 2.
 */
#include "engine/machineio/devices/DigitalIOAccess.h"

#include "engine/frame/startup/GlobalInfo.h"
#include "engine/machineio/devices/BaseDigitalIO.h"

namespace
{

constexpr int kBoardBase = 544;

CBaseDigitalIO* Device()
{
    CGlobalInfo* info = TheGlobalInfo();
    return info != nullptr ? info->GetDigitalIO() : nullptr;
}

} // namespace

int digital_io_read(int address)
{
    CBaseDigitalIO* device = Device();
    if (device == nullptr)
        return -1;
    // The mask keeps the result within 0-255, so it cannot be mistaken for the -1 of a missing
    // device.
    return device->Read(address - kBoardBase) & 0xff;
}

int digital_io_write(int address, int value)
{
    CBaseDigitalIO* device = Device();
    if (device == nullptr)
        return -1;
    return device->Write(address - kBoardBase, value) ? 1 : 0;
}
