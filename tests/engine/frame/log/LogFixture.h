#pragma once
// A test with its own drives folder, the default installation roots, and the
// general log, its settings and its history back at their start values.

#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogState.h"
#include "engine/frame/registry/RootPaths.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kyv::testing
{

// Records the lines a message list would show.
class RecordingListSink : public MessageListSink
{
public:
    int LineCount() override { return 0; }
    void AppendLine(const std::string& text, bool, int) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

class LogFixture : public ::testing::Test
{
protected:
    LogFixture()
    {
        SetInstallationRoot("c:\\zqx\\");
        SetRegistryRoot("SOFTWARE\\Kyvora\\");
        ResetGeneralLogForTesting();
        std::filesystem::create_directories(Zqx() / "log");
        std::filesystem::create_directories(Zqx() / "config");
    }
    ~LogFixture() override { ResetGeneralLogForTesting(); }

    std::filesystem::path Zqx() const { return temp.DriveC() / "zqx"; }
    std::filesystem::path GeneralLog() const { return Zqx() / "log" / "generalLog.log"; }

    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        return lines;
    }
    static std::vector<std::string> History()
    {
        std::ostringstream stream;
        WriteLogHistory(stream);
        return Lines(stream.str());
    }

    TempDrives temp;
};

} // namespace kyv::testing
