// The GUI's start-up and shut-down against the fake engine: what the user
// sees and what the engine is asked, in each of the start-up's ways.

#include "GuiTest.h"

#include "gui/runtime/engine/ConsoleLists.h"
#include "gui/runtime/engine/EngineSession.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/main/MainMod.h"
#include "gui/startup/main/frmTheKT4.h"
#include "gui/startup/windows/frmConsoleOutput.h"
#include "gui/startup/windows/frmSplash.h"
#include "gui/startup/windows/frmSystemError.h"
#include "gui/startup/windows/frmTaskchooser.h"

#include <QTimer>

#include <fstream>

using namespace gui;
using guitest::GuiTest;
using guitest::Out;
using guitest::OutI4;

namespace
{

// Runs MainMod::Main against a scripted engine and judges the start-up by the engine's call log,
// the forms left loaded and the boxes shown. A start has two halves: Main returns with the
// initialisation still pending, and CompleteStartup sends the engine's notice that finishes it.
// Replies, failures and registry settings must therefore be in place before the half that uses
// them. The platform's answers come from fixture fields that are read when asked, so a test may
// change them between two runs of Main. Closing the task chooser starts the shut-down, which some
// tests follow up to the engine's release.
class Startup : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        MainMod::SetStartupPlatform({[this] { return !otherCopyRunning; },
                                     [this](const char* client, const char* server)
                                     {
                                         serverStartedFor = std::string(client) + "/" + server;
                                         return clientServerStart;
                                     }});
        FormRegistry::OnUnloaded([this](const QString& name) { unloaded.push_back(name); });
        // Scripted last, so that a test starts from a complete normal run and replaces only the
        // replies it is about.
        engine.ScriptNormalStart();
    }
    void TearDown() override
    {
        // The platform's lambdas hold this fixture's address, so they are replaced before the
        // fixture is destroyed; a later call to them would read a dead object.
        MainMod::SetStartupPlatform({});
        GuiTest::TearDown();
    }
    // The engine's start-up error.
    void StartupError(int code, const char* text)
    {
        // The call itself still succeeds: the error travels in its output values, unlike
        // engine.Fails, which makes the call return a failure code. Must be set before Main.
        engine.Returns("IKT4::InitialiseKT4", {OutI4("error", code), Out("errorString", text)});
    }
    // Calls of interest, in order.
    std::vector<std::string> Sequence(const std::vector<std::string>& ofInterest) const
    {
        // Keeps order and repeats, so comparing the result with a full list also catches a listed
        // call made twice or not at all. Calls outside the list are ignored and need a count of
        // their own.
        std::vector<std::string> seen;
        for (const std::string& name : engine.CallNames())
            if (std::find(ofInterest.begin(), ofInterest.end(), name) != ofInterest.end())
                seen.push_back(name);
        return seen;
    }
    std::vector<QString> ShownNames() const
    {
        std::vector<QString> names;
        for (const auto& shown : services.dialogs.ShownBoxes())
            names.push_back(shown.name);
        return names;
    }
    void CompleteStartup()
    {
        // The event loop runs after the notice, so that work posted to it is done before the
        // caller's checks.
        engine.StartupCompleted();
        guitest::ProcessEvents();
    }

    // The platform's first answer is the negation of this: true makes it report that this copy may
    // not start.
    bool otherCopyRunning = false;
    // What the platform's second answer returns: 1 lets the start go on, 0 ends it before the
    // engine is touched.
    int clientServerStart = 1;
    std::string serverStartedFor;
    std::vector<QString> unloaded;
};

// Both inspection mode calls are listed although a start makes only one of them, so the wrong one
// would show up in the compared sequence.
const std::vector<std::string> kStartCalls = {"IKT4::GetVersion",
                                              "IKT4::GetZQXRoot",
                                              "IKT4::GetRegistryRoot",
                                              "IKT4::InitialiseKT4",
                                              "IOptions::GetGeneralLogLevel",
                                              "IDatabase::LoadAlternativeTypes",
                                              "IKT4::SetInspectionMode",
                                              "IKT4::SetInspectionModeOpto",
                                              "IKT4::GetApplicationMode",
                                              "IDisplay::SetListBox",
                                              "IKT4::SetMessagePipeAsActive",
                                              "IDatabase::SaveAlternativeTypes",
                                              "IKT4::ReleaseKT4"};

