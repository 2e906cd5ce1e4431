/*
 * Maps a port number to a device path through one registry string value per port, falling back to
 * the on-board device name. Paths are checked when they are read, not when they are stored, so a
 * value put into the registry by other means passes the same checks.
 */
#include "platform/serial/PortNames.h"

#include "platform/registry/Registry.h"

#include <algorithm>

namespace kyv::serial
{

namespace
{

bool HasParentStep(std::string_view path)
{
    std::size_t start = 0;
    // A part is compared whole, so "/dev/../x" is caught but "/dev/a..b" is not. After the last
    // part `start` becomes size + 1, which ends the loop.
    while (start <= path.size())
    {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

std::string PortValueName(int portNumber)
{
    return "COM" + std::to_string(portNumber);
}

std::string DevicePathForPort(int portNumber)
{
    if (portNumber < 1)
        return {};
    // Ports count from 1 and the on-board devices from 0: port 1 falls back to "/dev/ttyS0".
    const std::string fallback = "/dev/ttyS" + std::to_string(portNumber - 1);
    std::string path = registry::ReadString(registry::Hive::LocalMachine, kPortNamesKey,
                                            PortValueName(portNumber), fallback);
    if (path.empty() || path.front() != '/' || HasParentStep(path))
        return {};
    return path;
}

bool SetDevicePathForPort(int portNumber, std::string_view devicePath)
{
    if (portNumber < 1)
        return false;
    if (registry::CreateKey(registry::Hive::LocalMachine, kPortNamesKey) != registry::kSuccess)
        return false;
    return registry::SetValue(registry::Hive::LocalMachine, kPortNamesKey,
                              registry::RegistryValue::FromString(
                                  PortValueName(portNumber), devicePath)) == registry::kSuccess;
}

} // namespace kyv::serial
