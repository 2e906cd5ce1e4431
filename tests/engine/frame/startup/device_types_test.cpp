// Devices by name: a type the owning library lists is made by the start-up
// with its own registry values, without a step knowing it; a failing
// device's text becomes the start-up's error text.

#include "support/engine/EngineStartupFixture.h"

#include "engine/acquisition/framestore/FrameStoreForFrame.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/machineio/devices/MachineDevicesForFrame.h"

#include <vector>

using kyv::devices::DeviceMade;
using kyv::devices::DeviceSettings;
using kyv::devices::DeviceStatus;
using kyv::testing::EngineStartupTest;
using S = kyv::testing::SimulatedInstallation;

namespace
{

// What the extra frame store type was asked for.
struct Asked
{
    kyv::devices::FrameStoreRequest request;
    std::optional<std::string> file;
};
std::vector<Asked> theAsked;

// "replay": the single-file frame store over the file of its own value
// "ReplayFile".
DeviceMade<CBaseFS> MakeReplay(const kyv::devices::FrameStoreRequest& request,
                               DeviceSettings& settings)
{
    theAsked.push_back({request, settings.Text("ReplayFile")});
    if (!theAsked.back().file)
        return DeviceMade<CBaseFS>::Missing("Couldn't get 'ReplayFile'");
    // The single-file store of the library's own table, over that file.
    struct FileOnly final : DeviceSettings
    {
        std::string file;
        std::optional<std::string> Text(const char*) override { return file; }
        std::optional<int> Number(const char*) override { return std::nullopt; }
    } single;
    single.file = *theAsked.back().file;
    kyv::acquisition::FrameStoreForFrame library;
    return kyv::devices::MakeDevice(
        kyv::devices::FindDeviceType(library.Types(), std::string_view("singlefile")), request,
        single);
}

const kyv::devices::FrameStoreType kWithReplay[] = {{"replay", &MakeReplay}};

// The acquisition's frame stores and one more type.
class FrameStoresWithReplay final : public FrameStoreFactory
{
public:
    std::span<const kyv::devices::FrameStoreType> Types() const override { return kWithReplay; }
    DeviceStatus Initialise(CBaseFS& store, int allocate) override
    {
        return real_.Initialise(store, allocate);
    }
    DeviceStatus Release(CBaseFS& store) override { return real_.Release(store); }
    void ImageSize(CBaseFS& store, int& width, int& height) override
    {
        real_.ImageSize(store, width, height);
    }
    unsigned char* DisplayBuffer(CBaseFS& store) override { return real_.DisplayBuffer(store); }
    bool PublishImagePlanes(CBaseFS& store) override { return real_.PublishImagePlanes(store); }
    void WithdrawImagePlanes() override { real_.WithdrawImagePlanes(); }

private:
    kyv::acquisition::FrameStoreForFrame real_;
};

// The machine I/O of the engine's library, whose line cannot open.
class UnopenableMachineIO final : public kyv::machineio::MachineDevicesForFrame
{
public:
    DeviceStatus InitialiseMachineIO(CBaseMachineIO&,
                                     const kyv::devices::SerialDevice& settings) override
    {
        port = settings.serial.port;
        return DeviceStatus::Failed("Could not open COM" + std::to_string(port));
    }
    int port = 0;
};

class DeviceTypes : public EngineStartupTest
{
protected:
    DeviceTypes() { theAsked.clear(); }
    ~DeviceTypes() override { object_.ReleaseKT4(); }
};

TEST_F(DeviceTypes, ATypeOfTheLibrarysTableIsMadeWithItsOwnRegistryValues)
{
    FrameStoresWithReplay stores;
    const auto installed = install_frame_store_factory(stores);
    const std::string image = (installation_.Folder() / "img" / "board.pgm").string();
    installation_.keys["KT-4\\FrameStore"]["Type"] = S::Text("Replay");
    installation_.keys["KT-4\\FrameStore\\Sim"]["ReplayFile"] = S::Text(image);
    WriteInstallation();
    std::string text;
    ASSERT_EQ(Start(&text), kyvOK) << text;
    ASSERT_EQ(theAsked.size(), 1u);
    EXPECT_EQ(theAsked[0].file, image);
    EXPECT_GT(theAsked[0].request.width, 0);
    EXPECT_NE(TheGlobalInfo()->GetFrameStore(), nullptr);
    object_.ReleaseKT4();

    // Its own value missing: the step ends as the type says; a type its
    // library does not list is unknown.
    installation_.keys["KT-4\\FrameStore\\Sim"].erase("ReplayFile");
    WriteInstallation();
    EXPECT_EQ(Start(&text), kyvErrorFrameStore);
    installation_.keys["KT-4\\FrameStore"]["Type"] = S::Text("singlefile");
    WriteInstallation();
    EXPECT_EQ(Start(&text), kyvErrorFrameStore);
    EXPECT_EQ(text, "Unknown FrameStore Type - singlefile");
}

TEST_F(DeviceTypes, AFailingDevicesTextIsTheStartUpsErrorText)
{
    UnopenableMachineIO devices;
    const auto installed = install_machine_device_factory(devices);
    installation_.keys["KT-4\\MachineIO"] = {
        {"Enabled", S::Text("1")}, {"Type", S::Text("default")}, {"Active", S::Text("Sim")}};
    installation_.keys["KT-4\\MachineIO\\Sim"] = {
        {"SerialPort", S::Number(7)}, {"BaudRate", S::Number(9600)}, {"Parity", S::Number(0)},
        {"ByteSize", S::Number(8)},   {"StopBits", S::Number(0)},    {"LogEnabled", S::Number(0)}};
    WriteInstallation();
    std::string text;
    EXPECT_EQ(Start(&text), kyvErrorMachineIO);
    EXPECT_EQ(devices.port, 7);
    EXPECT_EQ(text, "Could not open COM7");
}

TEST(DeviceTypeTable, ANameFindsItsRowElseTheRowOfEveryOtherType)
{
    const kyv::devices::DigitalIOType types[] = {
        {"u500pciopto22", nullptr}, {kyv::devices::kAnyOtherType, nullptr}, {"winrt", nullptr}};
    const std::span<const kyv::devices::DigitalIOType> table(types);
    EXPECT_EQ(kyv::devices::FindDeviceType(table, "u500pciopto22"), &types[0]);
    EXPECT_EQ(kyv::devices::FindDeviceType(table, "winrt"), &types[2]);
    EXPECT_EQ(kyv::devices::FindDeviceType(table, "none"), &types[1]);
    EXPECT_EQ(kyv::devices::FindDeviceType(table.first(1), "none"), nullptr);
    EXPECT_EQ(kyv::devices::FindDeviceType(std::span<const kyv::devices::DigitalIOType>(), "none"),
              nullptr);
}

} // namespace
