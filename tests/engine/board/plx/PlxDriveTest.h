/*
 * Gives a derived test its own installation tree on a temporary C drive, with the cad, data and
 * log folders made in SetUp. The helpers take paths relative to that tree. A fixture that
 * overrides SetUp must call this one to get the folders.
 */
#pragma once
// A drive folder and registry of its own for each test; c:\zqx\ is the
// installation folder.

#include "support/installation/TempDrives.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

class PlxDriveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* folder : {"cad", "data", "log"})
            std::filesystem::create_directories(Installed(folder));
    }

    std::filesystem::path Installed(const std::string& relative) const
    {
        return m_drives.DriveC() / "zqx" / relative;
    }
    void WriteInstalled(const std::string& relative, const std::string& text) const
    {
        kyv::testing::TempDrives::WriteFile(Installed(relative), text);
    }
    std::string ReadInstalled(const std::string& relative) const
    {
        return kyv::testing::TempDrives::ReadFile(Installed(relative));
    }

    kyv::testing::TempDrives m_drives;
};
