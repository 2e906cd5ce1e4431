// The machine settings of the registry, the machine outputs and the conveyor
// width that follows the board program, against the fake engine and the
// scripted clock.

#include "GuiTest.h"
#include "LaterWindowFakes.h"

#include "gui/dialogs/wait/frmWait.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/machine/ConveyorWidth.h"
#include "gui/startup/machine/MachineSettings.h"

#include <filesystem>
#include <fstream>

using namespace gui;
using guitest::GuiTest;
using guitest::LaterWindowsFake;
using guitest::OutBool;
using guitest::OutI4;
using guitest::RecordedCall;

namespace
{

// Fixture for the settings tests: it points the global folders and the registry root at fixed test
// values, and its helpers prepare the registry values and board files that the General functions
// read. The tests then compare the globals, the registry and the engine's recorded calls.
class Machine : public GuiTest
{
protected:
    // The base set-up comes first, since the lines after it build on what it prepares. The three
    // globals end in a backslash because paths are appended to them directly, and installRoot has
    // to name the same zqx folder that Board writes its files to.
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        installRoot = QStringLiteral("c:\\zqx\\");
        logFolder = QStringLiteral("c:\\zqx\\log\\");
        registryRoot = QStringLiteral("SOFTWARE\\Kyvora\\");
    }
    // Gives the full path below HKEY_LOCAL_MACHINE: "Backup" becomes
    // "SOFTWARE\Kyvora\KT-4\Backup".
    QString Key(const char* path) const
    {
        return registryRoot + QStringLiteral("KT-4\\") + QString::fromLatin1(path);
    }
    // Creates the key before setting the value, so a test can write to a key that nothing has
    // touched yet. Everything is stored as REG_SZ text, numbers and flags included, so the tests
    // exercise the parsing of text.
    void Write(const char* key, const char* value, const QString& data)
    {
        sharedRegistry().CreateNewKey(HKEY_LOCAL_MACHINE, Key(key));
        sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, Key(key), QString::fromLatin1(value), data,
                                     REG_SZ);
    }
    QString Read(const char* key, const char* value) const
    {
        return sharedRegistry().QueryValue(HKEY_LOCAL_MACHINE, Key(key), QString::fromLatin1(value),
                                           QStringLiteral("<none>"));
    }
    // Writes a placement file into the cad folder, replacing one of the same name. The stream is a
    // temporary, so the file is flushed and closed before the function returns and the code under
    // test can read it at once.
    void Board(const char* name, const std::string& text)
    {
        const std::filesystem::path cad = OnDriveC("zqx/cad");
        std::filesystem::create_directories(cad);
        std::ofstream(cad / (std::string(name) + ".plx")) << text;
    }
    // The engine's calls with the scripted clock's time of each.
    QStringList TimedCalls() const
    {
        QStringList made;
        for (const auto& [time, call] : timed)
            made.append(QStringLiteral("%1 %2").arg(time).arg(call));
        return made;
    }
    void RecordTimes(const char* method)
    {
        // The method now answers S_OK without outputs, and the callback notes each call. The
        // callback holds this, so it is only valid as long as the fixture.
        engine.On(method, {S_OK,
                           {},
                           [this](const RecordedCall& call)
                           {
                               QString name = QString::fromStdString(call.FullName());
                               // Calls that name a machine output get that name appended, as in
                               // "ICalibration::PulseMachineIOOutput Move AWA". Calls without an
                               // sOutput input are recorded by method name alone.
                               if (auto output = call.Input("sOutput"))
                                   name += u' ' + QString::fromStdString(output->GetBstr().str());
                               timed.emplace_back(services.timers.NowMs(), name);
                           },
                           {}});
    }

    // Scripted time in milliseconds and call name, in the order the calls were made. It stays
    // empty until RecordTimes is called for a method.
    std::vector<std::pair<std::int64_t, QString>> timed;
};

