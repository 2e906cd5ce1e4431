#pragma once
// The world of the lighting tests: a private drive set and registry with the
// installation folder c:\zqx as working folder, the older lighting state at
// its start values, the engine's kill-request event, a recording OPTO22
// link and a stand-in for the unified light map reader; and, for the
// controller, a simulated lighting controller on a pseudo-terminal mapped to
// COM5.

#include "engine/frame/log/LogState.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/lighting/device/LightingControllerIO.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/lighting/legacy/UnifiedLightMap.h"
#include "engine/lighting/links/InspectionRunLightingLink.h"
#include "engine/machineio/links/Opto22Link.h"
#include "platform/kernel/NamedObjects.h"
#include "platform/serial/PortNames.h"
#include "platform/sim/lighting/SimulatedLightingController.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kyv::testing
{

// Records what the lighting code switches through the OPTO22 code.
struct RecordingOpto22 : Opto22Link
{
    std::optional<int> SetOutput(const std::string& name, int value) override
    {
        calls.push_back("output " + name + "=" + std::to_string(value));
        return value;
    }
    std::optional<int> SetRingLights(int mask) override
    {
        calls.push_back("rings " + std::to_string(mask));
        return mask;
    }
    std::optional<int> SetLights(int mask) override
    {
        lights.push_back(mask);
        return mask;
    }
    std::optional<std::string> LightsOnText() override { return "leds"; }
    std::vector<std::string> calls;
    std::vector<int> lights;
};

// The unified light map reader's stand-in: hands out the applications it
// was given and fills the tables of UnifiedLightMap.h from them.
struct UnifiedMapStandIn : InspectionRunLightingLink
{
    std::optional<int> LoadApplicationLines(const std::string& path) override
    {
        readPaths.push_back(path);
        return 0;
    }
    std::optional<int> CopyApplicationEntries(int application,
                                              UnifiedApplicationEntries& entries) override
    {
        const auto found = applications.find(application < 0 ? current_application : application);
        if (found == applications.end())
            return -1;
        entries = found->second;
        return static_cast<int>(entries.lines.size());
    }
    // Application `number` with its lines, in the mono table and here.
    void Add(int number, const std::string& name,
             const std::vector<UnifiedApplicationEntries::Line>& lines)
    {
        applications[number] = {name, lines};
        ApplicationEntry& entry = mono_application_table[number];
        std::snprintf(entry.name, sizeof entry.name, "%s", name.c_str());
        entry.first = nextLine;
        for (const auto& line : lines)
        {
            LightModeEntry& mode = light_mode_entries[nextLine++];
            std::snprintf(mode.name, sizeof mode.name, "%s", line.name.c_str());
            mode.ringMask = line.ringMask;
            mode.segmentMask = line.segmentMask;
        }
        entry.end = nextLine;
        unified_light_map_loaded = 1;
    }
    std::map<int, UnifiedApplicationEntries> applications;
    std::vector<std::string> readPaths;
    int nextLine = 1; // line 0 stays empty: first = end = 0 means none
};

class LightingWorkspace
{
public:
    LightingWorkspace() : previousFolder_(std::filesystem::current_path())
    {
        SetInstallationRoot("c:\\zqx\\");
        SetRegistryRoot("SOFTWARE\\Kyvora\\");
        for (const char* folder : {"data", "log"})
            std::filesystem::create_directories(Zqx() / folder);
        std::filesystem::current_path(Zqx());
        ResetGeneralLogForTesting();
        reset_light_modes();
        reset_unified_light_map();
        theMachineType.clear();
    }
    ~LightingWorkspace()
    {
        std::filesystem::current_path(previousFolder_);
        reset_light_modes();
        reset_unified_light_map();
        theMachineType.clear();
        ResetGeneralLogForTesting();
    }
    LightingWorkspace(const LightingWorkspace&) = delete;
    LightingWorkspace& operator=(const LightingWorkspace&) = delete;

    std::filesystem::path Zqx() const { return drives.DriveC() / "zqx"; }
    void Write(const std::string& relative, const std::string& text) const
    {
        TempDrives::WriteFile(Zqx() / relative, text);
    }
    std::string Read(const std::string& relative) const
    {
        return TempDrives::ReadFile(Zqx() / relative);
    }
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        return lines;
    }

    TempDrives drives;

private:
    std::filesystem::path previousFolder_;
};

// A lighting controller on COM5, talking to a simulated controller.
class ControllerWorld
{
public:
    static constexpr int kPort = 5;

    explicit ControllerWorld(kyv::sim::LightingControllerFamily family) : peer(family)
    {
        EXPECT_TRUE(peer.IsOpen()) << peer.Error();
        EXPECT_TRUE(kyv::serial::SetDevicePathForPort(kPort, peer.DevicePath()));
    }
    ~ControllerWorld() { SetLightingControllerIO(nullptr); }

    // Logs as the frame starts it, then Initialise; also the engine's one
    // controller (not owned by the global).
    bool Start(std::string* error = nullptr)
    {
        controller.InitialiseLogging("Log\\LightingController.log");
        std::string text;
        const bool started =
            controller.Initialise("EvZqxKillRequest", kPort, 9600, 0, 8, 0, 0, text);
        if (error)
            *error = text;
        if (started)
            SetLightingControllerIO(MakeDevicePtr<LightingController_IO>(&controller, nullptr));
        return started;
    }

    std::shared_ptr<kyv::kernel::Event> kill =
        kyv::kernel::CreateEvent("EvZqxKillRequest", kyv::kernel::EventReset::Manual, false).object;
    kyv::sim::SimulatedLightingController peer;
    LightingController_IO controller;
};

} // namespace kyv::testing