TEST_F(Startup, NormalStartCompletesOnTheFirstAsynchRequestAndShutsDownCleanly)
{
    MainMod::Main();
    EXPECT_EQ(serverStartedFor, "AOIClient/Veskor");
    frmSplash* splash = LoadedInstance<frmSplash>();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    frmTaskchooser* chooser = LoadedInstance<frmTaskchooser>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_TRUE(initialisationPending);
    EXPECT_EQ(engineVersion, QStringLiteral("3.1.6.02.KRV"));
    EXPECT_EQ(dataFolder, QStringLiteral("c:\\zqx\\data\\"));
    // The engine knows a list only by its token. During the start-up it is given the splash's
    // list, as the console window does not exist yet.
    EXPECT_EQ(engine.CallsOf("IKT4::InitialiseKT4").front().Input("listBoxWindow")->GetI4(),
              ConsoleLists::TokenOf(splash->lbConsoleOutput));

    CompleteStartup();
    EXPECT_FALSE(initialisationPending);
    EXPECT_FALSE(asyncRequestPending);
    EXPECT_EQ(LoadedInstance<frmSplash>(), nullptr);
    EXPECT_TRUE(chooser->isVisible());
    // A second notice must be harmless: the count of LoadAlternativeTypes stays at 1.
    engine.StartupCompleted(); // later requests do not start it again
    guitest::ProcessEvents();
    EXPECT_EQ(engine.CountOf("IDatabase::LoadAlternativeTypes"), 1);

    chooser->close(); // the user closes the task chooser
    guitest::ProcessEvents();
    EXPECT_TRUE(FormRegistry::Loaded().empty());
    ASSERT_FALSE(unloaded.empty());
    EXPECT_EQ(unloaded.back(), QStringLiteral("frmTheKT4"));
    // The order matters at the end: the types are saved while the engine is still held, and the
    // release comes last. SetInspectionMode is absent because the registry has no MachineIO
    // setting here.
    EXPECT_EQ(
        Sequence(kStartCalls),
        (std::vector<std::string>{"IKT4::GetVersion", "IKT4::GetZQXRoot", "IKT4::GetRegistryRoot",
                                  "IKT4::InitialiseKT4", "IOptions::GetGeneralLogLevel",
                                  "IDatabase::LoadAlternativeTypes", "IKT4::SetInspectionModeOpto",
                                  "IKT4::GetApplicationMode", "IDisplay::SetListBox",
                                  "IKT4::SetMessagePipeAsActive", "IDatabase::SaveAlternativeTypes",
                                  "IKT4::ReleaseKT4"}));
    // Token 0 means no list: the console output was not opened on the splash. When it was, the
    // console window's own token is passed here.
    EXPECT_EQ(engine.CallsOf("IDisplay::SetListBox").front().Input("listBox")->GetI4(), 0);
    EXPECT_EQ(engine.CallsOf("IKT4::SetInspectionModeOpto").front().Input("mode")->GetI4(),
              kyvManual);
    EXPECT_EQ(engine.CountOf("ICalibration::CheckPLCProgramIsValid"), 1);
    EXPECT_EQ(engine.CountOf("IInspect::IsOffline"), 1);
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
}

TEST_F(Startup, MachineIOSettingChoosesTheInspectionModeCall)
{
    // The key is created before its value is set, and both before Main, since the setting decides
    // which of the two mode calls the start-up makes.
    sharedRegistry().CreateNewKey(HKEY_LOCAL_MACHINE,
                                  QStringLiteral("SOFTWARE\\Kyvora\\KT-4\\MachineIO"));
    sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE,
                                 QStringLiteral("SOFTWARE\\Kyvora\\KT-4\\MachineIO"),
                                 QStringLiteral("Enabled"), QStringLiteral("Enabled"), REG_SZ);
    MainMod::Main();
    CompleteStartup();
    ASSERT_EQ(engine.CountOf("IKT4::SetInspectionMode"), 1);
    EXPECT_EQ(engine.CountOf("IKT4::SetInspectionModeOpto"), 0);
    const auto call = engine.CallsOf("IKT4::SetInspectionMode").front();
    EXPECT_EQ(call.Input("mode")->GetI4(), kyvManual);
    EXPECT_EQ(call.Input("Rail")->GetI4(), kyvOne);
}

