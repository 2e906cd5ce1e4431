#include "platform/bus/BulkArrays.h"

#include <cerrno>
#include <cstring>

// The two sd-bus calls that move a fixed-size array whole (libsystemd).
extern "C"
{
    struct sd_bus_message;
    int sd_bus_message_read_array(sd_bus_message* m, char type, const void** ptr,
                                  std::size_t* size);
    int sd_bus_message_append_array(sd_bus_message* m, char type, const void* ptr,
                                    std::size_t size);
}

namespace kyv::bus::bulk
{

namespace
{

// The sd-bus message under an sdbus-c++ message. The member is protected;
// a pointer to it taken through a derived class may be used on any message.
struct MessageAccess : sdbus::Message
{
    static sd_bus_message* Raw(sdbus::Message& message)
    {
        return static_cast<sd_bus_message*>(message.*(&MessageAccess::msg_));
    }
};

template <class T> bool ReadBlock(sdbus::Message& message, char letter, std::vector<T>& values)
{
    const void* data = nullptr;
    std::size_t bytes = 0;
    if (sd_bus_message_read_array(MessageAccess::Raw(message), letter, &data, &bytes) < 0 ||
        bytes % sizeof(T) != 0)
        return false;
    // sd-bus keeps an array aligned to its element type.
    const T* first = static_cast<const T*>(data);
    values.assign(first, first + bytes / sizeof(T));
    return true;
}

template <class T> void AppendBlock(sdbus::Message& message, char letter, std::span<const T> values)
{
    const int result = sd_bus_message_append_array(MessageAccess::Raw(message), letter,
                                                   values.data(), values.size_bytes());
    if (result < 0)
        throw sdbus::Error("org.freedesktop.DBus.Error.Failed",
                           std::string("cannot append an array: ") + std::strerror(-result));
}

} // namespace

bool ReadArray(sdbus::Message& message, std::vector<std::int16_t>& values)
{
    return ReadBlock(message, 'n', values);
}

bool ReadArray(sdbus::Message& message, std::vector<std::int32_t>& values)
{
    return ReadBlock(message, 'i', values);
}

bool ReadArray(sdbus::Message& message, std::vector<double>& values)
{
    return ReadBlock(message, 'd', values);
}

bool ReadArray(sdbus::Message& message, std::vector<std::uint8_t>& values)
{
    return ReadBlock(message, 'y', values);
}

bool ReadBoolArray(sdbus::Message& message, std::vector<std::int16_t>& values)
{
    // sd-bus checks every boolean it reads, so they come one by one.
    values.clear();
    message.enterContainer("b");
    if (!message)
        return false;
    for (;;)
    {
        bool flag = false;
        message >> flag;
        if (!message)
            break;
        values.push_back(flag ? -1 : 0);
    }
    message.clearFlags();
    message.exitContainer();
    return true;
}

void AppendArray(sdbus::Message& message, std::span<const std::int16_t> values)
{
    AppendBlock(message, 'n', values);
}

void AppendArray(sdbus::Message& message, std::span<const std::int32_t> values)
{
    AppendBlock(message, 'i', values);
}

void AppendArray(sdbus::Message& message, std::span<const double> values)
{
    AppendBlock(message, 'd', values);
}

void AppendArray(sdbus::Message& message, std::span<const std::uint8_t> values)
{
    AppendBlock(message, 'y', values);
}

void AppendBoolArray(sdbus::Message& message, std::span<const std::int16_t> values)
{
    // sd-bus appends no boolean array as a block.
    message.openContainer("b");
    for (const std::int16_t value : values)
        message << (value != 0);
    message.closeContainer();
}

} // namespace kyv::bus::bulk
