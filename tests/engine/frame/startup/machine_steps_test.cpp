// The machine's device steps with device classes of a test machine-I/O
// subsystem: PLC and machine I/O settings, the AWA widths, and the frame
// object's own small operations.

#include "support/engine/EngineStartupFixture.h"

#include "engine/frame/startup/GlobalInfo.h"
#include "engine/frame/startup/ZQXFrame.h"
#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/devices/BasePLC.h"
#include "engine/machineio/devices/MachineDevicesForFrame.h"

using kyv::testing::EngineStartupTest;
using S = kyv::testing::SimulatedInstallation;

namespace
{

// Accepts every initialisation and keeps only the log file name it was given, so a test can read
// what the start-up passed without any serial traffic.
struct TestPLC final : CBasePLC
{
    bool Initialise(int, int, int, int, int, const std::string&) override { return true; }
    bool InitialiseLogging(const std::string& file) override
    {
        logFile = file;
        return true;
    }
    bool ReleaseLogging() override { return true; }
    int SetConveyorWidth(int) override { return 0; }
    std::string logFile;
};

// Stands in for the machine I/O and records only the widths passed to QueryAWAOutputs; the other
// overrides return fixed values and touch no hardware.
struct TestMachineIO final : CBaseMachineIO
{
    bool Release() override { return true; }
    bool ClosePort() override { return true; }
    int GetInputByName(const std::string&) override { return 2; }
    int GetInput(int) override { return 2; }
    int SetOutputByName(const std::string&, bool) override { return 2; }
    int SetOutput(int, bool) override { return 2; }
    int SetOutputState(int, bool) override { return 2; }
    void PulseOutputByName(const std::string&, int) override {}
    bool PulseOutput(int, int) override { return false; }
    int ToggleOutputByName(const std::string&) override { return 2; }
    int GetOutputByName(const std::string&) override { return 2; }
    int GetOutput(int) override { return 2; }
    void GetInputNames(std::vector<std::string>&) override {}
    void GetOutputNames(std::vector<std::string>&) override {}
    bool SetInputChangeHandler(std::unique_ptr<MachineInputChangeHandler>) override
    {
        return false;
    }
    void RequestInputRefresh() override {}
    std::string QueryOutputs(int) override { return {}; }
    // Keeps both widths in the order they arrive and ignores the first argument; returning true
    // lets the calling step carry on.
    bool QueryAWAOutputs(int, double width, double secondWidth) override
    {
        widths = {width, secondWidth};
        return true;
    }
    int GetErrorCount() override { return 0; }
    void GetAWAWidthLimits(int&, int&) override {}
    void WriteLog(const std::string&) override {}
    // The value -1, -1 means no width query has arrived, as the tests send positive widths.
    std::pair<double, double> widths{-1, -1};
};

// The devices the test types made last.
TestPLC* theMadePLC = nullptr;
// Like theMadePLC, this only observes: the device belongs to the pointer handed out by its maker,
// so it may be read only while that owner keeps the device alive.
TestMachineIO* theMadeMachineIO = nullptr;

kyv::devices::DeviceMade<CBasePLC> MakeTestPLC(const kyv::devices::SerialDeviceRequest&,
                                               kyv::devices::DeviceSettings&)
{
    theMadePLC = new TestPLC;
    // Ownership passes to the caller here, and DeleteDevice destroys the object through its base
    // type. The raw copy in theMadePLC must never be deleted by a test.
    return {MakeDevicePtr<CBasePLC>(theMadePLC, &DeleteDevice<CBasePLC>)};
}

kyv::devices::DeviceMade<CBaseMachineIO> MakeTestMachineIO(const kyv::devices::SerialDeviceRequest&,
                                                           kyv::devices::DeviceSettings&)
{
    theMadeMachineIO = new TestMachineIO;
    return {MakeDevicePtr<CBaseMachineIO>(theMadeMachineIO, &DeleteDevice<CBaseMachineIO>)};
}

// The rows are written in lower case because the start-up lowers the registry's type before the
// lookup: "CQM1" finds "cqm1".
const kyv::devices::PLCType kTestPLCTypes[] = {{"cqm1", &MakeTestPLC}};
const kyv::devices::MachineIOType kTestMachineIOTypes[] = {{"default", &MakeTestMachineIO}};

// The machine-I/O factory with the test devices.
class TestMachineDevices final : public kyv::machineio::MachineDevicesForFrame
{
public:
    // Clears what an earlier test left, so a non-null pointer after a start proves that this
    // test's start-up made the device.
    TestMachineDevices()
    {
        theMadePLC = nullptr;
        theMadeMachineIO = nullptr;
    }
    std::span<const kyv::devices::PLCType> PLCTypes() const override { return kTestPLCTypes; }
    std::span<const kyv::devices::MachineIOType> MachineIOTypes() const override
    {
        return kTestMachineIOTypes;
    }
    // Reports success without opening a port, so the steps that follow the opening can run on a
    // machine with no serial line.
    kyv::devices::DeviceStatus InitialiseMachineIO(CBaseMachineIO&,
                                                   const kyv::devices::SerialDevice&) override
    {
        return kyv::devices::DeviceStatus::Done();
    }
};

// Returns a fresh map on each call, so a test can add its own values to a device key. It holds
// neither a log file name nor AWA values, which the tests below rely on.
kyv::testing::RegistryValues Serial()
{
    return {{"SerialPort", S::Number(3)}, {"BaudRate", S::Number(9600)},
            {"Parity", S::Number(0)},     {"ByteSize", S::Number(8)},
            {"StopBits", S::Number(0)},   {"InitString", S::Text("@00")},
            {"LogEnabled", S::Number(1)}};
}

class MachineSteps : public EngineStartupTest
{
protected:
    // The release runs in the destructor body, while the factory and its installation still exist;
    // members are destroyed only afterwards.
    ~MachineSteps() override { object_.ReleaseKT4(); }