TEST_F(Startup, VersionThatDiffersInCaseShowsTheVersionWindowAndEnds)
{
    // Only the last three letters differ, krv against KRV, so a comparison that ignores case would
    // let this start go on.
    engine.Returns("IKT4::GetVersion", {Out("versionNumber", "3.1.6.02.krv")});
    MainMod::Main();
    EXPECT_EQ(ShownNames(), (std::vector<QString>{"frmVersionErr"}));
    EXPECT_TRUE(FormRegistry::Loaded().empty());
    EXPECT_EQ(engine.CountOf("IKT4::ReleaseKT4"), 0);
    EXPECT_EQ(engine.CountOf("IKT4::InitialiseKT4"), 0);
}

TEST_F(Startup, EarlyEndsShowNothingAndCallNothing)
{
    // Two separate reasons to end. The server's start is set back to 1 before the second run, so
    // that only the other copy can stop it.
    clientServerStart = 0;
    MainMod::Main();
    otherCopyRunning = true;
    clientServerStart = 1;
    MainMod::Main();
    EXPECT_TRUE(FormRegistry::Loaded().empty());
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
    EXPECT_TRUE(engine.CallNames().empty());
    // No engine object was even requested, so both checks come before the connection.
    EXPECT_EQ(connection->ObjectsCreated(), 0);
}

TEST_F(Startup, AnEngineThatCannotBeActivatedIsReportedAsNotRegistered)
{
    // Creation itself fails, so the call log stays empty; the next test gives the same code from a
    // call on an object that exists.
    connection->FailCreation(RPC_E_SERVER_UNAVAILABLE);
    MainMod::Main();
    ASSERT_EQ(ShownNames(), (std::vector<QString>{"frmMessageBox"}));
    const QString prompt = services.dialogs.ShownBoxes().front().prompt;
    EXPECT_TRUE(prompt.startsWith(QStringLiteral("Veskor.exe not found or not registered. \n")));
    EXPECT_TRUE(prompt.contains(QStringLiteral("Veskor -RegServer")));
    EXPECT_TRUE(FormRegistry::Loaded().empty());
    EXPECT_TRUE(engine.CallNames().empty());
}

TEST_F(Startup, ServerUnavailableDuringTheConnectionIsNotRegisteredToo)
{
    engine.Fails("IKT4::GetZQXRoot", RPC_E_SERVER_UNAVAILABLE);
    MainMod::Main();
    EXPECT_EQ(ShownNames(), (std::vector<QString>{"frmMessageBox"}));
    EXPECT_TRUE(FormRegistry::Loaded().empty());
}

TEST_F(Startup, FatalStartupErrorsShowTheModalSystemErrorAndEnd)
{
    struct Case
    {
        int code;
        QString category;
    };
    // Code 7 has no category text, yet its window must still appear with the engine's error string
    // and end the start.
    for (const Case& c : {Case{5, QStringLiteral("Frame Store")}, Case{7, QString()},
                          Case{15, QStringLiteral("Lighting Controller")}})
    {
        // The fakes live through the whole loop; without clearing them, the boxes and calls of one
        // case would be counted in the next.
        engine.ClearCalls();
        services.dialogs.Clear();
        StartupError(c.code, "Could not open the frame grabber");
        QString category, text;
        // Set before Main because the window is modal: Main goes on only once it is closed. The
        // labels are copied inside the handler, as the window is gone when Main returns.
        services.dialogs.Act(
            [&](Form& form)
            {
                auto& window = static_cast<frmSystemError&>(form);
                category = window.LblCategory->text();
                text = window.LblErrorString->text();
                window.cmdClose->click();
            });
        MainMod::Main();
        EXPECT_EQ(ShownNames(), (std::vector<QString>{"frmSystemError"})) << c.code;
        EXPECT_EQ(category, c.category);
        EXPECT_EQ(text, QStringLiteral("Could not open the frame grabber"));
        EXPECT_TRUE(FormRegistry::Loaded().empty());
        // InitialiseKT4 was called but reported a fatal error, so the engine is not released and
        // its options are not read.
        EXPECT_EQ(engine.CountOf("IKT4::ReleaseKT4"), 0);
        EXPECT_EQ(engine.CountOf("IOptions::GetGeneralLogLevel"), 0);
    }
}

