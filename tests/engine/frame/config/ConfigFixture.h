#pragma once
// A test with its own drives folder and an empty log history, with helpers
// to write configuration files on drive c:.

#include "engine/frame/config/ConfigSectionDocuments.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogState.h"
#include "engine/frame/registry/RootPaths.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace kyv::testing
{

class ConfigFixture : public ::testing::Test
{
protected:
    ConfigFixture()
    {
        SetInstallationRoot("c:\\zqx\\");
        SetRegistryRoot("SOFTWARE\\Kyvora\\");
        ClearLogHistory();
        ClearConfigDocumentCache();
    }
    ~ConfigFixture() override { ClearConfigDocumentCache(); }

    // Writes c:\cfg\<name> and returns its Windows-style name.
    std::string WriteConfig(const std::string& name, const std::string& text)
    {
        TempDrives::WriteFile(temp.DriveC() / "cfg" / name, text);
        return "c:\\cfg\\" + name;
    }
    std::filesystem::path Native(const std::string& name) const
    {
        return temp.DriveC() / "cfg" / name;
    }

    static std::string History()
    {
        std::ostringstream stream;
        WriteLogHistory(stream);
        return stream.str();
    }

    TempDrives temp;
};

} // namespace kyv::testing