// An empty text, "0" and "disabled" in either case switch the setting off, and any other text in
// the table switches it on. Reading can also write: "0" is replaced by "Disabled" when AWAEnabled
// is "0" or "1", but stays as it is when AWAEnabled is "-1".
TEST_F(Machine, WidthAdjustmentSetting)
{
    struct Case
    {
        const char* value; // nullptr: missing
        const char* awaEnabled;
        bool enabled;
        // The text expected in the registry after the read, which shows whether the value was
        // rewritten.
        const char* after;
    };
    const Case cases[] = {
        {"1", nullptr, true, "1"},
        {"True", nullptr, true, "True"},
        {"yes", nullptr, true, "yes"},
        {"", nullptr, false, ""},
        {"disabled", "0", false, "disabled"},
        {"DISABLED", nullptr, false, "DISABLED"},
        {"0", "-1", false, "0"},
        {"0", nullptr, false, "0"},
        {"0", "0", false, "Disabled"},
        {"0", "1", false, "Disabled"},
        {nullptr, "0", false, "Disabled"},
    };
    for (const Case& c : cases)
    {
        sharedRegistry().CreateNewKey(HKEY_LOCAL_MACHINE, Key("MachineIO\\default"));
        // A null awaEnabled is written as "-1", so the row {"0", nullptr} expects the same result
        // as {"0", "-1"}.
        sharedRegistry().SetKeyValue(
            HKEY_LOCAL_MACHINE, Key("MachineIO\\default"), QStringLiteral("AWAEnabled"),
            QString::fromLatin1(c.awaEnabled ? c.awaEnabled : "-1"), REG_SZ);
        if (c.value)
            Write("MachineIO\\default", "AwaPlxControlEnabled", QString::fromLatin1(c.value));
        else
            Write("MachineIO\\default", "AwaPlxControlEnabled", QStringLiteral("0"));
        // Starts from the opposite of the expected result, so a read that leaves the flag
        // untouched fails the case.
        awaPlxControlEnabled = !c.enabled;
        General::ReadAWASettings();
        EXPECT_EQ(awaPlxControlEnabled, c.enabled) << (c.value ? c.value : "<missing>");
        EXPECT_EQ(Read("MachineIO\\default", "AwaPlxControlEnabled"), QLatin1String(c.after))
            << (c.value ? c.value : "<missing>");
    }
}

// A width line starts with W in either case, after optional blanks, and its number is divided by
// 1000: "W 254000" gives 254. Parsing stops at the first character that does not fit, so "W 1e5"
// reads 1 and gives 0.001, and "W 12.5.3" reads 12.5 and gives 0.0125.
TEST_F(Machine, WidthLinesOfThePlacementFile)
{
    struct Case
    {
        const char* line;
        // No value means the line is not a width line and the search goes on. Zero means it is a
        // width line without a usable number, which ends the search.
        std::optional<double> width;
    };
    const Case cases[] = {
        {"W 254000", 254}, {"w254000", 254},     {"  W12.5", 0.0125},     {"Width 100", 0},
        {"W", 0},          {"\tW -5\t", -0.005}, {"X 100", std::nullopt}, {"", std::nullopt},
        {"W 1e5", 0.001},  {"W 12.5.3", 0.0125},
    };
    // The doubles are compared exactly, so a change in how the scaling is calculated can fail here
    // through rounding alone.
    for (const Case& c : cases)
        EXPECT_EQ(General::PlxWidthOfLine(QString::fromLatin1(c.line)), c.width) << c.line;

    // The first W line decides: "Width 100" gives 0 and no later line is read.
    Board("B1", "D 1\nWidth 100\nW 254000\n");
    EXPECT_EQ(General::ReadPlxBoardWidth(QStringLiteral("B1")), 0);
    Board("B2", "D 1\r\n  w 300000 \r\n");
    // Windows line ends, leading and trailing blanks and a lower-case w must not disturb the
    // number: 300000 gives 300.
    EXPECT_EQ(General::ReadPlxBoardWidth(QStringLiteral("B2")), 300);
    // A line over the reader's limit ends the search.
    Board("B3", std::string(2 << 20, 'x') + "\nW 254000\n");
    // The first line has 2,097,152 characters, so the valid W line behind it is not reached and
    // the result is 0 instead of 254.
    EXPECT_EQ(General::ReadPlxBoardWidth(QStringLiteral("B3")), 0);
    EXPECT_EQ(General::ReadPlxBoardWidth(QStringLiteral("missing")), 0);
    // The name becomes part of a file path, so names with separators, a drive colon or only dots
    // are refused, as is an empty one. The caller gets 0, the same as for a missing file.
    for (const char* refused : {"../x", "..", "a\\b", "c:x", ""})
        EXPECT_EQ(General::ReadPlxBoardWidth(QString::fromLatin1(refused)), 0) << refused;
}