TEST_F(Startup, BarcodeErrorGoesOnAndTheTaskChooserWaitsForTheWindow)
{
    // Code 10 is not fatal: Main returns with the error window still open over the splash.
    StartupError(10, "Barcode reader on COM2 does not answer");
    MainMod::Main();
    frmSystemError* window = LoadedInstance<frmSystemError>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->parentWidget(), LoadedInstance<frmSplash>());
    EXPECT_EQ(window->LblCategory->text(), QStringLiteral("BarCode"));
    EXPECT_NE(EngineSession::Current(), nullptr); // the interfaces were obtained

    // Starts as true so that the test also fails if the timer never fires.
    bool chooserShownBeforeClose = true;
    // CompleteStartup waits for the error window, so the click has to come from a timer that fires
    // inside that wait.
    QTimer::singleShot(50,
                       [&]
                       {
                           chooserShownBeforeClose = LoadedInstance<frmTaskchooser>()->isVisible();
                           window->cmdClose->click();
                       });
    CompleteStartup();
    EXPECT_FALSE(chooserShownBeforeClose);
    ASSERT_NE(LoadedInstance<frmTaskchooser>(), nullptr);
    EXPECT_TRUE(LoadedInstance<frmTaskchooser>()->isVisible());
}

TEST_F(Startup, EmptyRootsGiveTheDefaults)
{
    engine.Returns("IKT4::GetZQXRoot", {Out("sZQXRoot", "")});
    engine.Returns("IKT4::GetRegistryRoot", {Out("sRegistryRoot", "")});
    MainMod::Main();
    EXPECT_EQ(installRoot, QStringLiteral("c:\\zqx\\"));
    EXPECT_EQ(registryRoot, QStringLiteral("SOFTWARE\\Kyvora\\"));
}

TEST_F(Startup, PlcDiagnosticsLogIsEmptiedAtEveryStart)
{
    const auto log = OnDriveC("zqx/log/PLCDiagnostics.log");
    // The temporary stream closes the file at the end of the statement, so the old text is on disk
    // before Main. The size check also needs the file to remain, as file_size throws for a missing
    // one.
    std::ofstream(log) << "01/01/2020 PLC Error ---> old\r\n";
    MainMod::Main();
    EXPECT_EQ(std::filesystem::file_size(log), 0u);
}

TEST_F(Startup, FailingEngineCallsAreReportedOnceAndTheStartGoesOn)
{
    engine.Fails("IOptions::GetGeneralLogLevel", E_NOTIMPL);
    engine.Fails("IDatabase::LoadAlternativeTypes", E_NOTIMPL);
    engine.Fails("IInspect::IsOffline", E_NOTIMPL);
    engine.Fails("IDatabase::SaveAlternativeTypes", E_NOTIMPL);
    MainMod::Main();
    CompleteStartup();
    ASSERT_NE(LoadedInstance<frmTaskchooser>(), nullptr);
    EXPECT_TRUE(LoadedInstance<frmTaskchooser>()->isVisible());
    QStringList prompts;
    // Keeps the first two parts between carriage returns, so "a\rb\rc" gives "a\rb", and the rest
    // of the message is not compared.
    for (const auto& shown : services.dialogs.ShownBoxes())
        prompts << shown.prompt.section(u'\r', 0, 1);
    // -2147467263 is E_NOTIMPL, 0x80004001, as a signed number. The prompts are gathered before
    // the chooser closes, so they cover the start-up alone.
    EXPECT_EQ(
        prompts,
        (QStringList{
            "frmTheKT4:InitialiseKT4\rNot implemented",
            "Error Number: -2147467263\rGenerated By formfrmTaskchooser in Subroutine Form_Load",
            "Error Number: -2147467263\rGenerated By formMainMod in Subroutine "
            "CompleteInitialisation"}));
    LoadedInstance<frmTaskchooser>()->close();
    guitest::ProcessEvents();
    // A failed save does not keep the engine from being released.
    EXPECT_EQ(engine.CountOf("IKT4::ReleaseKT4"), 1);
}

