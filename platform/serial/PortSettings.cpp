/*
 * Translates numeric line settings into termios flags and words the differences between two
 * termios states. ApplySettings first looks up every setting through the small helpers, then lays
 * the results over a raw line, so a refusal comes before the first change. It works on the
 * caller's structure only: reading it from the device and writing it back is the caller's part.
 * DescribeDifferences compares the fields that ApplySettings sets, which lets a caller check what
 * a device accepted.
 */
#include "platform/serial/PortSettings.h"

#include <array>
#include <utility>

namespace kyv::serial
{

namespace
{

// Keep the rates in rising order, since SupportedBaudRates hands them out in the order of this
// table. The array size must grow with a new row.
constexpr std::array<std::pair<int, speed_t>, 12> kBaudRates{{
    {110, B110},
    {300, B300},
    {600, B600},
    {1200, B1200},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
    {230400, B230400},
}};

// Copies the rates out at compile time, so the two lists cannot drift apart. The array lives as
// long as the program, so the pointer from SupportedBaudRates stays valid and must not be freed.
constexpr std::array<int, kBaudRates.size()> kBaudValues = []
{
    std::array<int, kBaudRates.size()> values{};
    for (std::size_t i = 0; i < kBaudRates.size(); ++i)
        values[i] = kBaudRates[i].first;
    return values;
}();

bool SpeedFor(int baudRate, speed_t& speed)
{
    for (const auto& [rate, code] : kBaudRates)
        if (rate == baudRate)
        {
            speed = code;
            return true;
        }
    return false;
}

bool SizeFor(int byteSize, tcflag_t& size)
{
    switch (byteSize)
    {
    case 5:
        size = CS5;
        return true;
    case 6:
        size = CS6;
        return true;
    case 7:
        size = CS7;
        return true;
    case 8:
        size = CS8;
        return true;
    default:
        return false;
    }
}

// PARENB turns parity on and PARODD picks odd over even. With CMSPAR added, the same PARODD bit
// picks mark over space instead.
bool ParityFor(int parity, tcflag_t& flags)
{
    switch (parity)
    {
    case 0:
        flags = 0;
        return true;
    case 1:
        flags = PARENB | PARODD;
        return true;
    case 2:
        flags = PARENB;
        return true;
    case 3: // mark: the parity bit always 1
        flags = PARENB | CMSPAR | PARODD;
        return true;
    case 4: // space: the parity bit always 0
        flags = PARENB | CMSPAR;
        return true;
    default:
        return false;
    }
}

} // namespace

void MakeRawLine(termios& attributes)
{
    attributes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                                 ICRNL | IXON | IXOFF | IXANY | INPCK);
    attributes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    attributes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    attributes.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    attributes.c_cflag |= CLOCAL | CREAD;
    // With both at zero, read() does not wait for data. The waiting is done beforehand by
    // SerialPort, which can also watch a stop object and a time limit.
    attributes.c_cc[VMIN] = 0;
    attributes.c_cc[VTIME] = 0;
}

const int* SupportedBaudRates(int* count)
{
    if (count)
        *count = static_cast<int>(kBaudValues.size());
    return kBaudValues.data();
}

bool ApplySettings(const PortSettings& settings, termios& attributes, std::string& error,
                   std::string& note)
{
    error.clear();
    note.clear();
    speed_t speed{};
    tcflag_t size{};
    tcflag_t parity{};
    // The four checks run before `attributes` is touched, so a refused value leaves it as the
    // caller passed it.
    if (!SpeedFor(settings.baudRate, speed))
    {
        error = "baud rate " + std::to_string(settings.baudRate) + " is not supported";
        return false;
    }
    if (!SizeFor(settings.byteSize, size))
    {
        error = "byte size " + std::to_string(settings.byteSize) + " is not 5 to 8";
        return false;
    }
    if (!ParityFor(settings.parity, parity))
    {
        error = "parity code " + std::to_string(settings.parity) + " is not 0 to 4";
        return false;
    }
    if (settings.stopBits < 0 || settings.stopBits > 2)
    {
        error = "stop-bit code " + std::to_string(settings.stopBits) + " is not 0 to 2";
        return false;
    }

    MakeRawLine(attributes);
    // MakeRawLine has just cleared INPCK, so this must come after it. Input parity is checked only
    // when a parity is in use.
    if (parity != 0)
        attributes.c_iflag |= INPCK;
    // The old bits must go first because the byte size is a field, not a set of flags: on Linux,
    // CS7 laid over a leftover CS6 would read as CS8.
    attributes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    attributes.c_cflag |= size | parity;
    if (settings.stopBits != 0)
        attributes.c_cflag |= CSTOPB;
    if (settings.stopBits == 1)
        note = "one and a half stop bits cannot be set: two stop bits are used";
    cfsetispeed(&attributes, speed);
    cfsetospeed(&attributes, speed);
    return true;
}

std::string DescribeDifferences(const termios& wanted, const termios& taken)
{
    std::string text;
    const auto add = [&text](const std::string& part)
    { text += (text.empty() ? "" : ", ") + part; };
    // Each part names what `taken` has, not what was asked for: wanting 7 data bits with even
    // parity and getting 8 without parity gives "8 data bits, no parity".
    if ((wanted.c_cflag & CSIZE) != (taken.c_cflag & CSIZE))
    {
        const tcflag_t size = taken.c_cflag & CSIZE;
        add(std::to_string(size == CS5 ? 5 : size == CS6 ? 6 : size == CS7 ? 7 : 8) + " data bits");
    }
    const tcflag_t parityBits = PARENB | PARODD | CMSPAR;
    if ((wanted.c_cflag & parityBits) != (taken.c_cflag & parityBits))
        add((taken.c_cflag & PARENB) ? "another parity" : "no parity");
    if ((wanted.c_cflag & CSTOPB) != (taken.c_cflag & CSTOPB))
        add((taken.c_cflag & CSTOPB) ? "two stop bits" : "one stop bit");
    // The output speed stands for both directions, as ApplySettings sets input and output alike.
    if (cfgetospeed(&wanted) != cfgetospeed(&taken))
        add("another speed");
    return text;
}

} // namespace kyv::serial
