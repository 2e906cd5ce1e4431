// The MES link against a stub interface program on the PATH that prints the
// test's lines and records how it was called.

#include "engine/frame/registry/RootPaths.h"
#include "engine/results/hosts/MesInterface.h"
#include "engine/results/hosts/MesOutput.h"
#include "platform/paths/Paths.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{

using kyv::testing::TempDrives;

// The expected values fix how many lines count: 'V' takes the second line read, 'P' and 'F' take
// the first, so "1\nx\n" gives 1 for 'F'. The answer is that character minus '0' with no digit
// check, so empty output gives 0 - '0' = -48, which callers must not take for a 0. The two long
// cases pin the read length: one read takes at most 197 characters, so 197 x's fill the first and
// "1" opens the second, while 196 x's and their newline fill it exactly.
TEST(MesOutput, TheAnswerIsTheFirstCharacterOfTheLastLineRead)
{
    const struct
    {
        std::string output;
        char letter;
        int answer;
    } cases[] = {{"x\n1\n", 'V', 1},
                 {"1\n", 'V', 1}, // the second read fails: the first line stands
                 {"1\n0\n", 'V', 0},
                 {"", 'V', -'0'},
                 {"0\n", 'P', 0},
                 {"1\nx\n", 'F', 1},
                 {"7", 'P', 7},
                 {std::string(197, 'x') + "1\n", 'V', 1}, // a long line is read in two
                 {std::string(196, 'x') + "\n1\n", 'V', 1}};
    for (const auto& c : cases)
        EXPECT_EQ(kyv::hosts::MesAnswer(c.output, c.letter), c.answer) << c.output;
}

class MesInterfaceTest : public ::testing::Test
{
protected:
    // The environment is changed here, before a test makes its link, because the started program
    // inherits it.
    MesInterfaceTest()
    {
        std::filesystem::create_directories(Rooted("log"));
        const std::filesystem::path stub = drives_.Root() / "bin" / "plimbstdintrnt";
        // The stub records the letter and barcode before it looks for the "hang" file, so even a
        // call that hangs is counted. "calls" is appended to, one letter a line, while "barcode"
        // keeps just the last call's. The exec puts sleep in the shell's own process, so ending
        // that process ends the wait too. A letter without an "out." file prints nothing and still
        // exits with 0.
        TempDrives::WriteFile(stub, "#!/bin/sh\n"
                                    "printf '%s\\n' \"$1\" >> \"$MES_STUB_DIR/calls\"\n"
                                    "printf '%s' \"$2\" > \"$MES_STUB_DIR/barcode\"\n"
                                    "[ -f \"$MES_STUB_DIR/hang\" ] && exec sleep 30\n"
                                    "cat \"$MES_STUB_DIR/out.$1\" 2>/dev/null\n"
                                    "exit 0\n");
        // Without the execute permission the stub could not be started through the PATH.
        std::filesystem::permissions(stub, std::filesystem::perms::owner_all);
        setenv("MES_STUB_DIR", drives_.Root().c_str(), 1);
        // Copied into a string before PATH is replaced, since the pointer from getenv need not
        // survive the setenv below.
        path_ = std::getenv("PATH");
        // The stub's folder comes first so that it wins over an installed program of the same
        // name; the old PATH stays behind it because the script needs cat and sleep.
        setenv("PATH", ((drives_.Root() / "bin").string() + ":" + path_).c_str(), 1);
    }
    // PATH belongs to the whole test process, so it is put back for the tests that follow.
    ~MesInterfaceTest() override { setenv("PATH", path_.c_str(), 1); }

    static std::filesystem::path Rooted(const std::string& relative)
    {
        return kyv::paths::ToNative(MakeRootedPath(relative));
    }
    // What the stub prints for a request letter.
    void Prints(char letter, const std::string& output)
    {
        TempDrives::WriteFile(drives_.Root() / ("out." + std::string(1, letter)), output);
    }
    std::string Calls() const { return TempDrives::ReadFile(drives_.Root() / "calls"); }
    std::string InterfaceLog() const { return TempDrives::ReadFile(Rooted("log\\interface.log")); }

    // The callbacks hold a pointer to the fixture, so the link must not outlive it. They read
    // flags_ and answer_ when called, which lets a test change either after the link is made.
    CMesInterface Link()
    {
        MesServices services;
        // Far below the stub's 30 seconds of sleep, so a hanging call ends by the timeout.
        services.timeout = std::chrono::milliseconds(500);
        services.settings = [this] { return flags_; };
        services.ask = [this](const std::string& text, int icon)
        {
            // Text and icon number are kept as one string, so a test compares both at once.
            questions_.push_back(text + " " + std::to_string(icon));
            return answer_;
        };
        return CMesInterface(services);
    }

    TempDrives drives_;
    std::string path_;
    // Index 1 turns on the question about an invalid barcode, index 2 the interface log.
    std::array<int, 3> flags_{1, 0, 1};
    // 0 is the operator's OK and 1 the refusal.
    int answer_ = 0;
    std::vector<std::string> questions_;
};

