#include "engine/frame/utilities/SystemUtilities.h"
#include "platform/time/Clock.h"
#include "support/installation/TempDrives.h"

#include "support/peers/LocalTime.h"

#include <gtest/gtest.h>

#include <ctime>
#include <unistd.h>

using namespace std::chrono_literals;
using kyv::testing::TempDrives;

namespace
{

} // namespace

TEST(SystemUtilities, TextConversions)
{
    // The existing entry shows that SplitText appends to the vector; the empty pieces around the
    // commas are dropped.
    std::vector<std::string> tokens = {"kept"};
    SplitText(",a,,b,", ",", tokens);
    EXPECT_EQ(tokens, (std::vector<std::string>{"kept", "a", "b"}));

    // The default is used only when no number can be read at the start. Leading blanks are skipped
    // and trailing text is ignored, so "15x" gives 15.
    EXPECT_EQ(ParseIntOrDefault("", 20), 20);
    EXPECT_EQ(ParseIntOrDefault("abc", 20), 20);
    EXPECT_EQ(ParseIntOrDefault("15x", 20), 15);
    EXPECT_EQ(ParseIntOrDefault(" -3", 20), -3);
    EXPECT_DOUBLE_EQ(ParseDoubleOrDefault("2.5mm", 1.0), 2.5);
    EXPECT_DOUBLE_EQ(ParseDoubleOrDefault("mm", 1.0), 1.0);
    EXPECT_EQ(IntToString(-42), "-42");
    // Six significant digits are kept, so 1234567 loses its last digit and turns to exponent form.
    EXPECT_EQ(DoubleToString(1.0 / 3.0), "0.333333");
    EXPECT_EQ(DoubleToString(1234567.0), "1.23457e+06");
    EXPECT_TRUE(ContainsString({"a", "B"}, "B"));
    EXPECT_FALSE(ContainsString({"a", "B"}, "b"));
}

TEST(SystemUtilities, CommandLineSplitsAsProgramsReadIt)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> words;
    };
    // A backslash is ordinary unless it stands before a quote: two of them and a quote give one
    // backslash and close the quoted part, while one and a quote give a literal quote. An empty
    // quoted pair still counts as a word, and shell characters have no meaning.
    const Case cases[] = {
        {"", {}},
        {"  a  b ", {"a", "b"}},
        {"\"two words\" x", {"two words", "x"}},
        {"c:\\zqx\\data \"c:\\a b\\\\\"", {"c:\\zqx\\data", "c:\\a b\\"}},
        {"say \\\"hi\\\"", {"say", "\"hi\""}},
        {"\"\"", {""}},
        {"a;b $(x)", {"a;b", "$(x)"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandLine(c.text), c.words) << c.text;
    const auto words = SplitCommandWords("plain \"quoted\"");
    ASSERT_EQ(words.size(), 2u);
    EXPECT_FALSE(words[0].quoted);
    EXPECT_TRUE(words[1].quoted);
}

TEST(SystemUtilities, DateAndTimeTextsOfTheClock)
{
    kyv::timing::TestClock clock(0.0);
    kyv::timing::ScopedClock scoped(clock);
    clock.SetWallTime(kyv::testing::LocalWallTime(2010, 2, 2, 14, 5, 33) + 123ms);
    EXPECT_EQ(CurrentDateText("-"), "2010-02-02");
    EXPECT_EQ(CurrentDateText("/"), "2010/02/02");
    EXPECT_EQ(CurrentTimeText(":", false), "14:05:33");
    EXPECT_EQ(CurrentTimeText(":", true), "14:05:33.123");
    EXPECT_EQ(CurrentTimeText("", false), "140533");
}

TEST(SystemUtilities, ProcessesAndMemory)
{
    std::string name;
    ProcessNameById(getpid(), name);
    // This is the test program's own file name, so renaming the build target means changing it
    // here.
    EXPECT_EQ(name, "test_engine_frame_utilities");
    ProcessNameById(0x7ffffff0, name);
    EXPECT_EQ(name, "unknown");
    // Root may inspect other users' processes, so the expectation holds only for an ordinary user.
    if (geteuid() != 0)
    {
        ProcessNameById(1, name); // another user's process
        EXPECT_EQ(name, "unknown");
    }

    std::vector<int> ids;
    EnumerateProcessIds(ids);
    EXPECT_NE(std::find(ids.begin(), ids.end(), static_cast<int>(getpid())), ids.end());

    EXPECT_GT(ProcessMemoryKB(), 0);
    int total = 0;
    int used = 0;
    // The return value and both outputs come from one call, which lets used be compared exactly
    // with total minus available.
    const int available = SystemMemoryKB(&total, &used);
    EXPECT_GT(available, 0);
    EXPECT_EQ(total - available, used);
}

TEST(SystemUtilities, RunProcess)
{
    TempDrives drives;
    std::filesystem::create_directories(drives.DriveC() / "tools");
    std::filesystem::copy_file(KYV_PROCESS_TEST_HELPER, drives.DriveC() / "tools" / "helper.exe");
    const std::string helper = "c:\\tools\\helper.exe";

    EXPECT_EQ(RunProcess("c:\\nowhere\\missing.exe", "", true, -1, NORMAL_PRIORITY_CLASS, true),
              -1);
    // With waiting on, the result is the program's exit code; with it off, the result is -1 even
    // for a program that exists, so -1 alone does not mean a failed start.
    EXPECT_EQ(RunProcess(helper, "exit 3", true, -1, NORMAL_PRIORITY_CLASS, false), 3);
    EXPECT_EQ(RunProcess(helper, "exit 0", false, -1, IDLE_PRIORITY_CLASS, false), -1);

    kyv::timing::TestClock clock(0.001); // 10 s of waiting take 10 ms
    kyv::timing::ScopedClock scoped(clock);
    // The helper is a separate process that the test clock does not speed up, so it is still
    // asleep when the shortened wait ends.
    EXPECT_EQ(RunProcess(helper, "sleep 500", true, 10000, NORMAL_PRIORITY_CLASS, false),
              STILL_ACTIVE);
}

TEST(SystemUtilities, SystemErrorTexts)
{
    EXPECT_EQ(SystemErrorText(0), "The operation completed successfully.");
    EXPECT_EQ(SystemErrorText(2), "The system cannot find the file specified.");
    EXPECT_EQ(SystemErrorText(87), "The parameter is incorrect.");
    EXPECT_EQ(SystemErrorText(123456), "Unknown error 123456.");
}

TEST(SystemUtilities, CopyFileToMakesTheFolders)
{
    TempDrives drives;
    TempDrives::WriteFile(drives.DriveC() / "src.txt", "data");
    // With true as the last argument an existing target is refused, which is why the same copy
    // fails the second time.
    EXPECT_TRUE(CopyFileTo("c:\\src.txt", "c:\\new\\deeper\\dst.txt", true));
    EXPECT_EQ(TempDrives::ReadFile(drives.DriveC() / "new" / "deeper" / "dst.txt"), "data");
    EXPECT_FALSE(CopyFileTo("c:\\src.txt", "c:\\new\\deeper\\dst.txt", true));
    EXPECT_FALSE(CopyFileTo("c:\\missing.txt", "c:\\x.txt", false));
}
