/*
 * Checks the general log, which sends a message to up to three places: a tab-separated file, a
 * history in memory and a list on the screen. The mask decides what reaches the file, while the
 * history is kept without it. A usual test opens the file with set_log_mask, calls LogMessage and
 * splits the lines with Fields. Mask, settings and history are shared by the whole process, so a
 * test that runs several configurations has to reset them in between.
 */
#include "LogFixture.h"

#include "engine/frame/config/LogConfig.h"

#include <regex>
#include <thread>

namespace
{

using kyv::testing::LogFixture;
using kyv::testing::TempDrives;

// Splits at tabs and keeps empty fields. The text behind the last tab is added after the loop, so
// a line ending in a tab yields a final empty field: "a" and a tab give "a" and "".
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

// Logs with a format known only at run time, as the engine's own wrappers
// hand theirs on.
void LogRunTimeFormat(const char* functionName, const char* category, int direction,
                      const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The list is valid just between va_start and va_end, so LogMessageV has to be done with it
    // when it returns.
    LogMessageV(functionName, category, LOG_LEVEL_GENERAL, direction, format, arguments);
    va_end(arguments);
}

// Builds the expected form of a column with a minimum width. Longer text is not cut: 20 characters
// in a column of 15 stay 20.
std::string Padded(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

class GeneralLogTest : public LogFixture
{
protected:
    std::vector<std::string> FileLines() const { return Lines(TempDrives::ReadFile(GeneralLog())); }

    // Wraps the given elements in the Config and Log elements. The file has no effect until
    // LoadLogConfig reads it.
    void WriteConfig(const std::string& body)
    {
        TempDrives::WriteFile(Zqx() / "config" / "logConfig.xml",
                              "<?xml version=\"1.0\" ?>\n<Config>\n\t<Log>" + body +
                                  "</Log>\n</Config>");
    }
};

TEST_F(GeneralLogTest, LinesCarryTheirFieldsSeparatedByTabs)
{
    set_log_mask(LOG_LEVEL_GENERAL, true);
    LogMessage("CZQXFrame::Initialise", "initial", LOG_LEVEL_GENERAL, LOG_ENTERING, "step %d of %s",
               3, "ten");
    // A null category drops its field altogether instead of leaving an empty one, and an empty
    // text is written as ten blanks without quotes.
    LogRunTimeFormat("Fn", nullptr, LOG_EXITING, "");
    LogMessage(nullptr, "results", LOG_LEVEL_GENERAL, LOG_NEITHER, nullptr);
    // Both names are longer than their columns, 60 against 50 and 20 against 15, and must come
    // through whole. The doubled percent sign shows that the format is processed even without
    // arguments.
    LogMessage(std::string(60, 'f').c_str(), std::string(20, 'c').c_str(), LOG_LEVEL_GENERAL,
               LOG_NEITHER, "%%");

    struct Expected
    {
        std::vector<std::string> middle; // the fields between the time stamp and the figures
    };
    const Expected expected[] = {
        {{Padded("initial", 15), "Entering " + Padded("CZQXFrame::Initialise", 50),
          "\"step 3 of ten\""}},
        {{"Exiting " + Padded("Fn", 50), std::string(10, ' ')}},
        {{Padded("results", 15), std::string(10, ' ')}},
        {{std::string(20, 'c'), std::string(60, 'f'), "\"%\""}},
    };
    std::vector<std::string> lines = FileLines();
    ASSERT_EQ(lines.size(), std::size(expected));
    const std::regex stamp(R"(\d{4}/\d{2}/\d{2}_\d{2}:\d{2}:\d{2}\.\d{3})");
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        std::vector<std::string> fields = Fields(lines[i]);
        const std::vector<std::string>& middle = expected[i].middle;
        // One time stamp, the middle fields, four figures and the empty field behind the closing
        // tab. The first line has three middle fields, so 1 + 3 + 5 = 9.
        ASSERT_EQ(fields.size(), 1 + middle.size() + 5) << lines[i];
        EXPECT_TRUE(std::regex_match(fields[0], stamp)) << fields[0];
        for (std::size_t m = 0; m < middle.size(); ++m)
            EXPECT_EQ(fields[1 + m], middle[m]) << lines[i];
        std::size_t f = 1 + middle.size();
        EXPECT_TRUE(std::regex_match(fields[f], std::regex(R"(ExeMemory=\d+)"))) << fields[f];
        EXPECT_TRUE(std::regex_match(fields[f + 1], std::regex(R"(UsedMemory=\d+)")))
            << fields[f + 1];
        EXPECT_TRUE(std::regex_match(fields[f + 2], std::regex(R"(TotalMemory=\d+)")))
            << fields[f + 2];
        // The number may be written with an exponent, as in 1.5e+06, so e and + are allowed.
        EXPECT_TRUE(std::regex_match(fields[f + 3], std::regex(R"(FreeSpace=[0-9.e+]+Mb)")))
            << fields[f + 3];
        EXPECT_EQ(fields[f + 4], ""); // the line ends with a tab
    }
}

TEST_F(GeneralLogTest, OnlyLevelsInTheMaskReachTheFile)
{
    set_log_mask(LOG_LEVEL_INITIAL | LOG_LEVEL_GUI, true);
    // The levels are single bits: initial is 1 and GUI is 4, which together make 5.
    EXPECT_EQ(get_log_mask(), 5);
    LogMessage("a", "x", LOG_LEVEL_INITIAL, 0, nullptr);
    LogMessage("b", "x", LOG_LEVEL_GENERAL, 0, nullptr);
    LogMessage("c", "vb", LOG_LEVEL_GUI, 0, nullptr);
    LogMessage("d", "x", LOG_LEVEL_RESULTS, 0, nullptr);
    set_log_mask(LOG_LEVEL_RESULTS, false); // adds a bit; the file stays open
    // With false the new bit joins the old ones, so 5 and 8 give 13.
    EXPECT_EQ(get_log_mask(), 13);
    LogMessage("e", "x", LOG_LEVEL_RESULTS, 0, nullptr);
    std::vector<std::string> lines = FileLines();
    // The lines for a, c and e are there; b and d were logged while their bits were not set.
    ASSERT_EQ(lines.size(), 3u);
    // Field 0 is the time stamp and field 1 the category, so the function name is field 2. With
    // direction 0 it has no word in front.
    EXPECT_EQ(Fields(lines[0])[2], Padded("a", 50));
    EXPECT_EQ(Fields(lines[1])[2], Padded("c", 50));
    EXPECT_EQ(Fields(lines[2])[2], Padded("e", 50));

    set_log_mask(LOG_LEVEL_ALL, true);
    // All bits are set, so a message of whichever level passes.
    EXPECT_EQ(get_log_mask(), -1);
    LogMessage("f", "x", LOG_LEVEL_TEST, 0, nullptr);
    // The file was already open, so replacing the mask did not rotate it: the new line joins the
    // three earlier ones.
    EXPECT_EQ(FileLines().size(), 4u);
}

TEST_F(GeneralLogTest, AddingBitsOpensNothing)
{
    // The bit is set, but with false no file is opened, so the message has no file to go to.
    set_log_mask(LOG_LEVEL_GENERAL, false);
    LogMessage("a", "x", LOG_LEVEL_GENERAL, 0, nullptr);
    EXPECT_FALSE(std::filesystem::exists(GeneralLog()));
}

TEST_F(GeneralLogTest, EachOpeningMovesThePreviousLogToBak)
{
    TempDrives::WriteFile(GeneralLog(), "previous run\n");
    set_log_mask(LOG_LEVEL_GENERAL, true);
    // The old content must be moved, unchanged, by the opening itself, before a message is logged.
    EXPECT_EQ(TempDrives::ReadFile(Zqx() / "log" / "generalLog.bak"), "previous run\n");
    LogMessage("first", "x", LOG_LEVEL_GENERAL, 0, nullptr);
    EXPECT_EQ(FileLines().size(), 1u);

    // A mask of 0 set with true closes the file. That makes the next nonzero mask a new opening
    // instead of a change to an open log.
    set_log_mask(0, true); // closes
    LogMessage("lost", "x", LOG_LEVEL_GENERAL, 0, nullptr);
    set_log_mask(LOG_LEVEL_GENERAL, true); // opens again: rotates again
    // The .bak file now holds the one line from "first". The message logged while the file was
    // closed is in neither file.
    EXPECT_EQ(Lines(TempDrives::ReadFile(Zqx() / "log" / "generalLog.bak")).size(), 1u);
    EXPECT_EQ(TempDrives::ReadFile(GeneralLog()), "");
}

TEST_F(GeneralLogTest, StopsAtItsMaximumSize)
{
    // Three is the smallest size the settings accept, which keeps the loop below short.
    WriteConfig("<Level>general</Level><FileSize>3</FileSize>");
    LoadLogConfig();
    const std::string text(1000, 'x');
    int calls = 0;
    // Reaching the limit clears the mask, which ends the loop. Each line takes more than 1000
    // bytes, so 3 MB is full before 3200 calls; the bound of 10000 just keeps a missing limit from
    // looping forever.
    while (get_log_mask() != 0 && calls < 10000)
    {
        LogMessage("Fill", "general", LOG_LEVEL_GENERAL, 0, "%s", text.c_str());
        ++calls;
    }
    EXPECT_EQ(get_log_mask(), 0);
    std::vector<std::string> lines = FileLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "");
    EXPECT_EQ(lines[lines.size() - 2], "Log has reached maximum size of 3Mb");
    EXPECT_EQ(lines.back(), "Stopping Logging to File");
    // The call that met the limit added the three closing lines instead of its own. For example,
    // 2700 calls leave 2699 + 3 = 2702 lines.
    EXPECT_EQ(static_cast<int>(lines.size()), calls - 1 + 3); // the last call wrote no line
    std::uint64_t size = std::filesystem::file_size(GeneralLog());
    // The limit takes effect once the file has grown past it, so the size ends slightly above
    // 3145728 bytes: by part of one message line and the closing lines, well below 2400 bytes.
    EXPECT_GT(size, 3u << 20);
    EXPECT_LT(size, (3u << 20) + 2 * 1200);

