// Every test process gets its own temporary registry and XDG folders, so
// that reading settings never touches the user's and tests run in parallel.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
class TempFolders : public ::testing::Environment
{
public:
    void SetUp() override
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kyv_paste_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        for (const char* name : {"KYV_REGISTRY", "KYV_DRIVES", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        {
            const std::filesystem::path folder = root_ / name;
            std::filesystem::create_directories(folder);
            setenv(name, folder.c_str(), 1);
        }
    }
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }

private:
    std::filesystem::path root_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new TempFolders);
} // namespace
