// Raw mode and the readers on a pseudo-terminal: the keys typed arrive one
// by one, and the terminal's mode is back as it was after every way out.

#include "platform/terminal/KeyReader.h"
#include "platform/terminal/RawMode.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace
{

using kyv::terminal::KeyReader;
using kyv::terminal::RawMode;

// The test holds both ends of the pseudo-terminal: the master plays the keyboard and screen, while
// the slave is the terminal handed to the code under test.
class PseudoTerminal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // O_NOCTTY keeps the new terminal from becoming the test process's controlling terminal.
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        // The slave can be opened only after it has been granted and unlocked, so these calls keep
        // this order.
        ASSERT_EQ(::grantpt(master_), 0);
        ASSERT_EQ(::unlockpt(master_), 0);
        name_ = ::ptsname(master_);
        slave_ = ::open(name_.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave_, 0);
    }
    void TearDown() override
    {
        ::close(slave_);
        ::close(master_);
    }

    // The mode as `stty -g` prints it.
    std::string SttyState() const
    {
        // stty reports on its standard input, hence the redirection. It runs as a separate process
        // and so reads the mode the terminal really has. If the command fails the text stays
        // empty.
        const std::string command = "stty -g < " + name_;
        FILE* pipe = ::popen(command.c_str(), "r");
        std::string text;
        char chunk[256];
        while (pipe && std::fgets(chunk, sizeof chunk, pipe))
            text += chunk;
        if (pipe)
            ::pclose(pipe);
        return text;
    }
    void Type(const std::string& bytes) const
    {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // A child process that puts the terminal into raw mode and waits for
    // signals; its id once raw mode is on, else -1.
    pid_t StartRawChild() const
    {
        // The pipe makes the parent wait until the child has tried to set raw mode, so callers can
        // compare modes at once.
        int ready[2];
        if (::pipe(ready) != 0)
            return -1;
        const pid_t child = ::fork();
        if (child == 0)
        {
            RawMode raw(slave_);
            const char mark = raw.Active() ? 'r' : 'x';
            (void)!::write(ready[1], &mark, 1);
            // The child never leaves this block, so the destructor of raw does not run and only
            // signal handling can restore the mode. The loop is needed because pause returns after
            // a handled signal, such as the one that continues the child.
            for (;;)
                ::pause();
        }
        char mark = 0;
        // When fork fails, child is -1 and the read is skipped, as no one would write the mark.
        const bool started = child > 0 && ::read(ready[0], &mark, 1) == 1 && mark == 'r';
        ::close(ready[0]);
        ::close(ready[1]);
        return started ? child : -1;
    }
    // What the terminal shows (echo), read back from the master side.
    std::string Shown() const
    {
        std::string text;
        char chunk[512];
        for (;;)
        {
            // A silence of 100 ms counts as the end of the output; a plain read would block there.
            pollfd entry{master_, POLLIN, 0};
            if (::poll(&entry, 1, 100) <= 0)
                break;
            const ssize_t got = ::read(master_, chunk, sizeof chunk);
            if (got <= 0)
                break;
            text.append(chunk, static_cast<std::size_t>(got));
        }
        return text;
    }

    int master_ = -1;
    int slave_ = -1;
    std::string name_;
};

TEST_F(PseudoTerminal, RawModeGivesKeysAndRestoresTheModeAtItsEnd)
{
    const std::string before = SttyState();
    ASSERT_FALSE(before.empty());
    {
        // The inner block ends the life of raw before the mode is compared again below.
        RawMode raw(slave_);
        ASSERT_TRUE(raw.Active());
        EXPECT_NE(SttyState(), before);
        RawMode second(slave_); // one raw terminal at a time
        EXPECT_FALSE(second.Active());
        KeyReader keys(slave_);
        EXPECT_FALSE(keys.KeyWaiting());
        EXPECT_EQ(keys.ReadKey(10), KeyReader::kNoKey);
        // Eight bytes arrive in one write and must come out as four keys, so the reader keeps what
        // is left over between calls: 1001, 'q', 1016 and 27.
        Type("\033OPq\033[D\033");
        EXPECT_EQ(keys.ReadKey(1000), 1001);
        EXPECT_EQ(keys.ReadKey(1000), 'q');
        EXPECT_EQ(keys.ReadKey(1000), 1016);
        EXPECT_EQ(keys.ReadKey(1000), 27); // alone: no sequence followed
        EXPECT_EQ(Shown(), "");            // no echo in raw mode
    }
    EXPECT_EQ(SttyState(), before);
}