    // File logging stays off until the mask is set again.
    LogMessage("Later", "general", LOG_LEVEL_GENERAL, 0, nullptr);
    EXPECT_EQ(std::filesystem::file_size(GeneralLog()), size);
}

TEST_F(GeneralLogTest, SettingsFileSetsMaskSizeAndHistoryOptions)
{
    struct Case
    {
        const char* body;
        int mask;
        std::uint64_t maximumMB;
        bool crashLogActive;
        bool crashArguments;
        bool screen;
    };
    // Level names ignore case, add up (1 + 8 = 9) and are skipped when unknown. Sizes from 3 to
    // 1023 are taken, while 2, 1024 and an empty value leave 20. The crash log is switched off by
    // "false" but not by "False". Screen needs "1", and neither "true" nor a Screen element nested
    // deeper turns it on.
    const Case cases[] = {
        {"<Level>initial</Level><Level>RESULTS</Level>", 9, 20, true, false, false},
        {"<Level>all</Level>", -1, 20, true, false, false},
        {"<Level>Gui</Level><Level>nonsense</Level>", 4, 20, true, false, false},
        {"<FileSize>2</FileSize>", 0, 20, true, false, false},
        {"<FileSize>3</FileSize>", 0, 3, true, false, false},
        {"<FileSize>1023</FileSize>", 0, 1023, true, false, false},
        {"<FileSize>1024</FileSize>", 0, 20, true, false, false},
        {"<FileSize></FileSize>", 0, 20, true, false, false},
        {"<CrashLogActive>false</CrashLogActive>", 0, 20, false, false, false},
        {"<CrashLogActive>False</CrashLogActive>", 0, 20, true, false, false},
        {"<CrashArguments>true</CrashArguments><Screen>1</Screen>", 0, 20, true, true, true},
        {"<Screen>true</Screen><Inner><Screen>1</Screen></Inner>", 0, 20, true, false, false},
    };
    for (const Case& c : cases)
    {
        // Each case has to start from the defaults and without a log file. Otherwise a mask or
        // file from the case before would upset the checks on cases that expect none.
        ResetGeneralLogForTesting();
        std::filesystem::remove(GeneralLog());
        WriteConfig(c.body);
        LoadLogConfig();
        const GeneralLogSettings& settings = TheGeneralLogSettings();
        EXPECT_EQ(get_log_mask(), c.mask) << c.body;
        // Megabytes become bytes by the shift: 20 gives 20971520.
        EXPECT_EQ(settings.maximumSize.load(), c.maximumMB << 20) << c.body;
        EXPECT_EQ(settings.crashLogActive.load(), c.crashLogActive) << c.body;
        EXPECT_EQ(settings.crashArguments.load(), c.crashArguments) << c.body;
        EXPECT_EQ(settings.screen.load(), c.screen) << c.body;
        // Loading opens the file just when the resulting mask is not 0.
        EXPECT_EQ(std::filesystem::exists(GeneralLog()), c.mask != 0) << c.body;
    }
}

