#pragma once
// Stand-ins for the site's programs the engine starts by name ("error_proc.bat",
// "reoc", ...): small shell scripts in a folder put first in PATH for the
// object's life, so a test sees the arguments a program got and what it found.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

namespace kyv::testing
{

class SiteProgramStubs
{
public:
    explicit SiteProgramStubs(std::filesystem::path folder) : folder_(std::move(folder))
    {
        const char* path = std::getenv("PATH");
        savedPath_ = path != nullptr ? path : "/usr/bin:/bin";
        std::filesystem::create_directories(folder_);
        setenv("PATH", (folder_.string() + ":" + savedPath_).c_str(), 1);
    }
    ~SiteProgramStubs() { setenv("PATH", savedPath_.c_str(), 1); }
    SiteProgramStubs(const SiteProgramStubs&) = delete;
    SiteProgramStubs& operator=(const SiteProgramStubs&) = delete;

    // The program `name` runs `script` with /bin/sh.
    void Add(const std::string& name, const std::string& script) const
    {
        const std::filesystem::path file = folder_ / name;
        std::ofstream(file, std::ios::binary) << "#!/bin/sh\n" << script;
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }

private:
    std::filesystem::path folder_;
    std::string savedPath_;
};

} // namespace kyv::testing
