#pragma once
// The setting an engine object in process starts in: private
// drives and registry with the simulated installation, the GUI side of the
// display surface, the engine program's links, and the working folder put
// back afterwards.

#include "InstalledEngineLinks.h"
#include "support/installation/SimulatedInstallation.h"

#include "engine/frame/config/InspUnitConfigFile.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/display/DisplayHost.h"
#include "support/installation/TempDrives.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace kyv::testing
{

class EngineSetting
{
public:
    EngineSetting() : installation_(drives_.DriveC())
    {
        setenv("KYV_DISPLAY_NAMESPACE", ("kyvstartup" + std::to_string(getpid())).c_str(), 1);
        previousFolder_ = std::filesystem::current_path();
        SetInstallationRoot("c:\\zqx\\");
        SetRegistryRoot("SOFTWARE\\Kyvora\\");
        ResetRegistryRootCheckForTesting();
        host_.AttachWindow(0, 0, SimulatedInstallation::kImageWidth,
                           SimulatedInstallation::kImageHeight, 1);
    }
    ~EngineSetting()
    {
        std::filesystem::current_path(previousFolder_);
        host_.Release();
    }
    EngineSetting(const EngineSetting&) = delete;
    EngineSetting& operator=(const EngineSetting&) = delete;

    // Writes the installation as `installation_` now stands.
    void WriteInstallation()
    {
        installation_.WriteRegistry(drives_.Root() / "registry");
        installation_.WriteFiles();
    }

protected:
    TempDrives drives_;
    SimulatedInstallation installation_;
    kyv::display::DisplayHost host_;
    InstalledEngineLinks links_;
    std::filesystem::path previousFolder_;
};

} // namespace kyv::testing
