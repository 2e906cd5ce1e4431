/*
 * Runs a small helper program and compares what comes back with what it was told to do: output,
 * exit code, working folder, arguments and open descriptors. RunProgram either waits for the end,
 * up to a timeout, or returns at once with a process id that Terminate can end. A program that
 * could not be started is reported apart from one that ran and failed. The last cases read facts
 * about processes and memory, with the test process itself as the known example.
 */
#include "platform/process/ProcessInfo.h"
#include "platform/process/Spawn.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace kyv::process;

namespace
{

// Captures both streams, so a case reads them straight from the result; cases that need a timeout,
// a file or no waiting change the request afterwards.
SpawnRequest Helper(std::vector<std::string> arguments)
{
    SpawnRequest request;
    request.program = KYV_PROCESS_TEST_HELPER;
    request.arguments = std::move(arguments);
    request.output = Stream::Capture;
    request.errorOutput = Stream::Capture;
    return request;
}

class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/kyv-process-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Signal 0 delivers nothing and only asks whether the process exists. An ended process still
// counts as existing until its parent has collected it, hence the polling: up to 5000 tries a
// millisecond apart, so at least five seconds before it gives up.
bool ProcessGone(pid_t pid)
{
    // The background reaper collects it; give it time without depending on speed.
    for (int i = 0; i < 5000; ++i)
    {
        if (kill(pid, 0) != 0 && errno == ESRCH)
            return true;
        usleep(1000);
    }
    return false;
}

} // namespace

TEST(Spawn, CapturesOutputErrorOutputAndExitCode)
{
    RunResult result = RunProgram(Helper({"args", "hello", "world"}));
    ASSERT_TRUE(result.started);
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "hello\nworld\n");

    result = RunProgram(Helper({"stderr", "trouble"}));
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errorOutput, "trouble");

    result = RunProgram(Helper({"exit", "7"}));
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 7);
}

TEST(Spawn, ArgumentsArriveVerbatimWithoutAnyShell)
{
    TempFolder folder;
    const std::string marker = (folder.Path() / "marker").string();
    // A shell would run, split or expand most of these. Two things show that none was involved:
    // the text comes back unchanged, and the marker file that the touch commands would create is
    // not there. The empty argument at the end must survive as an argument too.
    const std::vector<std::string> tricky = {"a;b",
                                             "$(touch " + marker + ")",
                                             "`touch " + marker + "`",
                                             "\"quoted\" 'single'",
                                             "x && touch " + marker,
                                             "*",
                                             "$HOME",
                                             "two  spaces",
                                             ""};
    std::vector<std::string> arguments = {"args"};
    arguments.insert(arguments.end(), tricky.begin(), tricky.end());
    const RunResult result = RunProgram(Helper(arguments));
    ASSERT_TRUE(result.finished);

    std::string expected;
    // The helper prints each argument on its own line, so the empty one adds a bare line break.
    for (const std::string& argument : tricky)
        expected += argument + "\n";
    EXPECT_EQ(result.output, expected);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(Spawn, ProgramOutlivingItsTimeOutIsEndedAndReported)
{
    SpawnRequest request = Helper({"sleep", "60000"});
    request.timeout = 100ms;
    const RunResult result = RunProgram(request);
    ASSERT_TRUE(result.started);
    EXPECT_TRUE(result.timedOut);
    EXPECT_FALSE(result.finished);
    // The helper prints only after its sleep, so no output means that it was ended in the middle
    // of it.
    EXPECT_EQ(result.output, "");
    // The shell's convention for a death by signal: 128 plus the signal number, which is 137 for
    // SIGKILL.
    EXPECT_EQ(result.exitCode, 128 + SIGKILL);
    EXPECT_TRUE(ProcessGone(result.pid));
    EXPECT_NE(DescribeResult(request, result).find("ended"), std::string::npos);
}

TEST(Spawn, ProgramWithinItsTimeOutFinishes)
{
    SpawnRequest request = Helper({"sleep", "1"});
    // Far longer than the sleep of one millisecond, so a slow machine does not turn this into a
    // timeout.
    request.timeout = 60s;
    const RunResult result = RunProgram(request);
    EXPECT_TRUE(result.finished);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.output, "woke\n");
}

