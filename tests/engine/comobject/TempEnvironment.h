#pragma once
// Points every place the engine may write (drives, registry, XDG folders) at
// a temporary folder made for the test program, removed when it ends.

#include <cstdlib>
#include <filesystem>
#include <string>

class TempEnvironment
{
public:
    TempEnvironment()
    {
        char pattern[] = "/tmp/kyv-comobject-XXXXXX";
        root_ = ::mkdtemp(pattern);
        for (const char* name :
             {"KYV_DRIVES", "KYV_REGISTRY", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
        {
            const auto folder = root_ / name;
            std::filesystem::create_directories(folder);
            ::setenv(name, folder.c_str(), 1);
        }
    }
    ~TempEnvironment()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    const std::filesystem::path& Root() const { return root_; }

private:
    std::filesystem::path root_;
};

// The program's one environment, set up before any test runs.
inline TempEnvironment& TheTempEnvironment()
{
    static TempEnvironment environment;
    return environment;
}
