#pragma once
// The fixture of the GUI tests: the Qt application on the offscreen
// platform, the scripted services, a FakeEngine behind the GUI's engine
// connection, the shared globals at their start values, and the registry,
// drives and data folders in a temporary folder of the test's own. Every
// window still loaded at the end is unloaded.

#include "FakeConnection.h"
#include "FakeEngine.h"

#include "gui/runtime/services/ScriptedServices.h"

#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace gui
{
class frmTheKT4;
}

namespace guitest
{

// Makes the application (offscreen) once per test program.
void EnsureApplication();
// Runs the queued events (engine events, deferred deletes) once.
void ProcessEvents();

class GuiTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureApplication(); }
    void SetUp() override;
    void TearDown() override;

    // The fake, as the engine object the start-up took (what the features'
    // engine clients call).
    void TakeEngine();
    // The hidden engine window started over the fake as after a normal
    // start-up (the splash gone, the calls so far cleared).
    gui::frmTheKT4& StartHiddenWindow();
    // A file under the drive folder of c: ("zqx/log/x.log").
    std::filesystem::path OnDriveC(const std::string& relative) const;
    // A text value of the machine's registry key (under the program's root).
    void SetRegistryText(const QString& key, const QString& name, const QString& text) const;
    // The machine I/O switch ("KT-4\MachineIO" "Enabled") set and read again,
    // as the start-up reads it.
    void SetMachineIO(const QString& enabled) const;
    // The PLC's code files in the data folder, as General::GetError and
    // GetEvent read them.
    void WritePlcCodeFiles(const std::string& errorCodes,
                           const std::string& eventCodes = "<Codes/>") const;

    std::filesystem::path root_;
    gui::ScriptedServices services;
    FakeEngine engine;
    std::unique_ptr<FakeConnection> connection;
};

} // namespace guitest
