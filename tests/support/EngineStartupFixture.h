#pragma once
// An engine object started in process on the simulated machine's
// installation: private drives and registry, the GUI side of the display
// surface, the engine program's links, and the working folder put back
// afterwards.

#include "InstalledEngineLinks.h"
#include "SimulatedInstallation.h"

#include "engine/comobject/ComKT4.h"
#include "engine/frame/config/InspUnitConfigFile.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/display/DisplayHost.h"
#include "support/TempDrives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <unistd.h>

namespace kyv::testing
{

class EngineStartupTest : public ::testing::Test
{
protected:
    EngineStartupTest() : installation_(drives_.DriveC())
    {
        setenv("KYV_DISPLAY_NAMESPACE", ("kyvstartup" + std::to_string(getpid())).c_str(), 1);
        previousFolder_ = std::filesystem::current_path();
        SetInstallationRoot("c:\\zqx\\");
        SetRegistryRoot("SOFTWARE\\Kyvora\\");
        ResetRegistryRootCheckForTesting();
        host_.AttachWindow(0, 0, SimulatedInstallation::kImageWidth,
                           SimulatedInstallation::kImageHeight, 1);
    }
    ~EngineStartupTest() override
    {
        object_.ReleaseKT4();
        std::filesystem::current_path(previousFolder_);
        host_.Release();
    }

    // Writes the installation as `installation_` now stands.
    void WriteInstallation()
    {
        installation_.WriteRegistry(drives_.Root() / "registry");
        installation_.WriteFiles();
    }
    // InitialiseKT4 on the engine object: the start-up code, its text.
    int Start(std::string* text = nullptr)
    {
        ::StartupError code = kyvGeneralError;
        kyv::com::Bstr error = "not set";
        EXPECT_EQ(object_.InitialiseKT4(0, 0, &code, &error), S_OK);
        if (text)
            *text = error.str();
        return code;
    }
    std::string InitialiseLog() const
    {
        return TempDrives::ReadFile(installation_.Folder() / "log" / "Initialise.log");
    }
    // The log with its times and dates masked.
    static std::string Masked(const std::string& log)
    {
        const std::regex time(R"(\d\d:\d\d:\d\d)");
        const std::regex date(R"(\d\d/\d\d/\d\d\d\d)");
        return std::regex_replace(std::regex_replace(log, time, "hh:mm:ss"), date, "dd/mm/yyyy");
    }
    // Threads of this process now.
    static int ThreadCount()
    {
        int count = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator("/proc/self/task"))
            ++count;
        return count;
    }

    TempDrives drives_;
    SimulatedInstallation installation_;
    kyv::display::DisplayHost host_;
    InstalledEngineLinks links_;
    std::filesystem::path previousFolder_;
    CComKT4 object_;
};

} // namespace kyv::testing
