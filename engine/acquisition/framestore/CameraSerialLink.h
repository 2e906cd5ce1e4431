#pragma once
// The serial channel of the camera's Camera Link cable, over the camera
// serial library "clseremc" loaded at run time. The frame store sends every
// camera setting through SendCommand and takes the camera's one-byte
// acknowledge.

#include "platform/vendor/camlink/CameraLinkSerial.h"

#include <cstdint>
#include <optional>
#include <vector>

class CameraSerialLink
{
public:
    static constexpr int kBufferSize = 255;
    static constexpr std::uint8_t kAcknowledge = 0x06;

    CameraSerialLink();
    // Closes the port when the library is loaded.
    ~CameraSerialLink();
    CameraSerialLink(const CameraSerialLink&) = delete;
    CameraSerialLink& operator=(const CameraSerialLink&) = delete;

    // Loads the library and opens port 0; false when the library is missing
    // or the port does not open.
    bool Open();
    // The length the library reports as written.
    int Write(const std::uint8_t* buffer, unsigned long length);
    // Reads up to `length` bytes; `length` becomes and the result is the
    // number read.
    int Read(std::uint8_t* buffer, unsigned long& length);
    // The reply buffer with its first byte cleared; the port is not read.
    std::uint8_t* ReadReply(int command, int length);

    // Builds the command's frame for the camera type, sends it, prints it on
    // the operator console, waits 25 ms (type 1) or 1 ms (type 2) and reads
    // one byte: 1 when it is the acknowledge, else 0. A command the model
    // does not take is not sent (0).
    int SendCommand(int cameraType, int command, int value);

    bool IsOpen() const { return m_serialRef != nullptr; }

private:
    std::optional<kyv::camlink::SerialLibrary> m_library;
    void* m_serialRef = nullptr;
    std::vector<std::uint8_t> m_replyBuffer;
    std::vector<std::uint8_t> m_sendBuffer;
};
