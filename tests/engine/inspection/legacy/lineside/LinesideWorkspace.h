/*
 * Builds a fresh folder under the system's temporary directory, hands it to a WorkingFolder and
 * deletes it when the object goes. The file helpers are static and take relative paths, so they
 * resolve against the process's current directory, not against root_.
 */
#pragma once
// A working folder of its own with data/ and log/, as the engine's
// installation folder, for the line-side files' tests.

#include "support/installation/WorkingFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

class LinesideWorkspace
{
public:
    LinesideWorkspace()
        : root_(std::filesystem::temp_directory_path() /
                ("kyv_lineside_" + std::to_string(getpid()))),
          folder_(Prepared(root_))
    {
    }
    ~LinesideWorkspace()
    {
        // The error_code overload reports a failed removal here instead of throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    LinesideWorkspace(const LinesideWorkspace&) = delete;
    LinesideWorkspace& operator=(const LinesideWorkspace&) = delete;

    static void Write(const std::string& relative, const std::string& text)
    {
        std::ofstream(relative, std::ios::binary) << text;
    }
    static std::string Read(const std::string& relative)
    {
        std::ifstream in(relative, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static bool Exists(const std::string& relative) { return std::filesystem::exists(relative); }

private:
    // Runs in the initializer list, so root_ must stay declared before folder_; leftovers of an
    // earlier process with the same id are removed first.
    static const std::filesystem::path& Prepared(const std::filesystem::path& root)
    {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "data");
        std::filesystem::create_directories(root / "log");
        return root;
    }
    std::filesystem::path root_;
    kyv::testing::WorkingFolder folder_;
};