    TestMachineDevices devices_;
    // Must stay declared after devices_: members are destroyed in reverse order, so the
    // installation ends before the factory it refers to.
    LinkInstallation<MachineDeviceFactory> devicesInstalled_ =
        install_machine_device_factory(devices_);
};

// Serial() gives no log file name, so the name that reaches the device is the start-up's default.
// The last check shows that the stored PLC is the very object the test factory made.
TEST_F(MachineSteps, APlcTypeInCapitalsStartsAndLogsToItsDefaultFile)
{
    installation_.keys["KT-4\\PLC"] = {{"Type", S::Text("CQM1")}, {"Active", S::Text("Sim")}};
    installation_.keys["KT-4\\PLC\\Sim"] = Serial();
    WriteInstallation();
    std::string text;
    ASSERT_EQ(Start(&text), kyvOK) << text;
    ASSERT_NE(theMadePLC, nullptr);
    EXPECT_EQ(theMadePLC->logFile, "Log\\PLC.log");
    EXPECT_EQ(TheGlobalInfo()->GetPLC(), theMadePLC);
}

// The maximum 0xC0000000 is 3221225472, which read as a signed 32-bit number would be -1073741824.
// The expected pair also fixes the order: minimum first, then maximum.
TEST_F(MachineSteps, AwaWidthsAboveTheSignedRangeAreSentAsLargePositiveReals)
{
    installation_.keys["KT-4\\MachineIO"] = {
        {"Enabled", S::Text("1")}, {"Type", S::Text("default")}, {"Active", S::Text("Sim")}};
    installation_.keys["KT-4\\MachineIO\\Sim"] = Serial();
    installation_.keys["KT-4\\MachineIO\\Sim"]["AWAEnabled"] = S::Text("1");
    installation_.keys["KT-4\\MachineIO\\Sim"]["Maximum AWA Width"] = S::Number(0xC0000000u);
    installation_.keys["KT-4\\MachineIO\\Sim"]["Minimum AWA Width"] = S::Number(50000);
    WriteInstallation();
    std::string text;
    ASSERT_EQ(Start(&text), kyvOK) << text;
    ASSERT_NE(theMadeMachineIO, nullptr);
    EXPECT_EQ(theMadeMachineIO->widths, std::make_pair(50000.0, 3221225472.0));
}

// AWA is enabled but neither width is in the registry, so the step answers 0. The device was
// stored before the widths were read and stays reachable through the global object, which is why
// the pointer can still be compared after the failure.
TEST_F(MachineSteps, AMissingAwaWidthFailsTheStepAfterTheMachineIOWasStored)
{
    installation_.keys["KT-4\\MachineIO"] = {
        {"Enabled", S::Text("1")}, {"Type", S::Text("default")}, {"Active", S::Text("Sim")}};
    installation_.keys["KT-4\\MachineIO\\Sim"] = Serial();
    installation_.keys["KT-4\\MachineIO\\Sim"]["AWAEnabled"] = S::Text("1");
    WriteInstallation();
    CZQXFrame frame(nullptr);
    frame.Initialise(0, 0); // ends at the control object: no engine object
    EXPECT_EQ(frame.InitialiseMachineIO(), 0);
    EXPECT_EQ(frame.GlobalInfo()->GetMachineIO(), theMadeMachineIO);
}

TEST_F(MachineSteps, MachineIOCountsAsEnabledOnlyForExactlyOne)
{
    // "01" has the numeric value 1 yet must not enable the device, so the setting is compared as
    // text. The registry is written again and a new frame built for each value.
    for (const char* enabled : {"01", "yes", "", "1"})
    {
        SCOPED_TRACE(enabled);
        installation_.keys["KT-4\\MachineIO"] = {{"Enabled", S::Text(enabled)}};
        WriteInstallation();
        CZQXFrame frame(nullptr);
        EXPECT_EQ(frame.IsMachineIOEnabled(), std::string(enabled) == "1" ? 1 : 0);
    }
}

// Covers the frame without a start: constructing it publishes the global object, Release on it
// leaves that object in place, and only destroying the frame withdraws it. ListDeviceType lowers
// its argument in place.
TEST_F(MachineSteps, TheFrameObjectsOwnOperations)
{
    WriteInstallation();
    auto frame = std::make_unique<CZQXFrame>(nullptr);
    EXPECT_EQ(TheGlobalInfo(), frame->GlobalInfo());
    EXPECT_EQ(frame->Release(), 0); // never started: nothing done
    EXPECT_NE(TheGlobalInfo(), nullptr);
    std::string type = "EURESYS";
    frame->ListDeviceType(type);
    EXPECT_EQ(type, "euresys");
    EXPECT_EQ(frame->CheckOsVersion(), 1);
    EXPECT_EQ(frame->GlobalInfo()->WindowsMajorVersion(), 5);
    EXPECT_EQ(frame->CheckForFile("c:\\zqx"), 1); // a folder counts
    EXPECT_EQ(frame->CheckForFile("c:\\zqx\\absent"), 0);
    // Destroyed by hand rather than at the end of the scope, so that the next line can see the
    // global pointer cleared.
    frame.reset();
    EXPECT_EQ(TheGlobalInfo(), nullptr);
}

} // namespace
