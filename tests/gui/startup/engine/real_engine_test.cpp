// The GUI's start-up against the real engine program on a private bus: the
// engine is registered, activated by the GUI's first call, answers the
// version the GUI was built for, and InitialiseKT4 answers 0. The engine's
// first EvAsynchRequest completes the start-up, which reaches the task
// chooser without a box. Closing the GUI releases the engine, which ends
// five seconds after the GUI has gone.

#include "GuiTest.h"

#include "gui/dialogs/utilities/FormMod.h"
#include "gui/runtime/engine/BusEngine.h"
#include "gui/runtime/engine/EngineSession.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/main/MainMod.h"
#include "gui/startup/main/frmTheKT4.h"
#include "gui/startup/windows/frmSplash.h"
#include "gui/startup/windows/frmTaskchooser.h"
#include "platform/instance/Pelorin.h"
#include "support/engine/EngineOnBus.h"
#include "support/installation/SimulatedInstallation.h"

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

using namespace gui;
using namespace std::chrono_literals;

namespace
{

int RunProgram(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The environment of the programs the bus starts: the engine shares this
// test's registry, drives and display objects.
void ShareEnvironmentWithTheBus()
{
    std::map<std::string, std::string> environment;
    for (const char* name : {"KYV_REGISTRY", "KYV_DRIVES", "KYV_DISPLAY_NAMESPACE"})
        if (const char* value = std::getenv(name))
            environment[name] = value;
    auto connection = sdbus::createSessionBusConnection();
    auto bus = sdbus::createProxy(*connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
    bus->callMethod("UpdateActivationEnvironment")
        .onInterface("org.freedesktop.DBus")
        .withArguments(environment);
}

class RealEngine : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        connection.reset();
        ShareEnvironmentWithTheBus();
        ASSERT_EQ(RunProgram({VESKOR_PROGRAM, "-RegServer"}), 0);
    }
    void TearDown() override
    {
        SetEngineConnection(nullptr);
        MainMod::SetStartupPlatform({});
        GuiTest::TearDown();
        EXPECT_TRUE(kyv::testing::WaitEngine(false, 20s)) << "the engine outlived the GUI";
        for (int i = 0; i < 100 && RunProgram({VESKOR_PROGRAM, "-UnregServer"}) != 0; ++i)
            std::this_thread::sleep_for(100ms);
    }
};

TEST_F(RealEngine, StartsConnectsAndReleasesTheEngine)
{
    // The engine reads its installation root from what the GUI writes.
    const QString roots = QStringLiteral("SOFTWARE\\Tessary Technologies\\QM72");
    sharedRegistry().CreateNewKey(HKEY_LOCAL_MACHINE, roots);
    ASSERT_TRUE(sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, roots, QStringLiteral("ZqxRoot"),
                                             QStringLiteral("c:\\zqxgui\\"), REG_SZ));
    // The simulated machine installed there, for the engine's start-up.
    kyv::testing::SimulatedInstallation machine(OnDriveC(""), "zqxgui");
    machine.WriteFiles();
    machine.WriteRegistry(std::getenv("KYV_REGISTRY"));
    std::ofstream(OnDriveC("zqxgui/log/PLCDiagnostics.log")) << "old line\r\n";

    Pelorin::Instance instance("qmGUI");
    MainMod::SetStartupPlatform({[&instance] { return instance.Lock(); },
                                 [](const char* client, const char* server)
                                 { return Pelorin::ClientServerStart(client, server); }});
    {
        BusEngineConnection engineBus;
        SetEngineConnection(&engineBus);
        MainMod::Main();
        EXPECT_TRUE(kyv::testing::EngineRunning());
        EXPECT_EQ(engineVersion, QStringLiteral("3.1.6.02.KRV"));
        EXPECT_EQ(installRoot, QStringLiteral("c:\\zqxgui\\"));
        EXPECT_EQ(std::filesystem::file_size(OnDriveC("zqxgui/log/PLCDiagnostics.log")), 0u);
        ASSERT_NE(LoadedInstance<frmTheKT4>(), nullptr);
        ASSERT_NE(EngineSession::Current(),
                  nullptr); // InitialiseKT4 answered 0: the interfaces were taken
        ASSERT_NE(LoadedInstance<frmTaskchooser>(), nullptr);

        // The engine's start-up request ends: the splash goes and the task
        // chooser shows, and no step of the start-up showed a box.
        EXPECT_TRUE(WaitUntil([] { return !initialisationPending; }, 120000));
        guitest::ProcessEvents();
        EXPECT_EQ(LoadedInstance<frmSplash>(), nullptr);
        ASSERT_NE(LoadedInstance<frmTaskchooser>(), nullptr);
        EXPECT_TRUE(LoadedInstance<frmTaskchooser>()->isVisible());
        for (const auto& shown : services.dialogs.ShownBoxes())
            ADD_FAILURE() << "a box: " << shown.prompt.toStdString();

        std::vector<QString> unloaded;
        FormRegistry::OnUnloaded([&](const QString& name) { unloaded.push_back(name); });
        FormMod::UnloadAllForms();
        guitest::ProcessEvents();
        ASSERT_FALSE(unloaded.empty());
        EXPECT_EQ(unloaded.back(), QStringLiteral("frmTheKT4"));
        EXPECT_TRUE(FormRegistry::Loaded().empty());
        EXPECT_EQ(EngineSession::Current(), nullptr);
        SetEngineConnection(nullptr);
    }
    // The GUI has gone from the bus; the engine follows five seconds later.
    EXPECT_TRUE(kyv::testing::EngineRunning());
    EXPECT_TRUE(kyv::testing::WaitEngine(false, 20s));
}

} // namespace
