/*
 * Tests of the zode console: cutting a command line into words, choosing a command by its first
 * letters, running the command file, and a few small console helpers. The fixture installs a
 * message list box whose sink records lines, so that a test can compare the exact text a command
 * printed. Run cuts a line into the words after "zode" and passes them to zode_command, whose
 * result is the command's own or -1. The list box, the working folder and the "screen" handler
 * belong to the whole process, so the fixture resets them after each test.
 */
#include "engine/frame/legacy/CommandShell.h"
#include "engine/frame/legacy/ZodeShell.h"
#include "engine/frame/log/Console.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using kyv::testing::TempDrives;

namespace
{

class RecordingSink : public MessageListSink
{
public:
    // The count stays 0 however many lines are recorded; tests read the lines vector instead.
    int LineCount() override { return 0; }
    void AppendLine(const std::string& text, bool, int) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

// Console lines recorded; the working folder is a private temporary folder
// (the shell reads its command file from there).
class ConsoleShellTest : public ::testing::Test
{
protected:
    ConsoleShellTest()
        : sink(std::make_shared<RecordingSink>()), previous(std::filesystem::current_path())
    {
        SetMessageListBox(std::make_shared<CMessageListBox>(sink, 1000));
        std::filesystem::current_path(temp.Root());
    }
    // Members are destroyed after this body, so the process has already left the temporary folder
    // when temp goes.
    ~ConsoleShellTest() override
    {
        std::filesystem::current_path(previous);
        SetMessageListBox(nullptr);
        // The handler would outlive the test in the process-wide table, and other tests rely on
        // "screen" being absent.
        install_zode_command("screen", nullptr);
    }

    // Runs one command line through the zode table, as the shell does.
    int Run(std::string line)
    {
        // The splitter takes a writable buffer and hands out pointers, so the text is copied into
        // a member that outlives the call.
        storage = line;
        char zode[] = "zode";
        char* words[12] = {zode};
        const int split = split_command_arguments(storage.data(), words + 1, 11);
        // A failed split gives -1 and so a count of 0, which zode_command answers with "Don't know
        // what to do?" and -1.
        return zode_command(split + 1, words);
    }