// Follows one width from the file to the engine: the name is checked, the file is read, the width
// is compared with the engine's limits, and only then does the move start. The limits here are 100
// to 254, in the scaled unit and not in the file's.
TEST_F(Machine, ConveyorWidthFromTheBoardProgram)
{
    awaPlxControlEnabled = true;
    engine.Returns("ICalibration::GetAWAMinMaxWidth",
                   {OutI4("iMinWidth", 100), OutI4("iMaxWidth", 254)});
    // A refused name: no engine call at all.
    General::SetConveyorWidthFromBoard(QStringLiteral("../x"));
    EXPECT_EQ(plxBoardWidth, 0);
    // Not even the limits are asked for when the name is refused.
    EXPECT_TRUE(engine.RecordedCalls().empty());

    // Outside the limits: a notice, no move.
    Board("Wide", "W 254001\n");
    // 254001 in the file is 254.001 after scaling, just above the maximum of 254.
    General::SetConveyorWidthFromBoard(QStringLiteral("Wide"));
    EXPECT_EQ(engine.CountOf("ICalibration::GetSetMachineIOOutput"), 0);
    // An assertion that stops the test, because the next lines index the first box.
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].title, QStringLiteral("Auto Width Adjust"));
    EXPECT_TRUE(services.dialogs.ShownBoxes()[0].prompt.contains(QStringLiteral(" Wide.plx")));
    EXPECT_FALSE(awaBoardWidthMovePending);

    // Exactly the maximum moves.
    Board("Max", "W 254000\n");
    General::SetConveyorWidthFromBoard(QStringLiteral("Max"));
    EXPECT_TRUE(awaBoardWidthMovePending);
    EXPECT_EQ(awaTargetWidth, 254);
    // The refused board made no such call, so this one is the first step of the new move.
    EXPECT_EQ(engine.CountOf("ICalibration::GetSetMachineIOOutput"), 1);
    // Long enough for the whole sequence, whose last step comes at 7000 in the timed test below.
    services.timers.Advance(8000);
    EXPECT_EQ(engine.CountOf("ICalibration::SetAWAWidth"), 2);
    // Without the width page nothing watches the move: the wait ends with it.
    EXPECT_FALSE(awaBoardWidthMovePending);
    EXPECT_EQ(LoadedInstance<frmWait>(), nullptr);
}

// The move is a chain of timer steps, so the call returns after the first one and the windows stay
// responsive. The test pins the time of each step, the refusal of a second move meanwhile, and
// what the width page is told.
TEST_F(Machine, TheControllersStepsRunTimedWhileTheWindowsGoOn)
{
    LaterWindowsFake page;
    // With the page link installed, the calls made to the width page are collected in page.calls.
    page.Install<AwaPageLink>();
    awaPlxControlEnabled = true;
    for (const char* method : {"ICalibration::GetSetMachineIOOutput", "ICalibration::SetAWAWidth",
                               "ICalibration::PulseMachineIOOutput"})
        RecordTimes(method);
    plxBoardWidth = 254;
    ASSERT_TRUE(General::VerifyAWAPLXCtrlAndMove(plxBoardWidth));
    // Back at once: only the first step has run, the wait window is up.
    EXPECT_EQ(TimedCalls(), QStringList{"0 ICalibration::GetSetMachineIOOutput Enable AWA"});
    ASSERT_NE(LoadedInstance<frmWait>(), nullptr);
    EXPECT_EQ(awaTimeoutTicks, 4);
    // A second call is refused while the first runs.
    EXPECT_FALSE(General::VerifyAWAPLXCtrlAndMove(100));

    // The output is enabled at 0, the width is sent at 6000 and again at 6500, and the pulse that
    // starts the move follows at 7000. The width has to be set before the pulse.
    services.timers.Advance(10000);
    EXPECT_EQ(TimedCalls(),
              (QStringList{"0 ICalibration::GetSetMachineIOOutput Enable AWA",
                           "6000 ICalibration::SetAWAWidth", "6500 ICalibration::SetAWAWidth",
                           "7000 ICalibration::PulseMachineIOOutput Move AWA"}));
    for (const RecordedCall& call : engine.CallsOf("ICalibration::SetAWAWidth"))
        EXPECT_EQ(call.Input("dWidth")->GetR8(), 254);
    EXPECT_EQ(engine.CallsOf("ICalibration::PulseMachineIOOutput")[0].Input("iTimeout")->GetI4(),
              1000);
    // The pending width is cleared once the move has been started, while the engine still received
    // 254 in both calls.
    EXPECT_EQ(plxBoardWidth, 0);
    // With a page present its timers are switched on to follow the move, in this order.
    EXPECT_EQ(page.calls,
              (QStringList{"tmrAWAProcessTimeout.Enabled=1", "tmrAWAMoveToSetPosition.Enabled=1",
                           "tmrMoveToBoardWidthFromPLX.Enabled=1"}));
    // Done: the next call runs.
    EXPECT_TRUE(General::VerifyAWAPLXCtrlAndMove(100));
    // Nothing at all while the width does not follow the board program.
    awaPlxControlEnabled = false;
    engine.ClearCalls();
    // Lets the move to 100 run out, so the refusal below comes from the setting and not from a
    // move still in progress.
    services.timers.Advance(10000);
    EXPECT_FALSE(General::VerifyAWAPLXCtrlAndMove(100));
}

