#pragma once
// The registry side that the device steps share: the trace lines under the
// step's tag, and one registry key that reports its errors into the frame's
// error text (every successful operation empties it again). A device type's
// maker reads its own values of the open key through the step
// (DeviceSettings).

#include "engine/frame/links/DeviceTypes.h"
#include "engine/frame/links/SerialDevice.h"
#include "engine/frame/registry/RegistryKey.h"

#include <cstdint>
#include <optional>
#include <string>

class CZQXFrame;

class DeviceStep final : public kyv::devices::DeviceSettings
{
public:
    // `tag`: the trace tag ("CZQXFrame::InitialiseFrameStore"); `subkey`:
    // the device key under the registry root ("KT-4\FrameStore").
    DeviceStep(CZQXFrame& frame, std::string tag, const std::string& subkey);

    // Trace entry.
    void Enter();
    // Trace exit with `text` (none when empty); returns `result`.
    int Exit(int result, const std::string& text = {});
    // A plain trace line.
    void Trace(const std::string& text);

    bool Connect();
    bool Open(const std::string& path);
    bool OpenKey() { return Open(keyPath_); }
    // Reads `Active` and lists it; false when it cannot be read.
    bool ReadActive();
    bool OpenActive() { return Open(ActivePath()); }
    bool ReadText(const char* name, std::string& value);
    bool ReadNumber(const char* name, std::uint32_t& value);
    bool ReadNumber(const char* name, int& value);
    // The value, or `fallback` when it cannot be read.
    std::string TextOr(const char* name, const std::string& fallback);
    int NumberOr(const char* name, int fallback);
    // The values of the open key, for the device types.
    std::optional<std::string> Text(const char* name) override;
    std::optional<int> Number(const char* name) override;

    const std::string& KeyPath() const { return keyPath_; }
    std::string ActivePath() const { return keyPath_ + "\\" + active_; }
    const std::string& Active() const { return active_; }
    CZQXFrame& Frame() { return frame_; }

    // The head of most steps: connects (failure: `connectFailure`, 0), opens
    // the device key (failure: `missingKeyResult`, "a key that is missing
    // means no such device" where that is 1) and reads and lists `Type`.
    // Nothing while the step goes on; otherwise its result, traced.
    std::optional<int> OpenTypedKey(std::string& type, int missingKeyResult = 0,
                                    const char* connectFailure = kConnectFailure);
    // Reads and lists `Active` and opens that subkey; as OpenTypedKey.
    std::optional<int> OpenActiveKey();
    // The five serial values of the open key; the name of the first one
    // missing, or null.
    const char* ReadSerial(SerialSettings& serial);
    // The head of a serial device's step: OpenTypedKey (a missing key: no
    // such device), the type "none" (no device: "Finished Initialising
    // <device>" and 1), OpenActiveKey and ReadSerial.
    std::optional<int> OpenSerialDevice(const char* device, std::string& type,
                                        SerialSettings& serial);

    static constexpr const char* kConnectFailure = "Couldn't open 'HKEY_LOCAL_MACHINE'";

    // "Couldn't open '<path>'".
    static std::string CouldNotOpen(const std::string& path);
    // "Couldn't get '<name>'".
    static std::string CouldNotGet(const char* name);

private:
    CZQXFrame& frame_;
    std::string tag_;
    std::string keyPath_;
    std::string active_;
    CRegistryKey key_;
};
