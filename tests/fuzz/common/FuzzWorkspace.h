#pragma once
// The older code's working folder c:\zqx (with data and log) on drives of
// the fuzz program's own, made at the first call and removed at exit; the
// working folder and the installation root point at it.

#include "engine/frame/registry/RootPaths.h"
#include "support/installation/TempDrives.h"

#include <filesystem>
#include <fstream>
#include <string>

inline void UseFuzzWorkspace()
{
    static kyv::testing::TempDrives drives;
    static const bool made = []
    {
        const std::filesystem::path zqx = drives.DriveC() / "zqx";
        std::filesystem::create_directories(zqx / "data");
        std::filesystem::create_directories(zqx / "log");
        std::filesystem::current_path(zqx);
        SetInstallationRoot("c:\\zqx\\");
        return true;
    }();
    (void)made;
}

// Writes `text` to a file of the working folder as it stands.
inline void WriteFuzzFile(const char* relative, const std::string& text)
{
    std::ofstream(relative, std::ios::binary) << text;
}
