/*
 * Sends camera commands over a Camera Link serial port and checks the one-byte answer. Open has to
 * succeed first: until it sets the port reference, Write and Read touch no port and report 0
 * bytes. SendCommand blocks its caller through build, write, wait and read, and shares the reply
 * buffer with ReadReply.
 */
#include "engine/acquisition/framestore/CameraSerialLink.h"

#include "engine/acquisition/framestore/CameraCommandFrame.h"
#include "engine/frame/log/Console.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstring>

CameraSerialLink::CameraSerialLink() : m_replyBuffer(kBufferSize, 0), m_sendBuffer(kBufferSize, 0)
{
}

CameraSerialLink::~CameraSerialLink()
{
    if (m_library && m_serialRef)
        m_library->clSerialClose(m_serialRef);
}

bool CameraSerialLink::Open()
{
    m_library = kyv::camlink::LoadSerialLibrary("clseremc");
    if (!m_library)
        return false;
    void* reference = nullptr;
    if (m_library->clSerialInit(0, &reference) != kyv::camlink::kSerialOk)
        return false;
    // Set only once the port has opened, because the null checks in Write, Read and the destructor
    // take it as the sign of an open port.
    m_serialRef = reference;
    return true;
}

int CameraSerialLink::Write(const std::uint8_t* buffer, unsigned long length)
{
    if (!m_serialRef)
        return 0;
    // Input beyond the send buffer is cut: 300 bytes would go out as the first 255.
    length = std::min<unsigned long>(length, kBufferSize);
    std::memcpy(m_sendBuffer.data(), buffer, length);
    m_library->clSerialWrite(m_serialRef, reinterpret_cast<char*>(m_sendBuffer.data()), &length,
                             1000);
    return static_cast<int>(length);
}

int CameraSerialLink::Read(std::uint8_t* buffer, unsigned long& length)
{
    if (!m_serialRef)
    {
        length = 0;
        return 0;
    }
    m_library->clSerialRead(m_serialRef, reinterpret_cast<char*>(buffer), &length, 500);
    return static_cast<int>(length);
}

std::uint8_t* CameraSerialLink::ReadReply(int, int)
{
    m_replyBuffer[0] = 0;
    return m_replyBuffer.data();
}

int CameraSerialLink::SendCommand(int cameraType, int command, int value)
{
    const std::vector<std::uint8_t> frame = BuildCameraCommandFrame(cameraType, command, value);
    if (frame.empty())
        return 0;
    Write(frame.data(), frame.size());
    ConsolePrintf("Camera Command %x, %x", command, value);
    kyv::timing::SleepFor(std::chrono::milliseconds(cameraType == CameraTypeA501k ? 25 : 1));
    // Cleared so that an acknowledge left by the previous command cannot be taken for this one's.
    m_replyBuffer[0] = 0;
    unsigned long length = 1;
    const int read = Read(m_replyBuffer.data(), length);
    return read == 1 && m_replyBuffer[0] == kAcknowledge ? 1 : 0;
}