// Colours are decimal or, after "&H" in either case, hexadecimal, with blanks around them allowed.
// The value must fit 32 unsigned bits: "&H100000000" needs 33 and is refused, as are negative
// numbers and a bare "&H".
TEST_F(Machine, ErrorColours)
{
    struct Case
    {
        const char* text;
        std::optional<std::uint32_t> colour;
    };
    const Case cases[] = {{"255", 255u},
                          {"&HFF", 255u},
                          {"&hff", 255u},
                          {"&H0000FF00", 65280u},
                          {" 65280 ", 65280u},
                          {"&H", std::nullopt},
                          {"&H100000000", std::nullopt},
                          {"red", std::nullopt},
                          {"-1", std::nullopt},
                          {"", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(General::ColourFromText(QString::fromLatin1(c.text)), c.colour) << c.text;

    Write("GUISettings", "AreaErrorColour", QStringLiteral("&H0000FF00"));
    Write("GUISettings", "YErrorColour", QStringLiteral("garbage"));
    Write("GUISettings", "BridgeErrorColour", QStringLiteral("16711680"));
    // Seven is none of the expected colours, so an entry that the read leaves untouched shows up.
    errorColours.fill(7);
    General::ReadErrorColours();
    // "&H0000FF00" gives 65280 and "16711680" is taken as decimal. Entries that are missing or
    // unreadable become 255, so one bad text does not affect its neighbours.
    EXPECT_EQ(errorColours, (std::array<std::uint32_t, 6>{255, 65280, 255, 16711680, 255, 255}));
}

// Values that do not exist are written with their defaults, while existing ones are kept. The two
// paths follow the folders given in SetUp.
TEST_F(Machine, BackupDefaultsOnTheFirstRun)
{
    LaterWindowsFake backup;
    backup.Install<BackupTimerLink>();
    General::GetBackupStatus();
    EXPECT_EQ(Read("Backup", "automaticBackup"), QStringLiteral("0"));
    EXPECT_EQ(Read("Backup", "backupInterval"), QStringLiteral("daily"));
    EXPECT_EQ(Read("Backup", "backupTime"), QStringLiteral("17:00"));
    EXPECT_EQ(Read("Backup", "configFile"), QStringLiteral("c:\\zqx\\config\\BackupFiles.xml"));
    EXPECT_EQ(Read("Backup", "lastBackupDate"), QStringLiteral("01/01/2000"));
    EXPECT_EQ(Read("Backup", "logFile"), QStringLiteral("c:\\zqx\\log\\BackupFiles.log"));
    EXPECT_EQ(Read("Backup", "logging"), QStringLiteral("0"));
    EXPECT_TRUE(backup.calls.isEmpty());

    // Present as 0: nothing written, no timer; 1 starts the timer.
    Write("Backup", "backupTime", QStringLiteral("09:30"));
    General::GetBackupStatus();
    EXPECT_EQ(Read("Backup", "backupTime"), QStringLiteral("09:30"));
    EXPECT_TRUE(backup.calls.isEmpty());
    Write("Backup", "automaticBackup", QStringLiteral("1"));
    General::GetBackupStatus();
    // The list holds the calls of all three runs, so a single entry proves that the first two
    // started no timer.
    EXPECT_EQ(backup.calls, QStringList{"StartBackupTimer"});
}

TEST_F(Machine, OutputsSensorsAndTheMachineModel)
{
    // The two answers are used up in order: the first query gets false and the second true. A
    // first answer of false must therefore not end the check.
    engine.Once("ICalibration::GetMachineIOOutputStatus",
                {S_OK, {OutBool("bStatus", false)}, {}, {}});
    engine.Once("ICalibration::GetMachineIOOutputStatus",
                {S_OK, {OutBool("bStatus", true)}, {}, {}});
    EXPECT_TRUE(General::IsBoardPresent()) << "a board on rail 2 only";
    EXPECT_EQ(engine.CountOf("ICalibration::GetMachineIOOutputStatus"), 2);

    engine.ClearCalls();
    // Both lasers are switched through machine outputs, while the lighting rings take one call to
    // the lighting controller.
    General::SetLasersAndLightingRings(true, false);
    const auto outputs = engine.CallsOf("ICalibration::GetSetMachineIOOutput");
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].Input("sOutput")->GetBstr().str(), "Laser1");
    EXPECT_EQ(outputs[1].Input("sOutput")->GetBstr().str(), "Laser2");
    EXPECT_EQ(engine.CountOf("ILightingController::SetLightingRingsForQM"), 1);

    // The model: the newer key first; the revisions asked once, only on the
    // model with the lighting controller, in its two spellings.
    EXPECT_EQ(General::GetMachineType(), QString());
    Write("RWSeries", "Type", QStringLiteral("QM72i"));
    EXPECT_EQ(General::GetMachineType(), QStringLiteral("QM72i"));
    General::CacheLightingControllerResponse();
    EXPECT_EQ(engine.CountOf("ILightingController::GetLQCQueryResponse"), 0);
    // RWSeries still says QM72i, so this also shows that MachineType takes precedence. The
    // lower-case spelling must be recognised as the model with the controller.
    Write("MachineType", "Type", QStringLiteral("qm72ii"));
    engine.Returns("ILightingController::GetLQCQueryResponse",
                   {guitest::Out("sLQCResponse", "R1.2")});
    // The second call finds the revisions already stored and must not ask the engine again, hence
    // the count of 1.
    General::CacheLightingControllerResponse();
    General::CacheLightingControllerResponse();
    EXPECT_EQ(lightingControllerRevisions, QStringLiteral("R1.2"));
    EXPECT_EQ(engine.CountOf("ILightingController::GetLQCQueryResponse"), 1);
}

