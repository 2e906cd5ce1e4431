#pragma once
// Makes a folder the process's working folder for a test's life, as the
// engine's start-up makes the installation folder current, and puts the
// previous one back. Parallel test programs then never share files that the
// code under test writes to its working folder.

#include <filesystem>

namespace kyv::testing
{

class WorkingFolder
{
public:
    explicit WorkingFolder(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path())
    {
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(previous_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path previous_;
};

} // namespace kyv::testing
