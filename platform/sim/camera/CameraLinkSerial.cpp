/*
 * Gives callers of the Camera Link serial functions the in-process simulated camera instead of a
 * real port. LoadSerialLibrary hands out four function pointers; init supplies the reference that
 * read and write then check, write passes the caller's bytes to the camera, and read collects the
 * answer the camera queued during that write. These functions keep no state of their own: frames
 * and pending replies live in the SimulatedCamera singleton.
 */
#include "platform/vendor/camlink/CameraLinkSerial.h"

#include "platform/sim/camera/SimulatedCamera.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace kyv::camlink
{

namespace
{

// The one port of the simulated camera; its reference is this object's address.
int portReference = 0;

bool IsPort(void* serialRef)
{
    return serialRef == &portReference;
}

int SimSerialInit(unsigned long serialIndex, void** serialRef)
{
    if (!serialRef)
        return kSerialInvalidReference;
    if (serialIndex != 0)
        return kSerialInvalidIndex;
    *serialRef = &portReference;
    return kSerialOk;
}

int SimSerialRead(void* serialRef, char* buffer, unsigned long* bufferSize,
                  unsigned long /*timeoutMs*/)
{
    if (!IsPort(serialRef) || !buffer || !bufferSize)
        return kSerialInvalidReference;
    // Nothing more can arrive while the caller waits: an empty answer is a
    // time-out at once.
    const std::vector<std::uint8_t> reply = sim::SimulatedCamera::Instance().TakeReply(*bufferSize);
    // TakeReply returns at most the capacity passed in *bufferSize, so the copy stays inside the
    // caller's buffer. Afterwards *bufferSize holds the count read, 0 on a time-out.
    if (!reply.empty())
        std::memcpy(buffer, reply.data(), reply.size());
    *bufferSize = reply.size();
    return reply.empty() ? kSerialTimeout : kSerialOk;
}

int SimSerialWrite(void* serialRef, char* buffer, unsigned long* bufferSize,
                   unsigned long /*timeoutMs*/)
{
    if (!IsPort(serialRef) || !buffer || !bufferSize)
        return kSerialInvalidReference;
    sim::SimulatedCamera::Instance().Receive(reinterpret_cast<const std::uint8_t*>(buffer),
                                             *bufferSize);
    return kSerialOk;
}

void SimSerialClose(void*) {}

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y)
                      {
                          return std::tolower(static_cast<unsigned char>(x)) ==
                                 std::tolower(static_cast<unsigned char>(y));
                      });
}

} // namespace

std::optional<SerialLibrary> LoadSerialLibrary(std::string_view name)
{
    // Presence is asked at each load, so changing the knob affects the next load but not function
    // pointers already handed out.
    if (!SameName(name, "clseremc") || !sim::SimulatedCamera::Instance().LibraryPresent())
        return std::nullopt;
    return SerialLibrary{&SimSerialInit, &SimSerialRead, &SimSerialWrite, &SimSerialClose};
}

} // namespace kyv::camlink
