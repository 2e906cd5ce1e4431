#pragma once
// The one temporary registry and drive set of the tests: a private folder
// with KYV_DRIVES ("<root>/drives", drive c: made), KYV_REGISTRY
// ("<root>/registry") and the XDG folders ("<root>/xdg") pointing into it,
// removed again with the object. A fixture holds one per test; a test program
// whose tests share one holds it in a gtest Environment or a function-local
// static.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

namespace kyv::testing
{

class TempDrives
{
public:
    TempDrives()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kyv-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        root_ = pattern;
        std::filesystem::create_directories(root_ / "drives" / "c");
        std::filesystem::create_directories(root_ / "registry");
        std::filesystem::create_directories(root_ / "xdg");
        setenv("KYV_DRIVES", (root_ / "drives").c_str(), 1);
        setenv("KYV_REGISTRY", (root_ / "registry").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ / "xdg").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "xdg").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root_ / "xdg").c_str(), 1);
    }
    ~TempDrives()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempDrives(const TempDrives&) = delete;
    TempDrives& operator=(const TempDrives&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path Drives() const { return root_ / "drives"; }
    // Native folder of drive c: ("<drives>/c").
    std::filesystem::path DriveC() const { return root_ / "drives" / "c"; }

    // Creates a file (and its folders) with the given content.
    static void WriteFile(const std::filesystem::path& file, const std::string& content)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    static std::string ReadFile(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path root_;
};

} // namespace kyv::testing