TEST_F(GeneralLogTest, MissingOrBrokenSettingsKeepTheDefaults)
{
    // This test has not written a settings file at this point, and loading must cope with that.
    LoadLogConfig();
    EXPECT_EQ(get_log_mask(), 0);
    // The Config element is never closed. The mask must stay 0 although the text asks for all
    // levels.
    TempDrives::WriteFile(Zqx() / "config" / "logConfig.xml", "<Config><Level>all</Level>");
    LoadLogConfig();
    EXPECT_EQ(get_log_mask(), 0);
    EXPECT_TRUE(TheGeneralLogSettings().crashLogActive.load());
    EXPECT_FALSE(std::filesystem::exists(GeneralLog()));
}

TEST_F(GeneralLogTest, HistoryKeepsEntryAndExitWithoutTheMask)
{
    // No mask is set in this test, so the messages miss the file but still enter the history.
    LogMessage("Enter", "x", LOG_LEVEL_GENERAL, LOG_ENTERING, "text %d", 1);
    LogMessage("Leave", "x", LOG_LEVEL_GENERAL, LOG_EXITING, nullptr);
    LogMessage("Plain", "x", LOG_LEVEL_GENERAL, LOG_NEITHER, nullptr);
    LogMessage(nullptr, "x", LOG_LEVEL_GENERAL, LOG_NEITHER, "no name");
    // The texts "text 1" and "no name" are missing because crash arguments are off by default. A
    // null function name still takes up an entry, an empty one.
    EXPECT_EQ(History(),
              (std::vector<std::string>{"Entering Enter", "Exiting  Leave", "Plain", ""}));
    EXPECT_FALSE(std::filesystem::exists(GeneralLog()));
}

