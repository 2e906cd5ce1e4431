#pragma once
// The older code's working folder for a test: a private drive c: with the
// installation folder c:\zqx made current, the older configuration and
// data-file names at their defaults, and the operator console captured.

#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/LogState.h"
#include "engine/frame/registry/RootPaths.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kyv::testing
{

// The console's lines, as the GUI's list would receive them.
class CapturedConsole final : public MessageListSink
{
public:
    int LineCount() override { return 0; }
    void AppendLine(const std::string& text, bool, int) override { lines.push_back(text); }
    bool Saw(const std::string& part) const
    {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> lines;
};

class OlderCodeFolder : public ::testing::Test
{
protected:
    OlderCodeFolder()
    {
        previous_ = std::filesystem::current_path();
        std::filesystem::create_directories(Folder() / "data");
        std::filesystem::create_directories(Folder() / "log");
        std::filesystem::current_path(Folder());
        SetInstallationRoot("c:\\zqx\\");
        reset_older_config();
        reset_data_file_names();
        ClearLogHistory();
        SetMessageListBox(std::make_shared<CMessageListBox>(console_, 1000));
    }
    ~OlderCodeFolder() override
    {
        SetMessageListBox(nullptr);
        reset_older_config();
        reset_data_file_names();
        std::filesystem::current_path(previous_);
    }

    std::filesystem::path Folder() const { return drives_.DriveC() / "zqx"; }
    void Write(const std::string& relative, const std::string& text) const
    {
        TempDrives::WriteFile(Folder() / relative, text);
    }
    std::string Read(const std::string& relative) const
    {
        return TempDrives::ReadFile(Folder() / relative);
    }

    TempDrives drives_;
    std::shared_ptr<CapturedConsole> console_ = std::make_shared<CapturedConsole>();

private:
    std::filesystem::path previous_;
};

} // namespace kyv::testing
