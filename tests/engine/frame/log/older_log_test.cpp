/*
 * Checks the older log's C-style functions: opening, writing, the size check, the log command and
 * closing. Its lines go to a file on the temporary drive C, and the tests read them back from
 * there, from the general log, from the history or from a recording message list. Whether a file
 * is open is state shared by all these functions, and log_open(nullptr) asks for it without
 * opening anything. Most calls give 0 for success and -1 for failure, but that query gives 1 while
 * a file is open.
 */
#include "LogFixture.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "platform/time/Clock.h"

#include <regex>
#include <unistd.h>

namespace
{

using kyv::testing::LogFixture;
using kyv::testing::TempDrives;
namespace fs = std::filesystem;

class OlderLogTest : public LogFixture
{
protected:
    // A test that stops early at a failed ASSERT can leave the file open, and the next test would
    // then start with it. This body runs before the base class is destroyed, so the log is closed
    // while the temporary drives still exist.
    ~OlderLogTest() override
    {
        if (log_open(nullptr))
            log_close();
    }
    std::vector<std::string> FileLines(const fs::path& file)
    {
        return Lines(TempDrives::ReadFile(file));
    }
};

TEST_F(OlderLogTest, WithoutAFileLinesStillReachTheEngineLog)
{
    set_log_mask(LOG_LEVEL_GENERAL, true);
    EXPECT_EQ(log_open(nullptr), 0);
    // The -1 only says that no file took the line. The text is still formatted and passed on, as
    // the next checks show.
    EXPECT_EQ(log_printf("move %d to %s", 5, "x"), -1);
    std::string line = TempDrives::ReadFile(GeneralLog());
    // The text field is filled with blanks to 50 characters: "move 5 to x" has 11, so 39 blanks
    // follow before the tab.
    EXPECT_NE(line.find(std::string("rbzqx          \tmove 5 to x") + std::string(50 - 11, ' ') +
                        "\t          \t"),
              std::string::npos)
        << line;
    EXPECT_EQ(History().back(), "move 5 to x");
}

TEST_F(OlderLogTest, OpenFileTakesEachLineWithTheTime)
{
    EXPECT_EQ(log_open("\\tmp\\rbzqx.log"), -1); // no such folder
    fs::create_directories(temp.DriveC() / "tmp");
    ASSERT_EQ(log_open("\\tmp\\rbzqx.log"), 0);
    EXPECT_EQ(log_open(nullptr), 1);
    EXPECT_EQ(log_printf("value %d", 12), 0);
    // Unlike log_printf, log_line takes its text as it stands, so the percent signs reach the file
    // unchanged.
    EXPECT_EQ(log_line("50% %s"), 0);
    EXPECT_EQ(log_close(), 0);
    EXPECT_EQ(log_open(nullptr), 0);

    std::vector<std::string> lines = FileLines(temp.DriveC() / "tmp" / "rbzqx.log");
    // Two lines were written by the test; opening and closing add one each, at the start and the
    // end.
    ASSERT_EQ(lines.size(), 4u);
    const std::regex time(R"(\d\d:\d\d:\d\d )");
    const char* texts[] = {"log started normally", "value 12", "50% %s", "log closed normally"};
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        // The time takes eight characters and a blank, so the text starts at offset 9.
        EXPECT_TRUE(std::regex_match(lines[i].substr(0, 9), time)) << lines[i];
        EXPECT_EQ(lines[i].substr(9), texts[i]);
    }
}

TEST_F(OlderLogTest, TooBigAFileIsClosedAtTheSizeCheck)
{
    fs::create_directories(temp.DriveC() / "tmp");
    fs::path file = temp.DriveC() / "tmp" / "big.log";
    TempDrives::WriteFile(file, "");
    // Growing the file with truncate gives it the wanted size without writing 20 MB. This size is
    // one byte over the limit.
    ASSERT_EQ(truncate(file.c_str(), 20000001), 0);
    EXPECT_EQ(log_open("/tmp/big.log"), -1); // the first line checks the size
    EXPECT_EQ(log_open(nullptr), 0);
    // The unchanged size shows that the refused opening added no line to the file.
    EXPECT_EQ(fs::file_size(file), 20000001u);

    ASSERT_EQ(truncate(file.c_str(), 20000000), 0);
    // A file of exactly 20000000 bytes passes the check, and then the opening line itself takes it
    // over the limit. The next check therefore fails and closes the log.
    EXPECT_EQ(log_open("/tmp/big.log"), 0); // within the limit
    EXPECT_EQ(log_check_size(), -1);        // now over it
    EXPECT_EQ(log_open(nullptr), 0);
}

