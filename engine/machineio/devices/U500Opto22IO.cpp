/*
 * Moves digital I/O bytes through the U500 board's driver calls. Write and Read share the open
 * flag and the mutex; until Initialise has succeeded, Write gives false and Read gives 255.
 */
#include "engine/machineio/devices/U500Opto22IO.h"

#include "engine/machineio/legacy/u500/U500Driver.h"

namespace
{

constexpr int kNotRead = 255;

} // namespace

bool CU500Opto22IO::Initialise(std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (open_)
    {
        text = "Device Already Open";
        return false;
    }
    if (u500_io_configure() == 0)
    {
        open_ = true;
        return true;
    }
    text = "Could Not Open Device\t- U500PCI Opto22";
    open_ = false;
    return false;
}

bool CU500Opto22IO::Close()
{
    return true;
}

bool CU500Opto22IO::Write(int portOffset, int value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_)
        return false;
    // Other offsets count as written although nothing is sent; offset 4 goes to port 4 / 2 = 2.
    if (portOffset != 0 && portOffset != 2 && portOffset != 4)
        return true;
    return u500_io_write(portOffset / 2, value) == 0;
}

int CU500Opto22IO::Read(int portOffset)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_)
            return kNotRead;
    }
    // The mutex is free during this call and is taken again for the transfer itself.
    CheckKillRequest();
    if (portOffset != 0)
        return kNotRead;
    std::lock_guard<std::mutex> lock(mutex_);
    unsigned char byte = kNotRead;
    u500_io_read(&byte);
    return byte;
}
