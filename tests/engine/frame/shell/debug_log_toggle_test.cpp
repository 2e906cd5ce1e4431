/*
 * Checks that toggling opens and closes the debug log, keeping what the file already held, while
 * the clearing variant drops the old content. log_open(nullptr) is the probe, giving 1 while the
 * log is open and 0 once it is closed, and a recording sink collects the notices.
 */
#include "engine/frame/legacy/DebugLogToggle.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "platform/time/Clock.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using kyv::testing::TempDrives;

namespace
{

class LinesSink : public MessageListSink
{
public:
    int LineCount() override { return 0; }
    void AppendLine(const std::string& text, bool, int) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

} // namespace

TEST(DebugLogToggle, OpensAndClosesTheDebugLog)
{
    TempDrives temp;
    kyv::timing::TestClock clock; // the second's wait passes at once
    kyv::timing::ScopedClock useClock(clock);
    auto sink = std::make_shared<LinesSink>();
    SetMessageListBox(std::make_shared<CMessageListBox>(sink, 100));
    const std::filesystem::path file = temp.DriveC() / "tmp" / "rbzqx.log";
    // Text from before the first toggle shows whether a later opening kept or cleared the file.
    TempDrives::WriteFile(file, "old line\n");

    toggle_debug_log();
    EXPECT_EQ(log_open(nullptr), 1);
    log_printf("kept");
    toggle_debug_log();
    EXPECT_EQ(log_open(nullptr), 0);
    EXPECT_NE(TempDrives::ReadFile(file).find("old line"), std::string::npos);

    clear_and_toggle_debug_log();
    EXPECT_EQ(log_open(nullptr), 1);
    // Closed directly rather than by a toggle, so the expected notices hold "Disabled" only once.
    log_close();
    EXPECT_EQ(TempDrives::ReadFile(file).find("old line"), std::string::npos);
    EXPECT_EQ(sink->lines, (std::vector<std::string>{
                               " | Logging is now Enabled    ", " | Logging is now Disabled    ",
                               " | Logging is now Enabled    ", "| Log File Cleared "}));
    SetMessageListBox(nullptr);
}
