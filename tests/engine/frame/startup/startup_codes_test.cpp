// InitialiseKT4 and ReleaseKT4 in process: the simulated machine starts with
// code 0 and writes log\Initialise.log; every failing variant of the
// installation answers its own code and text, leaves no engine thread behind
// and lets the good installation start again.

#include "support/engine/EngineStartupFixture.h"

#include "engine/frame/barcode/SubstituteBarcodes.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/InterfaceImplBase.h"
#include "engine/frame/links/ServiceFactories.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/frame/startup/ProcessObjects.h"

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

using kyv::testing::EngineStartupTest;
using kyv::testing::SimulatedInstallation;

namespace
{

// Reads in binary mode so that the \r\n line ends of the log are compared byte for byte. A file
// that cannot be opened gives an empty text, which shows up as a failed comparison and not as an
// error here.
std::string Golden(const char* name)
{
    std::ifstream file(std::string(STARTUP_GOLDEN_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// An implementation object that cannot initialise: the control object then
// fails its own start.
class RefusingInterface : public CInterfaceImplBase
{
public:
    using CInterfaceImplBase::CInterfaceImplBase;
    bool Initialise() override { return false; }
};

// Serial settings of a device subkey.
kyv::testing::RegistryValues SerialValues()
{
    using S = SimulatedInstallation;
    // A complete set of serial values, so that a device key using it lacks no line setting and a
    // test can break one thing at a time.
    return {{"SerialPort", S::Number(3)}, {"BaudRate", S::Number(9600)},
            {"Parity", S::Number(0)},     {"ByteSize", S::Number(8)},
            {"StopBits", S::Number(0)},   {"InitString", S::Text("")},
            {"LogEnabled", S::Number(0)}};
}

// One way to spoil a good installation, with the answer the start-up must then give.
struct Variant
{
    const char* name;
    // Runs after the good installation is on disk. Files it removes are gone at once, while
    // changes to keys count only when the registry is written again.
    std::function<void(SimulatedInstallation&)> change;
    int code;
    // Without a value the test checks the code alone and leaves the text open.
    std::optional<std::string> text;
};

using S = SimulatedInstallation;

// Each row carries a single fault, and the text separates rows that share a code: both
// configuration rows answer 13 but name different files. Device types appear in the text in lower
// case, so "CQM2" is reported as "cqm2".
const Variant kVariants[] = {
    {"no asalrc", [](S& s) { s.Remove("asalrc"); }, 11, "Could Not find file asalrc"},
    {"no config.txt", [](S& s) { s.Remove("data/config.txt"); }, 13,
     "Could Not find configuration file - data\\config.txt"},
    {"no inspection-unit configuration", [](S& s) { s.keys.erase("QMSeries"); }, 13,
     "Could Not open config file: inspUnitConfig.xml"},
    {"ZqxRoot names a missing folder", [](S& s) { s.SetInstallationRoot("c:\\missing\\"); }, 2,
     "Could Not Set Working Directory to c:\\missing\\"},
    {"no Display key", [](S& s) { s.keys.erase("KT-4\\Display"); }, 4, std::nullopt},
    {"FrameStore type bogus", [](S& s) { s.keys["KT-4\\FrameStore"]["Type"] = S::Text("bogus"); },
     5, "Unknown FrameStore Type - bogus"},
    {"no DigitalIO key", [](S& s) { s.keys.erase("KT-4\\DigitalIO"); }, 6, std::nullopt},
    {"PLC type CQM2",
     [](S& s)
     {
         s.keys["KT-4\\PLC"] = {{"Type", S::Text("CQM2")}, {"Active", S::Text("Sim")}};
         s.keys["KT-4\\PLC\\Sim"] = SerialValues();
     },
     12, "Unknown PLC Type - cqm2"},
    {"MachineIO enabled with type bogus",
     [](S& s)
     {
         // "Enabled" has to be exactly "1" here; with another value the machine I/O would not
         // count as enabled and the bogus type would go unnoticed.
         s.keys["KT-4\\MachineIO"] = {
             {"Enabled", S::Text("1")}, {"Type", S::Text("bogus")}, {"Active", S::Text("Sim")}};
         s.keys["KT-4\\MachineIO\\Sim"] = SerialValues();
     },
     14, "Unknown MachineIO Type - bogus"},
    {"LightingController type software",
     [](S& s)
     {
         s.keys["KT-4\\LightingController"] = {{"Type", S::Text("software")},
                                               {"Active", S::Text("Sim")}};
         s.keys["KT-4\\LightingController\\Sim"] = SerialValues();
     },
     15, "Unknown Lighting Controller Type - software"},
};

class EngineStartup : public EngineStartupTest
{
};

// Besides the code, this compares the whole log with the stored one after masking times and dates,
// then checks the objects a start must leave behind. The second start shows that ReleaseKT4 gave
// up everything a new start needs.
TEST_F(EngineStartup, TheSimulatedMachineStartsWritesItsLogAndStartsAgainAfterRelease)
{
    WriteInstallation();
    std::string text;
    ASSERT_EQ(Start(&text), kyvOK) << text;
    EXPECT_EQ(text, "");
    EXPECT_EQ(Masked(InitialiseLog()), Golden("Initialise.log"));
    CGlobalInfo* info = TheGlobalInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_NE(info->GetFrameStore(), nullptr);
    EXPECT_NE(info->GetDisplay(), nullptr);
    EXPECT_NE(dynamic_cast<CDummyBarcode*>(info->GetBarcode()), nullptr);
    EXPECT_EQ(theMachineType, "QM72ii");

    EXPECT_EQ(object_.ReleaseKT4(), S_OK);
    EXPECT_EQ(TheGlobalInfo(), nullptr);
    EXPECT_EQ(Start(&text), kyvOK) << text;
}

// Each variant makes a full round: spoil, fail, repair, start and release. A row therefore cannot
// pass or fail because of what the row before it left.
TEST_F(EngineStartup, EachFailingInstallationAnswersItsCodeAndLeavesNoThreadBehind)
{
    for (const Variant& variant : kVariants)
    {
        SCOPED_TRACE(variant.name);
        // Starts again from the default keys, since the previous variant may have erased or
        // replaced some.
        installation_ = SimulatedInstallation(drives_.DriveC());
        WriteInstallation();
        // Has to follow WriteInstallation, because removing a file only has an effect once the
        // file has been written.
        variant.change(installation_);
        // Only the registry is written again, which carries the changed keys to disk and leaves
        // removed files missing.
        installation_.WriteRegistry(drives_.Root() / "registry");
        // In process the installation folder is the one the program read
        // from the product key at its start.
        if (variant.code == kyvErrorWorkingDirectory)
            SetInstallationRoot("c:\\missing\\");
        // Counted before the failing start, so both later comparisons, after the failure and after
        // the good start's release, use the same baseline.
        const int threads = ThreadCount();
        std::string text;
        EXPECT_EQ(Start(&text), variant.code);
        if (variant.text)
        {
            EXPECT_EQ(text, *variant.text);
        }
        EXPECT_FALSE(object_.IsInitialised());
        EXPECT_EQ(TheGlobalInfo(), nullptr);
        EXPECT_EQ(ThreadCount(), threads);

        // The installation root belongs to the process and not to the installation object, so it
        // is put back before the good start; otherwise the variant with the missing folder would
        // spoil the rounds after it.
        SetInstallationRoot("c:\\zqx\\");
        installation_ = SimulatedInstallation(drives_.DriveC());
        WriteInstallation();
        // A good start straight after the failure, with no release in between, shows that the
        // failed one cleaned up after itself.
        EXPECT_EQ(Start(&text), kyvOK) << text;
        EXPECT_EQ(object_.ReleaseKT4(), S_OK);
        EXPECT_EQ(ThreadCount(), threads);
    }
}

// Writes the files but no registry, and expects the same code and text as the variant whose
// inspection-unit keys are erased.
TEST_F(EngineStartup, AnEmptyRegistryAnswersThatTheConfigurationCannotBeRead)
{
    installation_.WriteFiles();
    std::string text;
    EXPECT_EQ(Start(&text), kyvErrorConfig);
    EXPECT_EQ(text, "Could Not open config file: inspUnitConfig.xml");
}

// Writes files and registry separately so that asalrc can be removed in between. The stored log
// pins down that nothing follows the error line.
TEST_F(EngineStartup, WithoutTheAsalrcFileTheLogHoldsOneErrorLineAfterItsOpeningLine)
{
    installation_.WriteFiles();
    installation_.Remove("asalrc");
    installation_.WriteRegistry(drives_.Root() / "registry");
    EXPECT_EQ(Start(), kyvErrorAsalrc);
    EXPECT_EQ(Masked(InitialiseLog()), Golden("InitialiseNoAsalrc.log"));
}

// Unlike the variants above, a barcode failure does not end the start-up: the code reports the
// error, yet the object counts as initialised and the global objects stay. The inspection reports
// line in the log proves that steps after the barcode ran.
TEST_F(EngineStartup, AMissingBarcodeKeyInstallsTheDummyReaderAndTheLaterStepsStillRun)
{
    installation_.keys.erase("KT-4\\Barcode");
    WriteInstallation();
    std::string text;
    EXPECT_EQ(Start(&text), kyvErrorBarcode);
    EXPECT_TRUE(object_.IsInitialised());
    ASSERT_NE(TheGlobalInfo(), nullptr);
    EXPECT_NE(dynamic_cast<CDummyBarcode*>(TheGlobalInfo()->GetBarcode()), nullptr);
    const std::string log = InitialiseLog();
    EXPECT_NE(log.find("Failed to initialise Barcode [Error]"), std::string::npos);
    EXPECT_NE(log.find("\t Dummy Barcode [Info]"), std::string::npos);
    EXPECT_NE(log.find("Finished Initialising Inspection Reports"), std::string::npos);
}

// The reader's type and settings are given, so the failure comes from opening the port and not
// from a missing key. The outcome matches a missing barcode key: error code, log line and the
// dummy reader in place.
TEST_F(EngineStartup, ASerialBarcodeReaderWhosePortCannotOpenLeavesTheDummyReader)
{
    installation_.keys["KT-4\\Barcode"] = {{"Type", S::Text("general")},
                                           {"Active", S::Text("Sim")}};
    kyv::testing::RegistryValues reader = SerialValues();
    reader["SerialPort"] = S::Number(29); // no device behind it
    reader["Lines"] = S::Number(1);
    reader["MaxStoredClusters"] = S::Number(4);
    reader["ExpectedMaxClusterDuration"] = S::Number(60);
    reader["BarcodesPerCluster"] = S::Number(1);
    installation_.keys["KT-4\\Barcode\\Sim"] = reader;
    WriteInstallation();
    std::string text;
    EXPECT_EQ(Start(&text), kyvErrorBarcode);
    EXPECT_NE(InitialiseLog().find("Failed to initialise Barcode [Error]"), std::string::npos);
    ASSERT_NE(TheGlobalInfo(), nullptr);
    EXPECT_NE(dynamic_cast<CDummyBarcode*>(TheGlobalInfo()->GetBarcode()), nullptr);
}

// The factory under number 1 is replaced, so the control object gets an implementation whose
// Initialise fails. The start must then answer the general error and leave the thread count as it
// was.
TEST_F(EngineStartup, AControlObjectThatCannotInitialiseEndsTheStartUpWithOne)
{
    InstallInterfaceFactory(1, [](CControl* control)
                            { return std::make_unique<RefusingInterface>(control); });
    WriteInstallation();
    const int threads = ThreadCount();
    std::string text;
    EXPECT_EQ(Start(&text), kyvGeneralError);
    EXPECT_EQ(text, "Failed to initialise CControl");
    EXPECT_EQ(ThreadCount(), threads);
    // Takes the refusing factory out again, as it would make the next start fail too. The checks
    // above are EXPECTs, so this line is reached even when one of them fails.
    InstallInterfaceFactory(1, {});
    EXPECT_EQ(Start(&text), kyvOK) << text;
}

TEST_F(EngineStartup, ABarcodeTypeNoneReadsNoActiveSettingAndOpensNoLog)
{
    installation_.keys["KT-4\\Barcode"] = {{"Type", S::Text("None")}, {"Active", S::Text("Other")}};
    installation_.keys["KT-4\\Barcode\\Other"] = {{"LogEnabled", S::Number(1)},
                                                  {"LogFile", S::Text("log\\Bar.log")}};
    WriteInstallation();
    EXPECT_EQ(Start(), kyvOK);
    const std::string log = Masked(InitialiseLog());
    EXPECT_NE(log.find("hh:mm:ss Initialising Barcode [Info]\r\nhh:mm:ss \tType = none "
                       "[Info]\r\nhh:mm:ss Finished Initialising Barcode [Info]"),
              std::string::npos)
        << log;
    EXPECT_FALSE(std::filesystem::exists(installation_.Folder() / "log" / "Bar.log"));
}

TEST_F(EngineStartup, AReferencePlaneManagerThatCannotBeMadeEndsTheStartUpWithSeventeen)
{
    // Says that reference planes are built but overrides nothing that would supply a manager, so
    // the start-up finds none and answers 17.
    struct NoMemoryForPlanes final : PasteServiceFactory
    {
        bool RefPlanesBuilt() const override { return true; }
    } planes;
    // Declared after planes, so the installation ends before the factory object is destroyed.
    const auto planesInstalled = install_paste_service_factory(planes);
    WriteInstallation();
    EXPECT_EQ(Start(), 17);
    EXPECT_NE(InitialiseLog().find("Failed to initialise Reference Plane [Error]"),
              std::string::npos);
}

} // namespace