    TempDrives temp;
    std::shared_ptr<RecordingSink> sink;
    std::filesystem::path previous;
    std::string storage;
};

int screenCalls = 0;
std::vector<std::string> screenWords;

// Returns 5, a result no other command gives in these tests, so a 5 from Run proves that this
// handler ran.
int FakeScreen(int count, char** words)
{
    ++screenCalls;
    screenWords.assign(words, words + count);
    return 5;
}

TEST(SplitCommandArguments, SplitsOnBlanksAndCommasAndKeepsQuotedBlanks)
{
    struct Case
    {
        const char* line;
        // Slots in the word array, counting the null after the last word: with 11, ten words fit
        // and eleven give -1.
        int max;
        int expected;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"echo hi there", 11, 3, {"echo", "hi", "there"}},
        {"  ,, a\tb\n", 11, 2, {"a", "b"}},
        {"a,b c", 11, 2, {"a,b", "c"}}, // a comma only separates before a word
        {"echo \"hello  world\" x", 11, 3, {"echo", "hello  world", "x"}},
        {"echo \"unclosed", 11, -1, {}},
        {"", 11, 0, {}},
        {"1 2 3 4 5 6 7 8 9 10", 11, 10, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {"1 2 3 4 5 6 7 8 9 10 11", 11, -1, {}},
        {"1 2 3 4 5 6 7 8 9 10 11 12", 11, -1, {}},
    };
    for (const Case& c : cases)
    {
        std::string line = c.line;
        char* words[16] = {};
        const int count = split_command_arguments(line.data(), words, c.max);
        ASSERT_EQ(count, c.expected) << c.line;
        if (count < 0)
            continue;
        EXPECT_EQ(std::vector<std::string>(words, words + count), c.words) << c.line;
        EXPECT_EQ(words[count], nullptr);
    }
    // A null line is an error (-1), unlike an empty one, which has 0 words.
    char* words[2] = {};
    EXPECT_EQ(split_command_arguments(nullptr, words, 1), -1);
}

TEST_F(ConsoleShellTest, CommandsAreChosenByTheirFirstLetters)
{
    EXPECT_EQ(Run("e hello"), 1); // "echo", the first entry beginning with "e"
    EXPECT_EQ(Run("zqx417"), -1); // too few words and no usage text: silent
    EXPECT_EQ(Run("zqx417 x"), 1);
    EXPECT_EQ(Run("cl"), 0); // "clear"
    // 3i passes the words after it on as a command: the line printed and the result 1 are those of
    // echo.
    EXPECT_EQ(Run("3i echo nested"), 1);
    EXPECT_EQ(Run("log"), 0);
    // The full name "echo" is printed although only "e" was typed; zqx417 and clear add no line.
    EXPECT_EQ(sink->lines,
              (std::vector<std::string>{"echo hello ", "echo nested ", "Logging off "}));
}

TEST_F(ConsoleShellTest, UnknownAndUninstalledCommandsAreReportedNotRun)
{
    // Without an installed "screen" handler, "s" matches nothing.
    EXPECT_EQ(Run("s driver dummy"), -1);
    EXPECT_EQ(Run("rm -rf x"), -1);
    ASSERT_EQ(sink->lines.size(), 2u);
    // The list names only what can be run now, so "screen" is missing until a handler is
    // installed.
    EXPECT_EQ(sink->lines[1],
              "valid subcommands:  ? 3i clear cls zqx417 echo exit dt3155 log mouse win ");
    EXPECT_EQ(screenCalls, 0);

    ASSERT_EQ(install_zode_command("screen", FakeScreen), 0);
    EXPECT_EQ(Run("s driver dummy"), 5);
    EXPECT_EQ(screenCalls, 1);
    // The handler's words begin with the command as typed, "s", not with "zode" or the full name.
    EXPECT_EQ(screenWords, (std::vector<std::string>{"s", "driver", "dummy"}));

    // Installing fails for a command that is already there (echo) and for a name the table does
    // not know (rm).
    EXPECT_EQ(install_zode_command("echo", FakeScreen), -1);
    EXPECT_EQ(install_zode_command("rm", FakeScreen), -1);
}

TEST_F(ConsoleShellTest, DispatcherExplainsMissingWords)
{
    char word[] = "screen";
    char* one[] = {word, nullptr};
    EXPECT_EQ(zode_command(1, one), -1);
    EXPECT_EQ(zode_command(0, one), -1);
    char echo[] = "echo";
    char* usageWords[] = {word, echo, nullptr};
    // Typed without arguments, echo falls short of what its row asks for, so its usage is printed
    // and FakeScreen's 5 never comes back. The row with the null name ends the table.
    const SubcommandEntry table[] = {{"echo", FakeScreen, 0, 2, "echo <a> <b>"},
                                     {nullptr, nullptr, 0, 0, "never"}};
    EXPECT_EQ(dispatch_subcommand(table, 2, usageWords), -1);
    EXPECT_EQ(sink->lines, (std::vector<std::string>{"\"screen\" - takes at least one argument ",
                                                     "SUBCMD - Don't know what to do? ",
                                                     "Usage: echo <a> <b> "}));
}

TEST_F(ConsoleShellTest, QuestionMarkListsTheCommandsSixToARow)
{
    EXPECT_EQ(Run("?"), 0);
    ASSERT_EQ(sink->lines.size(), 2u);
    // Each name is right-aligned to ten columns and followed by a blank; the eleven names make a
    // row of six and a row of five.
    EXPECT_EQ(sink->lines[0],
              "         ?         3i      clear        cls     zqx417       echo  ");
    EXPECT_EQ(sink->lines[1], "      exit     dt3155        log      mouse        win  ");
}

TEST_F(ConsoleShellTest, CommandFileRunsLineByLine)
{
    TempDrives::WriteFile(temp.Root() / "asalrc", "# a comment\n"
                                                  "echo first\r\n"
                                                  "\n"
                                                  "1 2 3 4 5 6 7 8 9 10 11\n"
                                                  "unknown command\n"
                                                  "echo \"two words\"\n"
                                                  "echo " +
                                                      std::string(300, 'a') +
                                                      " tail\n"
                                                      "echo last");
    // The result is 0 although two of the lines fail: a bad line is reported and the next one
    // still runs.
    EXPECT_EQ(zode_main(), 0);
    // Eight lines in the file give six here, as the comment and the empty line print nothing.
    ASSERT_EQ(sink->lines.size(), 6u);
    EXPECT_EQ(sink->lines[0], "echo first ");
    EXPECT_EQ(sink->lines[1], "SUBCMD - Don't know what to do? ");
    EXPECT_EQ(sink->lines[2].rfind("valid subcommands:", 0), 0u);
    EXPECT_EQ(sink->lines[3], "echo two words ");
    // An over-long line is cut; its rest never runs as a command.
    EXPECT_EQ(sink->lines[4], "echo " + std::string(194, 'a') + " ");
    EXPECT_EQ(sink->lines[5], "echo last ");
}

TEST_F(ConsoleShellTest, MissingCommandFileIsReported)
{
    EXPECT_EQ(zode_main(), -1);
    EXPECT_EQ(sink->lines, std::vector<std::string>{"  Cannot open file (asalrc)  "});
}

TEST_F(ConsoleShellTest, SmallConsoleHelpers)
{
    char name[] = "opt";
    char on[] = "on", off[] = "0", tog[] = "tog", bad[] = "maybe", seven[] = "7";
    struct Case
    {
        int flag;
        char* word;
        int expected;
    };
    // "tog" inverts the flag; an unknown word such as "maybe" keeps it and prints the valid
    // options.
    for (const Case& c :
         {Case{0, on, 1}, Case{1, off, 0}, Case{1, tog, 0}, Case{0, tog, 1}, Case{1, bad, 1}})
    {
        char* words[] = {name, c.word, nullptr};
        EXPECT_EQ(toggle_option(c.flag, "opt", 2, words), c.expected) << c.word;
    }
    char* bare[] = {name, nullptr};
    // Without a word the helper prints the present state and returns it unchanged.
    EXPECT_EQ(toggle_option(1, "opt", 1, bare), 1);
    char* number[] = {name, seven, nullptr};
    EXPECT_EQ(show_or_set_int(3, "n", 2, number), 7);
    EXPECT_EQ(show_or_set_int(3, "n", 1, bare), 3);
    EXPECT_EQ(sink->lines,
              (std::vector<std::string>{"Valid options: on off tog 1 0 -1 ", "opt: on ", "n: 3 "}));

    EXPECT_STREQ(bits_to_text(0xA5), "10100101");
    // Only the low eight bits are shown, highest first; 0x100 has none of them set.
    EXPECT_STREQ(bits_to_text(0x100), "00000000");
    char text[] = "line\r\nmore";
    EXPECT_STREQ(strip_line_end(text), "line");
}

} // namespace