TEST_F(PseudoTerminal, TheModeIsRestoredWhenSigtermEndsTheProgram)
{
    const std::string before = SttyState();
    const pid_t child = StartRawChild();
    ASSERT_GT(child, 0);
    EXPECT_NE(SttyState(), before);
    ::kill(child, SIGTERM);
    int status = 0;
    // Once the child has been reaped its restoring is over, so the mode can be compared without a
    // delay.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must die of the signal itself, not exit with a code, so that its parent sees the
    // true cause.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(SttyState(), before);
}

TEST_F(PseudoTerminal, StoppingRestoresTheModeAndContinuingSetsItAgain)
{
    const std::string before = SttyState();
    const pid_t child = StartRawChild();
    ASSERT_GT(child, 0);
    const std::string raw = SttyState();
    ::kill(child, SIGTSTP);
    int status = 0;
    // WUNTRACED lets waitpid return for a child that has stopped; without it the call would wait
    // for the child to end.
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    EXPECT_TRUE(WIFSTOPPED(status));
    EXPECT_EQ(SttyState(), before);
    ::kill(child, SIGCONT);
    // This waitpid use does not report continuing, so the mode is polled, up to 200 times with 10
    // ms between tries.
    for (int i = 0; i < 200 && SttyState() != raw; ++i)
        ::usleep(10000);
    EXPECT_EQ(SttyState(), raw);
    ::kill(child, SIGTERM);
    ::waitpid(child, &status, 0);
    // The mode put back must be the first one, not the raw mode set again after the stop.
    EXPECT_EQ(SttyState(), before);
}

TEST_F(PseudoTerminal, TheLineReaderEchoesEditsAndCutsLongLines)
{
    RawMode raw(slave_);
    ASSERT_TRUE(raw.Active());
    KeyReader keys(slave_);
    std::string echoed;
    const auto echo = [&echoed](const std::string& text) { echoed += text; };
    // The literal is split because the 'e' would otherwise be read as another hex digit of \x7f.
    Type("stagx\x7f"
         "e getmicron\r");
    EXPECT_EQ(kyv::terminal::ReadLine(keys, echo), "stage getmicron");
    // The deleted 'x' is wiped from the screen by stepping back, writing a space and stepping back
    // again. The return key is echoed as a newline.
    EXPECT_EQ(echoed, "stagx\b \be getmicron\n");
    // Of the 300 letters 255 are kept, and the other 45 are dropped along with the return. The
    // Ctrl-D typed next therefore meets an empty line.
    Type(std::string(300, 'w') + "\r");
    const auto line = kyv::terminal::ReadLine(keys, {});
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(*line, std::string(255, 'w'));
    Type("\x04");
    EXPECT_EQ(kyv::terminal::ReadLine(keys, {}), std::nullopt); // Ctrl-D on an empty line
}

TEST(KeyReaderOnAPipe, ReadsLinesUntilTheInputEnds)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // The last line has no newline, yet the end of the input still delivers it; only the call
    // after that finds nothing.
    const std::string script = "MEI position\nexit";
    ASSERT_EQ(::write(ends[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));
    ::close(ends[1]);
    RawMode raw(ends[0]);
    EXPECT_FALSE(raw.Active()); // not a terminal
    KeyReader keys(ends[0]);
    EXPECT_EQ(kyv::terminal::ReadLine(keys, {}), "MEI position");
    EXPECT_EQ(kyv::terminal::ReadLine(keys, {}), "exit");
    EXPECT_EQ(kyv::terminal::ReadLine(keys, {}), std::nullopt);
    EXPECT_TRUE(keys.Ended());
    ::close(ends[0]);
}

} // namespace

namespace
{

TEST(KeyReaderOnAPipe, AWaitEndsWhenItsCheckSaysSo)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    KeyReader keys(ends[0]);
    int checks = 0;
    // The check answers true twice and false on its third call. The pipe is empty and its write
    // end stays open, so only the check can end the unlimited wait.
    keys.SetWaitCheck([&checks] { return ++checks < 3; });
    EXPECT_EQ(keys.ReadKey(-1), KeyReader::kInterrupted);
    EXPECT_EQ(checks, 3);
    EXPECT_EQ(kyv::terminal::ReadLine(keys, {}), std::nullopt); // checks again: interrupted
    EXPECT_FALSE(keys.Ended());
    ASSERT_EQ(::write(ends[1], "q", 1), 1);
    // The check would still answer false, so a byte that is already there has to win over it.
    EXPECT_EQ(keys.ReadKey(-1), 'q');
    ::close(ends[0]);
    ::close(ends[1]);
}

} // namespace
