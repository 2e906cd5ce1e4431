#pragma once
// The private folders of one fuzz target's process: a drive set whose
// c:\zqx (with cad, data and log) is the working folder, and its own
// registry and configuration folders, removed at exit.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace kyv::fuzz
{

// The installation folder c:\zqx of the workspace, made on the first call.
inline const std::filesystem::path& Installation()
{
    // Never destroyed: the clean-up at exit still needs it.
    static const std::filesystem::path* root = new std::filesystem::path(
        []
        {
            char pattern[] = "/tmp/kyv_fuzz_XXXXXX";
            if (mkdtemp(pattern) == nullptr)
                std::abort();
            const std::filesystem::path base = pattern;
            const std::filesystem::path installation = base / "drives" / "c" / "zqx";
            for (const char* folder : {"cad", "data", "log", "img"})
                std::filesystem::create_directories(installation / folder);
            setenv("KYV_DRIVES", (base / "drives").c_str(), 1);
            setenv("KYV_REGISTRY", (base / "registry").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
            setenv("XDG_DATA_HOME", (base / "data").c_str(), 1);
            if (chdir(installation.c_str()) != 0)
                std::abort();
            static const std::filesystem::path removed = base;
            std::atexit([] { std::filesystem::remove_all(removed); });
            return installation;
        }());
    return *root;
}

// Writes the input as a file below the installation folder.
inline void WriteInput(const std::string& relative, const std::uint8_t* data, std::size_t size)
{
    std::ofstream stream(Installation() / relative, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace kyv::fuzz