// One fake stands behind three links, so its list shows the order of calls across the windows. The
// wait window and the pending flag are set beforehand to give the recovery something to clear.
TEST_F(Machine, RecoveringAfterAFault)
{
    LaterWindowsFake windows;
    windows.Install<AwaPageLink>();
    windows.Install<AwaCalibrationLink>();
    windows.Install<PreferencesWindowLink>();
    FormInstance<frmWait>().Wait(nullptr, QStringLiteral("x"), false);
    awaBoardWidthMovePending = true;
    General::RecoverIfAWAProblemsOccur(true);
    EXPECT_EQ(LoadedInstance<frmWait>(), nullptr);
    EXPECT_FALSE(awaBoardWidthMovePending);
    // The order matters in this comparison, but the entries do not say which link was called:
    // "Close" appears three times.
    EXPECT_EQ(windows.calls,
              (QStringList{"Close", "EnableAllAWAControls(1)", "tmrAWAAxisHomingFinished.Enabled=0",
                           "tmrAWAProcessTimeout.Enabled=0",
                           "TmrPollCurrentAWaConveyorWidth.Enabled=1", "EnableAllAWAControls(1)",
                           "tmrMoveToBoardWidthFromPLX.Enabled=0", "Close", "Close"}));
    const auto outputs = engine.CallsOf("ICalibration::GetSetMachineIOOutput");
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].Input("sOutput")->GetBstr().str(), "Calibrate AWA");
    EXPECT_EQ(outputs[1].Input("sOutput")->GetBstr().str(), "Home AWA");
}

// Only the exact text "True" switches this on. A missing value or "true" counts as off, unlike the
// width setting, which accepts any text that does not mean off.
TEST_F(Machine, UpdateErrorListSetting)
{
    EXPECT_FALSE(General::GetUpdateErrorListSetting());
    Write("GUISettings", "UpdateErrorListDuringInspection", QStringLiteral("true"));
    EXPECT_FALSE(General::GetUpdateErrorListSetting());
    Write("GUISettings", "UpdateErrorListDuringInspection", QStringLiteral("True"));
    EXPECT_TRUE(General::GetUpdateErrorListSetting());
}

} // namespace