TEST_F(GeneralLogTest, HistoryCarriesTheTextOnlyWithCrashArguments)
{
    TheGeneralLogSettings().crashArguments = true;
    LogMessage("Fn", "x", LOG_LEVEL_GENERAL, LOG_ENTERING, "value=%d", 7);
    LogRunTimeFormat("Fn", "x", LOG_EXITING, "");
    LogMessage("Long", "x", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s", std::string(2000, 'y').c_str());
    std::vector<std::string> history = History();
    ASSERT_EQ(history.size(), 3u);
    // Three tabs part the name from the text. Without text, as in the next entry, the tabs are
    // left out too.
    EXPECT_EQ(history[0], "Entering Fn\t\t\tvalue=7");
    EXPECT_EQ(history[1], "Exiting  Fn");
    // The history cuts a text after 799 characters, earlier than the file, which takes 1023.
    EXPECT_EQ(history[2], "Long\t\t\t" + std::string(799, 'y'));

    // Switching the crash log off stops new entries but keeps the three already there.
    TheGeneralLogSettings().crashLogActive = false;
    LogMessage("Off", "x", LOG_LEVEL_GENERAL, LOG_ENTERING, nullptr);
    EXPECT_EQ(History().size(), 3u);
}

TEST_F(GeneralLogTest, HistoryDropsItsHundredOldestBeyondAThousand)
{
    for (int i = 0; i < 1001; ++i)
        AppendLogHistory("line " + std::to_string(i));
    // The limit is tested before an entry is added, so the history can reach 1001 entries without
    // losing one.
    ASSERT_EQ(History().size(), 1001u);
    AppendLogHistory("next");
    std::vector<std::string> history = History();
    ASSERT_EQ(history.size(), 902u);
    EXPECT_EQ(history.front(), "line 100");
    EXPECT_EQ(history.back(), "next");
}

TEST_F(GeneralLogTest, LongTextsAreCutAtTheirRoom)
{
    set_log_mask(LOG_LEVEL_GENERAL, true);
    LogMessage("Fn", "x", LOG_LEVEL_GENERAL, 0, "%s", std::string(5000, 'z').c_str());
    std::vector<std::string> lines = FileLines();
    ASSERT_EQ(lines.size(), 1u);
    // The quotes are not part of the cut, so the whole field is 1025 characters long.
    EXPECT_EQ(Fields(lines[0])[3], "\"" + std::string(1023, 'z') + "\"");
}

TEST_F(GeneralLogTest, ScreenCopyShowsTheLineLiterally)
{
    // The test keeps its own share of the sink, so the lines can still be read after the list box
    // has been taken out.
    auto sink = std::make_shared<kyv::testing::RecordingListSink>();
    SetMessageListBox(std::make_shared<CMessageListBox>(sink, 50));
    TheGeneralLogSettings().screen = true;
    set_log_mask(LOG_LEVEL_GUI, true);
    // If the finished line were used as a format a second time, %s and %n would reach for
    // arguments that do not exist.
    const char* guiText = "100% done %s %n";
    LogMessage("frmMain.Load", "vb", LOG_LEVEL_GUI, LOG_ENTERING, "%s", guiText);
    // Taken out before the ASSERT, which can leave the test early and would leave the box in place
    // for later tests.
    SetMessageListBox(nullptr);
    ASSERT_EQ(sink->lines.size(), 1u);
    EXPECT_NE(sink->lines[0].find("\"100% done %s %n\""), std::string::npos) << sink->lines[0];
    // Screen and file must carry the same line, time stamp and figures included.
    EXPECT_EQ(FileLines().at(0), sink->lines[0]);
}

TEST_F(GeneralLogTest, ConcurrentWritersNeverInterleave)
{
    set_log_mask(LOG_LEVEL_GENERAL, true);
    constexpr int kThreads = 6, kLines = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [t]
            {
                // Each thread has its own letter and length, for example 174 times c for thread 2,
                // so a piece of another thread's line inside this one would show.
                std::string padding(100 + 37 * t, static_cast<char>('a' + t));
                for (int i = 0; i < kLines; ++i)
                    LogMessage("Worker", "general", LOG_LEVEL_GENERAL, LOG_NEITHER, "t%d i%d %s", t,
                               i, padding.c_str());
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::vector<std::string> lines = FileLines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
    // The back reference demands the same letter up to the closing quote. The first group is the
    // thread number.
    const std::regex text(R"regex("t(\d) i\d+ ([a-z])\2*")regex");
    for (const std::string& line : lines)
    {
        std::vector<std::string> fields = Fields(line);
        ASSERT_EQ(fields.size(), 9u) << line;
        std::smatch match;
        ASSERT_TRUE(std::regex_match(fields[3], match, text)) << fields[3];
        // The letter has to belong to the thread named in the same line: 0 goes with a, 5 with f.
        EXPECT_EQ(match[2].str()[0], 'a' + std::stoi(match[1].str()));
    }
}

} // namespace