TEST(Spawn, MissingProgramIsNotStarted)
{
    SpawnRequest request;
    request.program = "/nonexistent/kyv-no-such-program";
    const RunResult result = RunProgram(request);
    EXPECT_FALSE(result.started);
    // The reason comes back as an errno value in a field of its own, so it cannot be mistaken for
    // an exit code of the program.
    EXPECT_EQ(result.startError, ENOENT);
    EXPECT_NE(DescribeResult(request, result).find("cannot start"), std::string::npos);
}

TEST(Spawn, OutputToFileAndWorkingFolder)
{
    TempFolder folder;
    SpawnRequest request = Helper({"pwd"});
    request.workingDirectory = folder.Path();
    request.output = Stream::File;
    // The file is named by its full path, so it does not depend on whether it is opened before or
    // after the change of folder.
    request.outputFile = folder.Path() / "out.txt";
    const RunResult result = RunProgram(request);
    ASSERT_TRUE(result.finished);
    std::ifstream in(request.outputFile);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), folder.Path().string() + "\n");
}

TEST(Spawn, NoDescriptorOfOursReachesTheProgram)
{
    // Would be inherited by a started program unless the spawn code closes it on the way.
    const int leaked = open("/dev/null", O_RDONLY); // not close-on-exec
    const RunResult result = RunProgram(Helper({"fds"}));
    close(leaked);
    // The helper leaves out descriptors 0 to 2 and the one it uses for counting, so zero means
    // that nothing else came through.
    EXPECT_EQ(result.output, "0\n");
}

TEST(Spawn, NotWaitingReturnsAtOnceAndTerminateEndsIt)
{
    SpawnRequest request = Helper({"sleep", "60000"});
    // The result then carries only the process id; there is no end to report yet, so finished
    // stays false.
    request.wait = false;
    const RunResult result = RunProgram(request);
    ASSERT_TRUE(result.started);
    EXPECT_FALSE(result.finished);
    EXPECT_TRUE(Terminate(result.pid));
    EXPECT_TRUE(ProcessGone(result.pid));
    // The process has been collected by now, so its id names nothing and there is nothing to end.
    EXPECT_FALSE(Terminate(result.pid));
}

TEST(ProcessInfo, ReadsThisProcessAndTheMachine)
{
    const auto ids = ProcessIds();
    // A binary search works only on sorted data, so this also relies on the ids coming in
    // ascending order.
    EXPECT_TRUE(std::binary_search(ids.begin(), ids.end(), getpid()));
    // The name has 21 characters. The short name that Linux keeps for a process holds 15, so this
    // one has to come from a fuller source.
    EXPECT_EQ(ProgramName(getpid()), "test_platform_process");
    // Id 0 has no program name, although the working set below is asked for with 0 and does give a
    // figure.
    EXPECT_FALSE(ProgramName(0));

    const auto bytes = WorkingSetBytes(0);
    ASSERT_TRUE(bytes);
    EXPECT_GT(*bytes, 0);

    const auto memory = SystemMemory();
    ASSERT_TRUE(memory);
    EXPECT_GT(memory->totalBytes, 0);
    EXPECT_LE(memory->availableBytes, memory->totalBytes);
}

TEST(ProcessInfo, GoneProcessHasNoName)
{
    const RunResult result = RunProgram(Helper({"exit", "0"}));
    ASSERT_TRUE(result.finished);
    // RunProgram has waited for the end and collected the process, so nothing is left under this
    // id to be read.
    EXPECT_FALSE(ProgramName(result.pid));
    EXPECT_FALSE(WorkingSetBytes(result.pid));
}
