#pragma once
// The engine's machine as the machine-I/O code finds it, for one test: the
// global information object with the real rails' busy states (from the
// machine-I/O device factory) and an in-memory machine I/O, temporary drives
// with the installation folder c:\zqx as the working folder (log, data and
// cad made), and the process states back at their start.

#include "FakeMachineIO.h"

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/links/DeviceFactories.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/machineio/devices/MachineDevicesForFrame.h"
#include "engine/machineio/status/MachineAlarms.h"
#include "engine/machineio/status/ProcessStates.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace machineio_test
{

class MachineFixture : public ::testing::Test
{
protected:
    explicit MachineFixture(bool withMachineIO = true)
    {
        for (const char* folder : {"log", "data", "cad"})
            std::filesystem::create_directories(Folder() / folder);
        previousFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(Folder());
        if (withMachineIO)
            info->SetMachineIO(MakeDevicePtr<CBaseMachineIO>(&io, nullptr));
        theGlobalInfo.store(info.get());
        reset_process_states();
        reset_machine_alarm_checks();
        reset_older_config();
        reset_board_progress();
    }
    ~MachineFixture() override
    {
        theGlobalInfo.store(nullptr);
        info.reset();
        std::filesystem::current_path(previousFolder_);
    }

    std::filesystem::path Folder() const { return drives.DriveC() / "zqx"; }
    std::string ReadFile(const std::string& relative) const
    {
        return kyv::testing::TempDrives::ReadFile(Folder() / relative);
    }
    void WriteFile(const std::string& relative, const std::string& text) const
    {
        kyv::testing::TempDrives::WriteFile(Folder() / relative, text);
    }

    kyv::testing::TempDrives drives;
    kyv::machineio::MachineDevicesForFrame factory;
    LinkInstallation<MachineDeviceFactory> factoryInstalled =
        install_machine_device_factory(factory);
    FakeMachineIO io;
    std::unique_ptr<CGlobalInfo> info = std::make_unique<CGlobalInfo>();

private:
    std::filesystem::path previousFolder_;
};

} // namespace machineio_test