// The barcode holds a semicolon, an ampersand, a space and a command substitution, which a shell
// command line would split or run. It has to arrive unchanged as one argument.
TEST_F(MesInterfaceTest, TheBarcodeReachesTheProgramWholeAsItsSecondArgument)
{
    Prints('V', "x\n1\n");
    CMesInterface link = Link();
    EXPECT_EQ(link.check_mes_barcode("a;b&c $(id)"), 1);
    EXPECT_EQ(TempDrives::ReadFile(drives_.Root() / "barcode"), "a;b&c $(id)");
    EXPECT_EQ(Calls(), "V\n");
    // Looked for in two parts, which leaves open what the log puts between the message and the
    // barcode.
    EXPECT_NE(InterfaceLog().find("The following Barcode is valid, "), std::string::npos);
    EXPECT_NE(InterfaceLog().find(" <a;b&c $(id)>\n"), std::string::npos);
}

TEST_F(MesInterfaceTest, PassAndFailAnswersGoToTheInterfaceLog)
{
    CMesInterface link = Link();
    const struct
    {
        char letter;
        std::string output;
        int answer;
        const char* logged;
    } cases[] = {
        {'P', "0\n", 0, "Interface.exe exited abnormally during an inspection B1\n"},
        {'P', "1\n", 1, "Board has been moved to the next work center,  B1\n"},
        {'P', "", -'0', "PassServer responded with an unrecognised value"},
        {'F', "0\n", 0, "Interface.exe exited abnormally during an inspection of barcode,  B1\n"},
        {'F', "1\n", 1, "Board has been moved to exception work center,  B1\n"},
        {'F', "9\n", 9, "FailServer responded with an unrecognised value"},
    };
    for (const auto& c : cases)
    {
        Prints(c.letter, c.output);
        // Only the text added after this point is searched, so a line logged by an earlier case
        // cannot satisfy a later one.
        const std::string before = InterfaceLog();
        EXPECT_EQ(c.letter == 'P' ? link.PassBoard("B1") : link.FailBoard("B1"), c.answer);
        EXPECT_NE(InterfaceLog().substr(before.size()).find(c.logged), std::string::npos)
            << c.logged;
    }
    // The stub still prints nothing for 'P', an answer that was logged above, so an unchanged log
    // shows that the flag is read again on each call.
    flags_[2] = 0; // the interface log off
    const std::string before = InterfaceLog();
    link.PassBoard("B1");
    EXPECT_EQ(InterfaceLog(), before);
}

TEST_F(MesInterfaceTest, AnInvalidBarcodeAsksOnlyWhenTheQuestionIsOn)
{
    Prints('V', "x\n0\n");
    CMesInterface link = Link();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(link.check_mes_barcode("B2"), 0);
    // With the question off, an invalid barcode holds the caller for at least 200 ms. Only a lower
    // bound is checked, so a slow machine cannot fail it.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_TRUE(questions_.empty());

    flags_[1] = 1;
    // OK turns the program's 0 into a 1, so the caller goes on with the inspection; Cancel leaves
    // the 0.
    answer_ = 0; // OK
    EXPECT_EQ(link.check_mes_barcode("B2"), 1);
    answer_ = 1; // Cancel
    EXPECT_EQ(link.check_mes_barcode("B2"), 0);
    // Two entries for three calls: the first, made with the question off, added none.
    EXPECT_EQ(questions_, (std::vector<std::string>{"Plimb: Invalid barcode <B2> 112",
                                                    "Plimb: Invalid barcode <B2> 112"}));
    EXPECT_NE(InterfaceLog().find("Invalid barcode , but performing inspection anyway,  B2"),
              std::string::npos);
    EXPECT_NE(InterfaceLog().find("Invalid barcode. Inspection not performed,  B2"),
              std::string::npos);
}

// The second argument chooses the letter, true for 'F' and false for 'P'; the third says the
// operator has already confirmed, which skips the question.
TEST_F(MesInterfaceTest, BoardsAreReportedOnlyForABarcodeTheProgramAnswers)
{
    CMesInterface link = Link();
    Prints('V', "x\n0\n");
    link.report_board_to_mes("B3", true, true);
    EXPECT_EQ(Calls(), "V\n"); // neither pass nor fail

    Prints('V', "x\n1\n");
    link.report_board_to_mes("B3", false, true); // confirmed: no question
    link.report_board_to_mes("B3", true, false);
    answer_ = 1;
    link.report_board_to_mes("B3", false, false); // the operator says no
    // After the first lone V, the confirmed good board gives V and P, the accepted bad one V and
    // F, and the refused one just V: its barcode is checked, but nothing is reported.
    EXPECT_EQ(Calls(), "V\nV\nP\nV\nF\nV\n");
    EXPECT_EQ(questions_,
              (std::vector<std::string>{"BAD  BOARD <B3> Send information to Plimb ? 114",
                                        "GOOD BOARD <B3> Send information to Plimb ? 113"}));
}

TEST_F(MesInterfaceTest, AMissingOrHangingProgramCountsAsEmptyOutput)
{
    CMesInterface link = Link();
    // The script tests only that the file exists, so it can be empty.
    TempDrives::WriteFile(drives_.Root() / "hang", "");
    EXPECT_EQ(link.run_mes_interface('V', "B4"), -'0');
    // checkbarcode turns the raw -48 into a plain 0, not valid.
    EXPECT_EQ(link.checkbarcode("B4"), 0);

    // Replaces the whole PATH, so the stub is no longer on it; the destructor restores the old
    // value.
    setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(link.run_mes_interface('P', "B4"), -'0');
}

} // namespace
