/*
 * Checks two kinds of log file and the trace functions built on one of them. CFileLog writes
 * stamped lines with a kind mark and closes itself when its file grows too large; LogStream is a
 * file stream that stamps each line. The trace functions write to the shared theInspectionUnitLog
 * while it is open and to the history otherwise. The clock is held still, so whole files can be
 * compared as text.
 */
#include "LogFixture.h"
#include "support/peers/LocalTime.h"

#include "engine/frame/log/FileLog.h"
#include "platform/time/Clock.h"

#include <ctime>
#include <regex>
#include <thread>
#include <vector>

namespace
{

using kyv::testing::LogFixture;
using kyv::testing::TempDrives;

// Makes EscapeControls callable from the tests.
class TestLog : public CFileLog
{
public:
    using CLog::EscapeControls;
};

class FileLogTest : public LogFixture
{
protected:
    // Day and month differ, so the expected dates also fix their order. clock must be declared
    // before scoped, which is built from it.
    FileLogTest() : clock(0.0, kyv::testing::LocalWallTime(2009, 3, 5, 7, 8, 9)), scoped(clock) {}

    std::string Text(const char* name) const { return TempDrives::ReadFile(Zqx() / "log" / name); }

    kyv::timing::TestClock clock;
    kyv::timing::ScopedClock scoped;
};

TEST_F(FileLogTest, DateTimeAndEscapedTexts)
{
    std::string date, time;
    CLog::DateText(date);
    CLog::TimeText(time);
    EXPECT_EQ(date, "05/03/2009");
    EXPECT_EQ(time, "07:08:09");

    TestLog log;
    // The dot ends the hexadecimal escape; a letter from a to f in its place would be read as part
    // of the number.
    std::string text = "a\r\nb\x18.";
    log.EscapeControls(text);
    EXPECT_EQ(text, "a<CR><LF>b<CAN>.");
    log.SetEscapeControls(false);
    text = "a\r\n";
    log.EscapeControls(text);
    EXPECT_EQ(text, "a\r\n");
}

TEST_F(FileLogTest, LinesAreStampedMarkedAndGroupedByKind)
{
    CFileLog log;
    ASSERT_TRUE(log.Open("c:\\zqx\\log\\PLC.log", 100000, false));
    // The refused second call must not disturb the open log, which the lines below still use.
    EXPECT_FALSE(log.Open("c:\\zqx\\log\\PLC.log", 100000, false)); // already open
    EXPECT_TRUE(log.Write("one", false));
    EXPECT_TRUE(log.Write("two", false));
    EXPECT_TRUE(log.Write("bad\rthing", true));
    EXPECT_TRUE(log.Write("three", false));
    EXPECT_TRUE(log.Close());
    EXPECT_FALSE(log.Close());
    EXPECT_FALSE(log.Write("closed", false));
    // A blank line is put in wherever the kind changes, before the error and again before the next
    // information, but not between "one" and "two". The closing line ends without a line break.
    EXPECT_EQ(Text("PLC.log"), "\r\n07:08:09 Log Opened (05/03/2009) \r\n"
                               "07:08:09 one [Info]\r\n"
                               "07:08:09 two [Info]\r\n"
                               "\r\n07:08:09 bad<CR>thing [Error]\r\n"
                               "\r\n07:08:09 three [Info]\r\n"
                               "\r\n07:08:09 log Closed (05/03/2009)");
}

TEST_F(FileLogTest, AppendKeepsEarlierContentAndTruncateDoesNot)
{
    TempDrives::WriteFile(Zqx() / "log" / "a.log", "earlier");
    TempDrives::WriteFile(Zqx() / "log" / "b.log", "earlier");
    CFileLog append, fresh;
    ASSERT_TRUE(append.Open("c:\\zqx\\log\\a.log", 1000, true));
    ASSERT_TRUE(fresh.Open("c:\\zqx\\log\\b.log", 1000, false));
    append.Close();
    fresh.Close();
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the text begins this way.
    EXPECT_EQ(Text("a.log").rfind("earlier\r\n07:08:09 Log Opened", 0), 0u);
    EXPECT_EQ(Text("b.log").rfind("\r\n07:08:09 Log Opened", 0), 0u);
}

TEST_F(FileLogTest, TooLargeFilesAreClosedAtTheNextCheck)
{
    TempDrives::WriteFile(Zqx() / "log" / "big.log", std::string(500, '.'));
    CFileLog tooBig;
    // The 500 bytes already there exceed the limit of 100, so opening fails, but the notice is
    // still written to the file.
    EXPECT_FALSE(tooBig.Open("c:\\zqx\\log\\big.log", 100, true));
    EXPECT_FALSE(tooBig.IsOpen());
    EXPECT_NE(Text("big.log").find("Log File too Large, Closing Log\r\n"), std::string::npos);

    // The size is checked before line 1, 21, 41...: the lines in between
    // succeed even over the limit.
    CFileLog log;
    ASSERT_TRUE(log.Open("c:\\zqx\\log\\grow.log", 400, false));
    int written = 0;
    while (log.Write("0123456789", false))
        ++written;
    EXPECT_EQ(written, 20);
    EXPECT_FALSE(log.IsOpen());
    std::string text = Text("grow.log");
    // The notice carries no time stamp, and the usual closing line follows it.
    EXPECT_NE(
        text.find("0123456789 [Info]\r\nLog File too Large, Closing Log\r\n07:08:09 log Closed"),
        std::string::npos);
}

// A log whose file holds exactly its maximum size stays open; one byte more
// closes it.
TEST_F(FileLogTest, AFileOfExactlyTheMaximumSizeStaysOpen)
{
    CFileLog probe;
    ASSERT_TRUE(probe.Open("c:\\zqx\\log\\probe.log", 1 << 20, false));
    // Measured from a real file while the log is still open, so the test does not depend on the
    // wording of the opening line.
    const std::uint64_t opened = Text("probe.log").size(); // the opening line alone
    // The limit is exceeded only by a larger file: with 37 bytes in it, a maximum of 37 keeps the
    // log open and 36 closes it.
    for (const auto& [maximum, stays] : {std::pair{opened, true}, std::pair{opened - 1, false}})
    {
        CFileLog log;
        EXPECT_EQ(log.Open("c:\\zqx\\log\\limit.log", maximum, false), stays) << maximum;
    }
}

TEST_F(FileLogTest, MissingFolderFailsTheOpen)
{
    CFileLog log;
    // The missing folder is not created, and a log that failed to open refuses lines.
    EXPECT_FALSE(log.Open("c:\\nowhere\\x.log", 1000, true));
    EXPECT_FALSE(log.Write("lost", true));
}

TEST_F(FileLogTest, LogStreamStampsEachLineAfterAFlush)
{
    LogStream stream;
    stream.open(Zqx() / "log" / "InspectionUnit.log", std::ios::out | std::ios::trunc);
    ASSERT_TRUE(stream.is_open());
    // Open and Close write the heading and the ending, while open and close handle the file
    // itself. Close therefore has to come before close.
    stream.Open();
    stream << "a" << LogEndl;
    // Moves the time from 07:08:09 to 07:09:10, which shows that each line gets the time at which
    // it is written.
    clock.Advance(std::chrono::seconds(61));
    stream << "b" << LogErrorEndl;
    // Three pieces before one line end form a single line with a single stamp.
    stream << "c" << 'd' << 12 << LogEndl;
    stream.Close();
    stream.close();
    const std::string stars(80, '*');
    EXPECT_EQ(Text("InspectionUnit.log"),
              "\n" + stars + "\n07:08:09 Log Opened (05-03-2009)\n" + stars +
                  "\n07:08:09 a\n07:09:10 b [Error]   <--------------\n"
                  "07:09:10 cd12\n" +
                  stars + "\n07:09:10 Log Closed (05-03-2009)\n" + stars);
}

TEST_F(FileLogTest, InspectionUnitTraceGoesToTheHistoryWhileTheLogIsClosed)
{
    // With the shared log open the lines would go to its file and the history would stay empty.
    ASSERT_FALSE(theInspectionUnitLog.is_open());
    // The source fills a column of 20 characters plus a blank. A longer name is not cut, and a
    // null name leaves 21 blanks.
    TraceInspectionUnit("Source", "plain", false);
    TraceInspectionUnit("ANameLongerThanTwentyChars", "bad", true);
    TraceInspectionUnit(nullptr, "nameless", false);
    // Each line of the group gets its own error mark, and none has a time stamp in the history.
    TraceInspectionUnitLines({"first", "AT: second"}, true);
    EXPECT_EQ(History(), (std::vector<std::string>{
                             "Source               plain",
                             "ANameLongerThanTwentyChars bad [Error]   <--------------",
                             "                     nameless",
                             "first [Error]   <--------------",
                             "AT: second [Error]   <--------------",
                         }));
}

TEST_F(FileLogTest, InspectionUnitTraceLinesFromManyThreadsStayWhole)
{
    theInspectionUnitLog.open(Zqx() / "log" / "InspectionUnit.log",
                              std::ios::out | std::ios::trunc);
    ASSERT_TRUE(theInspectionUnitLog.is_open());
    theInspectionUnitLog.flush(); // stamping starts after the first flush
    constexpr int kThreads = 4;
    constexpr int kLines = 300;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
    {
        writers.emplace_back(
            [t]
            {
                const std::string source = "Writer" + std::to_string(t);
                for (int i = 0; i < kLines; ++i)
                {
                    // Even numbers write a single line, half of them marked as errors, and odd
                    // numbers write a pair that must stay together.
                    if (i % 2 == 0)
                        TraceInspectionUnit(source.c_str(), "line " + std::to_string(i),
                                            i % 4 == 0);
                    else
                        TraceInspectionUnitLines(
                            {source + " pair " + std::to_string(i), "AT: " + source}, true);
                }
            });
    }
    for (std::thread& writer : writers)
        writer.join();
    // The log is shared by the whole process, so it is closed and its error flags are cleared for
    // later tests. Closing also brings all lines to the file before it is read.
    theInspectionUnitLog.close();
    theInspectionUnitLog.clear();

    const std::vector<std::string> lines = Lines(Text("InspectionUnit.log"));
    // Each thread writes 150 single lines and 150 pairs, 450 lines in all; four threads make 1800.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines * 3 / 2));
    // The seven characters of the writer's name and 14 blanks fill the 21 characters in front of
    // the text.
    const std::regex single(R"(07:08:09 Writer\d {14}line \d+( \[Error\]   <-+)?)");
    const std::regex pairFirst(R"(07:08:09 (Writer\d) pair \d+ \[Error\]   <-+)");
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        std::smatch match;
        if (std::regex_match(lines[i], match, pairFirst))
        {
            ASSERT_LT(i + 1, lines.size());
            // The second line must follow directly and name the same writer, otherwise another
            // thread got in between.
            EXPECT_EQ(lines[i + 1],
                      "07:08:09 AT: " + match[1].str() + " [Error]   <--------------");
            // The second line of the pair has been checked, so it is skipped.
            ++i;
        }
        else
        {
            // The second line of a torn pair also ends up here and fails, since it does not have
            // the form of a single line.
            EXPECT_TRUE(std::regex_match(lines[i], single)) << lines[i];
        }
    }
}

TEST_F(FileLogTest, LogStreamWithoutFileFails)
{
    LogStream stream;
    // Stamping and ending a line on a stream that was never opened must just set its fail state.
    stream << "x" << LogEndl;
    EXPECT_TRUE(stream.fail());
}

} // namespace