// The log's own troubles cannot go into its file: the general log takes them.
TEST_F(OlderLogTest, ItsOwnTroublesGoToTheGeneralLog)
{
    set_log_mask(LOG_LEVEL_GENERAL, true);
    EXPECT_EQ(log_open("\\tmp\\rbzqx.log"), -1); // no such folder
    EXPECT_EQ(log_open(("/tmp/" + std::string(81, 'n')).c_str()), -1);
    fs::create_directories(temp.DriveC() / "tmp");
    const fs::path file = temp.DriveC() / "tmp" / "big.log";
    TempDrives::WriteFile(file, "");
    ASSERT_EQ(truncate(file.c_str(), 20000001), 0);
    EXPECT_EQ(log_open("/tmp/big.log"), -1);

    const std::string general = TempDrives::ReadFile(GeneralLog());
    // Each failed opening above leaves its own line, with the name as the caller gave it:
    // backslashes stay backslashes. The padded field and the tab in front of the text show that it
    // starts the message.
    for (const std::string& text :
         {std::string("log: error open \\tmp\\rbzqx.log - No such file or directory"),
          "log: error open /tmp/" + std::string(81, 'n') + " - File name too long",
          std::string("log: error LOG file is too big (/tmp/big.log is 20000001 bytes)")})
        EXPECT_NE(general.find("rbzqx          \t" + text), std::string::npos) << text;
}

TEST_F(OlderLogTest, TheLogCommandOpensSwitchesAndStops)
{
    fs::create_directories(temp.DriveC() / "tmp");
    auto sink = std::make_shared<kyv::testing::RecordingListSink>();
    SetMessageListBox(std::make_shared<CMessageListBox>(sink, 50));
    kyv::timing::TestClock clock;
    kyv::timing::ScopedClock scoped(clock);

    // The command takes its arguments like main: writable strings, a count that includes the
    // command's own name, and a null pointer after the last one. A count of 1 asks for the state
    // and 2 passes a file name or "off".
    char log[] = "log", first[] = "/tmp/one.log", second[] = "/tmp/two.log", off[] = "off";
    char* status[] = {log, nullptr};
    char* openFirst[] = {log, first, nullptr};
    char* openSecond[] = {log, second, nullptr};
    char* stop[] = {log, off, nullptr};

    log_command(1, status);
    EXPECT_EQ(log_command(2, openFirst), 0);
    log_command(1, status);
    // The first file is still open here. Switching closes it properly, which is why one.log has
    // both its start and its close line below.
    EXPECT_EQ(log_command(2, openSecond), 0);
    EXPECT_EQ(log_command(2, stop), 0);
    EXPECT_EQ(log_open(nullptr), 0);
    log_close(); // not open: complains and waits on the clock
    SetMessageListBox(nullptr);

    // Only the two status requests and the failed close appear; opening, switching and stopping
    // say nothing here. The error names two.log although it was closed before, so the last name
    // outlives the closing.
    EXPECT_EQ(sink->lines, (std::vector<std::string>{
                               "Logging off ", "Logging to /tmp/one.log ",
                               " ERROR:  Could not Close /tmp/two.log - check \\tmp directory "}));
    EXPECT_EQ(FileLines(temp.DriveC() / "tmp" / "one.log").size(), 2u);
    EXPECT_EQ(FileLines(temp.DriveC() / "tmp" / "two.log").size(), 2u);
}

TEST_F(OlderLogTest, OverlongNamesAreRefused)
{
    // The name has 85 characters with its folder. It is refused and leaves no log open.
    std::string name = "/tmp/" + std::string(80, 'n');
    EXPECT_EQ(log_open(name.c_str()), -1);
    EXPECT_EQ(log_open(nullptr), 0);
}

} // namespace
