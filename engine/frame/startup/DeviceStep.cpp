/*
 * Takes a start-up step from its registry key to its device's settings. One key object serves the
 * whole step: OpenTypedKey opens the device key and reads its type, then OpenActiveKey reads the
 * name of the active subkey and reopens the same object there, so later reads see the subkey's
 * values. The helpers that may end a step return an optional: empty means go on, a number means
 * the exit is already traced and the caller just returns it.
 */
#include "engine/frame/startup/DeviceStep.h"

#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/ZQXFrame.h"

#include <utility>

// The step keeps a reference to the frame and hands the key the frame's error text, so the frame
// must outlive the step.
DeviceStep::DeviceStep(CZQXFrame& frame, std::string tag, const std::string& subkey)
    : frame_(frame), tag_(std::move(tag)), keyPath_(MakeRegistryKeyPath(subkey)),
      key_(&frame.ErrorTextForSteps())
{
}

void DeviceStep::Enter()
{
    LogMessage(tag_.c_str(), "initial", LOG_LEVEL_INITIAL, LOG_ENTERING, nullptr);
}

int DeviceStep::Exit(int result, const std::string& text)
{
    // The text goes through "%s" and is never the format itself, so a percent sign in a path or
    // value is logged as it stands.
    if (text.empty())
        LogMessage(tag_.c_str(), "initial", LOG_LEVEL_INITIAL, LOG_EXITING, nullptr);
    else
        LogMessage(tag_.c_str(), "initial", LOG_LEVEL_INITIAL, LOG_EXITING, "%s", text.c_str());
    return result;
}

void DeviceStep::Trace(const std::string& text)
{
    LogMessage(tag_.c_str(), "initial", LOG_LEVEL_INITIAL, LOG_NEITHER, "%s", text.c_str());
}

bool DeviceStep::Connect()
{
    return key_.Connect(HKEY_LOCAL_MACHINE);
}

bool DeviceStep::Open(const std::string& path)
{
    return key_.Open(path.c_str(), KEY_READ);
}

bool DeviceStep::ReadActive()
{
    if (!key_.ReadStringValue("Active", active_))
        return false;
    frame_.ListDeviceSetting(active_);
    return true;
}

bool DeviceStep::ReadText(const char* name, std::string& value)
{
    return key_.ReadStringValue(name, value);
}

bool DeviceStep::ReadNumber(const char* name, std::uint32_t& value)
{
    return key_.ReadDWordValue(name, value);
}

bool DeviceStep::ReadNumber(const char* name, int& value)
{
    // Reading into a local leaves the caller's value untouched on failure. The cast keeps the bit
    // pattern, so a stored 0xFFFFFFFF arrives as -1.
    std::uint32_t number = 0;
    if (!key_.ReadDWordValue(name, number))
        return false;
    value = static_cast<int>(number);
    return true;
}

std::string DeviceStep::TextOr(const char* name, const std::string& fallback)
{
    std::string value;
    return key_.ReadStringValue(name, value) ? value : fallback;
}

int DeviceStep::NumberOr(const char* name, int fallback)
{
    int value = 0;
    return ReadNumber(name, value) ? value : fallback;
}

std::optional<std::string> DeviceStep::Text(const char* name)
{
    std::string value;
    if (!ReadText(name, value))
        return std::nullopt;
    return value;
}

std::optional<int> DeviceStep::Number(const char* name)
{
    int value = 0;
    if (!ReadNumber(name, value))
        return std::nullopt;
    return value;
}

std::optional<int> DeviceStep::OpenTypedKey(std::string& type, int missingKeyResult,
                                            const char* connectFailure)
{
    if (!Connect())
        return Exit(0, connectFailure);
    // Only a key that does not open gives missingKeyResult; a key that opens without a readable
    // type ends the step with 0.
    if (!OpenKey())
        return Exit(missingKeyResult, CouldNotOpen(keyPath_));
    if (!ReadText("Type", type))
        return Exit(0, CouldNotGet("Type"));
    frame_.ListDeviceType(type);
    return std::nullopt;
}

std::optional<int> DeviceStep::OpenActiveKey()
{
    if (!ReadActive())
        return Exit(0, CouldNotGet("Active"));
    if (!OpenActive())
        return Exit(0, CouldNotOpen(ActivePath()));
    return std::nullopt;
}

const char* DeviceStep::ReadSerial(SerialSettings& serial)
{
    struct Value
    {
        const char* name;
        int* value;
    };
    // The table order decides which name is reported: with Parity and StopBits both missing, the
    // answer is "Parity", and port and baud rate are already filled in. The names are literals, so
    // the returned pointer stays valid.
    const Value values[] = {{"SerialPort", &serial.port},
                            {"BaudRate", &serial.baudRate},
                            {"Parity", &serial.parity},
                            {"ByteSize", &serial.byteSize},
                            {"StopBits", &serial.stopBits}};
    for (const Value& value : values)
        if (!ReadNumber(value.name, *value.value))
            return value.name;
    return nullptr;
}

std::optional<int> DeviceStep::OpenSerialDevice(const char* device, std::string& type,
                                                SerialSettings& serial)
{
    // The test is for a result being present, not for its value: an optional holding 0 also ends
    // the step.
    if (const auto ended = OpenTypedKey(type, 1))
        return ended;
    // Checked before the active subkey is opened, so a device of type "none" needs neither Active
    // nor serial values.
    if (type == "none")
    {
        frame_.StartupInfo(std::string("Finished Initialising ") + device);
        return Exit(1);
    }
    if (const auto ended = OpenActiveKey())
        return ended;
    if (const char* missing = ReadSerial(serial))
        return Exit(0, CouldNotGet(missing));
    return std::nullopt;
}

std::string DeviceStep::CouldNotOpen(const std::string& path)
{
    return "Couldn't open '" + path + "'";
}

std::string DeviceStep::CouldNotGet(const char* name)
{
    return std::string("Couldn't get '") + name + "'";
}