TEST_F(Startup, ConsoleLinesFollowTheSplashAndStopAtCompletion)
{
    // The two lines are sent from within InitialiseKT4, while Main is still running; the event
    // loop is run afterwards so that they reach the splash's list.
    engine.On("IKT4::InitialiseKT4", {S_OK,
                                      {OutI4("error", 0), Out("errorString", "")},
                                      [this](const auto&)
                                      {
                                          engine.ConsoleLine(QStringLiteral("Homing X"));
                                          engine.ConsoleLine(QStringLiteral("Homing Y"));
                                      },
                                      {}});
    MainMod::Main();
    guitest::ProcessEvents();
    frmSplash* splash = LoadedInstance<frmSplash>();
    ASSERT_EQ(splash->lbConsoleOutput->count(), 2);
    EXPECT_FALSE(splash->ShowingConsoleOutput());
    // Opening the output on the splash is what makes the console window take over at completion.
    splash->cmdConsole->click();
    EXPECT_TRUE(splash->ShowingConsoleOutput());
    // Together with the two Homing lines this makes 62, more than the 50 that are copied.
    for (int i = 0; i < 60; ++i)
        engine.ConsoleLine(QStringLiteral("line %1").arg(i));
    guitest::ProcessEvents();
    CompleteStartup();
    // The console window took over: at most 50 lines copied, the last selected.
    frmConsoleOutput* console = LoadedInstance<frmConsoleOutput>();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->lbConsoleOutput->count(), 50);
    EXPECT_EQ(console->lbConsoleOutput->currentRow(), 49);
    EXPECT_EQ(console->lbConsoleOutput->Line(0), QStringLiteral("Homing X"));
    EXPECT_TRUE(console->WritesToOwnList());
    EXPECT_EQ(engine.CallsOf("IDisplay::SetListBox").front().Input("listBox")->GetI4(),
              ConsoleLists::TokenOf(console->lbConsoleOutput));
    engine.ConsoleLine(QStringLiteral("after"));
    guitest::ProcessEvents();
    // The limit of 50 holds for the copy only; a new line is added as row 50 and pushes nothing
    // out.
    EXPECT_EQ(console->lbConsoleOutput->Line(50), QStringLiteral("after"));
}

TEST_F(Startup, NoConsoleLinesAfterTheListIsGivenUp)
{
    // The console is never opened here, so after completion no list is current and a late line has
    // to be dropped.
    MainMod::Main();
    CompleteStartup();
    EXPECT_EQ(ConsoleLists::Current(), nullptr);
    engine.ConsoleLine(QStringLiteral("nowhere"));
    EXPECT_NO_FATAL_FAILURE(guitest::ProcessEvents());
}

TEST(BuildTextColumn, PadsToTheColumnOrLeavesTheText)
{
    // A plain test without the fixture, so it must see to the application object itself.
    guitest::EnsureApplication();
    // The column width is passed as text. "ab" in a width of 5 gets three spaces, behind the text
    // for false and in front of it for true; text longer than the width is not cut.
    EXPECT_EQ(MainMod::BuildTextColumn(QStringLiteral("ab"), QStringLiteral("5"), false),
              QStringLiteral("ab   "));
    EXPECT_EQ(MainMod::BuildTextColumn(QStringLiteral("ab"), QStringLiteral("5"), true),
              QStringLiteral("   ab"));
    EXPECT_EQ(MainMod::BuildTextColumn(QStringLiteral("abcdef"), QStringLiteral("3"), true),
              QStringLiteral("abcdef"));
    EXPECT_EQ(MainMod::BuildTextColumn(QString(), QStringLiteral("0"), false), QString());
}

TEST_F(Startup, MachineSettingsAreReadInTheirSteps)
{
    const QString root = QStringLiteral("SOFTWARE\\Kyvora\\KT-4\\");
    sharedRegistry().CreateNewKey(HKEY_LOCAL_MACHINE, root + QStringLiteral("MachineIO\\default"));
    sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, root + QStringLiteral("MachineIO\\default"),
                                 QStringLiteral("AwaPlxControlEnabled"), QStringLiteral("1"),
                                 REG_SZ);
    sharedRegistry().CreateNewKey(HKEY_LOCAL_MACHINE, root + QStringLiteral("GUISettings"));
    sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, root + QStringLiteral("GUISettings"),
                                 QStringLiteral("XErrorColour"), QStringLiteral("&H0000FF00"),
                                 REG_SZ);
    MainMod::Main();
    EXPECT_TRUE(awaPlxControlEnabled);
    // The registry already holds &H0000FF00, but after Main the colour is still the default 0xFF,
    // while the PLC setting has been read.
    EXPECT_EQ(errorColours[kXColour], 0xFFu) << "read when the start-up completes";
    EXPECT_FALSE(sharedRegistry().RegistryKeyExists(HKEY_LOCAL_MACHINE, root + "Backup"));

    CompleteStartup();
    EXPECT_EQ(errorColours[kXColour], 0xFF00u);
    // This colour has no value in the key, so it keeps its default even after the settings are
    // read.
    EXPECT_EQ(errorColours[kHeightColour], 0xFFu);
    // The Backup key was absent after Main, so its value comes from the completion step.
    EXPECT_EQ(sharedRegistry().QueryValue(HKEY_LOCAL_MACHINE, root + "Backup",
                                          QStringLiteral("backupTime"), QString()),
              QStringLiteral("17:00"));
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
}

} // namespace
