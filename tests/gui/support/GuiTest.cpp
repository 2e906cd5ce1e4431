/*
 * Prepares and clears the surroundings of each test. SetUp points the environment at a fresh
 * folder under /tmp before it resets the shared state and puts a connection over the fake engine.
 * TearDown unloads the windows while that connection still exists and deletes the folder last.
 * TakeEngine and StartHiddenWindow are further steps a test calls itself once SetUp has run.
 */
#include "GuiTest.h"

#include "gui/runtime/engine/ConsoleLists.h"
#include "gui/runtime/engine/EngineSession.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/general/General.h"
#include "gui/startup/general/MachineIOSetting.h"
#include "gui/startup/main/frmTheKT4.h"
#include "gui/startup/windows/frmSplash.h"

#include <QApplication>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace guitest
{

void EnsureApplication()
{
    if (QApplication::instance())
        return;
    // Offscreen unless the run names a platform: the X-screen cases ask for xcb and grab from it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv for its whole life, so these have to be
    // static rather than locals of this function.
    static int argc = 1;
    static char name[] = "qmGUI";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

void ProcessEvents()
{
    QCoreApplication::processEvents();
    // processEvents leaves out deferred deletes when no event loop is running, so objects given to
    // deleteLater would otherwise outlive the call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void GuiTest::SetUp()
{
    char pattern[] = "/tmp/kyv-gui-XXXXXX";
    // mkdtemp writes the generated name over the X's, which is why the pattern is a writable
    // array.
    root_ = ::mkdtemp(pattern);
    // Each variable holds the path of a folder with the variable's own name; OnDriveC builds on
    // that, so "zqx/log" becomes root_/KYV_DRIVES/c/zqx/log.
    for (const char* name : {"KYV_DRIVES", "KYV_REGISTRY"})
    {
        const auto folder = root_ / name;
        std::filesystem::create_directories(folder);
        ::setenv(name, folder.c_str(), 1);
    }
    std::filesystem::create_directories(OnDriveC("zqx/log"));
    // Display objects of this process's own, apart from other tests running.
    ::setenv("KYV_DISPLAY_NAMESPACE", ("kyvgui" + std::to_string(::getpid())).c_str(), 1);
    gui::ResetGlobals();
    gui::EngineSession::Drop();
    gui::ConsoleLists::SetCurrent(0);
    connection = std::make_unique<FakeConnection>(engine);
}

void GuiTest::TearDown()
{
    ProcessEvents();
    for (gui::Form* form : gui::FormRegistry::Loaded())
        form->Unload(gui::UnloadMode::Code);
    ProcessEvents();
    gui::FormRegistry::ClearObservers();
    gui::EngineSession::Drop();
    connection.reset();
    gui::ResetGlobals();
    // The error_code overload reports a failed delete without throwing, so leftovers in the folder
    // cannot fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

void GuiTest::TakeEngine()
{
    gui::EngineSession::Take(connection->CreateObject());
}

gui::frmTheKT4& GuiTest::StartHiddenWindow()
{
    engine.ScriptNormalStart();
    gui::frmTheKT4& kt4 = gui::FormInstance<gui::frmTheKT4>();
    EXPECT_TRUE(kt4.InitialiseKT4(0, 0));
    gui::General::InitialiseData();
    if (gui::Form* splash = gui::LoadedInstance<gui::frmSplash>())
        splash->Unload();
    ProcessEvents();
    // Done last, so that a test finds only the engine calls it caused itself.
    engine.ClearCalls();
    return kt4;
}

std::filesystem::path GuiTest::OnDriveC(const std::string& relative) const
{
    return root_ / "KYV_DRIVES" / "c" / relative;
}

void GuiTest::SetRegistryText(const QString& key, const QString& name, const QString& text) const
{
    const QString path = gui::registryRoot + key;
    gui::sharedRegistry().CreateNewKey(gui::HKEY_LOCAL_MACHINE, path);
    gui::sharedRegistry().SetKeyValue(gui::HKEY_LOCAL_MACHINE, path, name, text, gui::REG_SZ);
}

void GuiTest::SetMachineIO(const QString& enabled) const
{
    SetRegistryText(QStringLiteral("KT-4\\MachineIO"), QStringLiteral("Enabled"), enabled);
    gui::MachineIOSetting::IsMachineIOEnabled();
}

void GuiTest::WritePlcCodeFiles(const std::string& errorCodes, const std::string& eventCodes) const
{
    const std::filesystem::path data = OnDriveC("zqx/data");
    std::filesystem::create_directories(data);
    // The temporary streams close at the end of their statements, so both files are complete on
    // return.
    std::ofstream(data / "ErrorCodes.xml") << errorCodes;
    std::ofstream(data / "EventCodes.xml") << eventCodes;
}

} // namespace guitest
