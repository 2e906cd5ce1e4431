/*
 * Checks what a crash leaves behind: the log file with its origin, history and system variables,
 * and the handling of a fatal error. The CrashLogTest cases hold the clock still and install fixed
 * variable values, so file names and lines can be compared literally. The FatalErrorTest cases use
 * real child processes as GUIs, a shell script as the crash reporter and a recording exit handler
 * in place of a real exit. Handlers and registered pids live outside the fixtures, which is why
 * the destructors undo them.
 */
#include "LogFixture.h"
#include "support/peers/LocalTime.h"

#include "engine/frame/links/CrashLogLink.h"
#include "engine/frame/log/CrashLog.h"
#include "platform/paths/Paths.h"
#include "platform/process/ProcessInfo.h"
#include "platform/process/Spawn.h"
#include "platform/time/Clock.h"

#include <sys/stat.h>

#include <ctime>
#include <regex>
#include <stdexcept>
#include <thread>

namespace
{

using kyv::testing::LogFixture;
using kyv::testing::TempDrives;
namespace fs = std::filesystem;

// Fixed answers let the banner lines be compared as whole strings.
struct OlderCodeVariables : CrashLogLink
{
    std::optional<std::string> SoftwareRevision() override { return "3.1.6.02.KRV"; }
    std::optional<std::string> BoardName() override { return "board7.vew"; }
    std::optional<std::string> DatabaseName() override { return "dizovid"; }
};

class CrashLogTest : public LogFixture
{
protected:
    // The time appears in the file names as 2010-02-02_14-05-33. scoped is built from clock, so
    // clock has to stay declared before it.
    CrashLogTest() : clock(0.0, kyv::testing::LocalWallTime(2010, 2, 2, 14, 5, 33)), scoped(clock)
    {
    }
    ~CrashLogTest() override { SetFatalExitHandler(nullptr); }

    std::vector<std::string> Read(const std::string& windowsPath)
    {
        return Lines(TempDrives::ReadFile(kyv::paths::ToNative(windowsPath)));
    }

    kyv::timing::TestClock clock;
    kyv::timing::ScopedClock scoped;
    OlderCodeVariables variables;
    // Must stay declared after variables: members are destroyed in reverse order, so this handle
    // goes before the object it was given.
    LinkInstallation<CrashLogLink> variablesInstalled_ = install_crash_log_link(variables);
};

TEST_F(CrashLogTest, NamesTheOriginAndDumpsHistoryAndSystemVariables)
{
    AppendLogHistory("Entering CIKT4::InitialiseKT4");
    AppendLogHistory("Exiting  CIKT4::InitialiseKT4");
    std::string path = WriteCrashLog("KT4.cpp", 120);
    EXPECT_EQ(path, "c:\\zqx\\log\\InternalError_2010-02-02_14-05-33_.log");
    std::vector<std::string> lines = Read(path);
    // Fourteen lines: origin, blank, two history entries, two blanks, banner, three variables and
    // four memory figures.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[0], "Crash log originated in : KT4.cpp:120 ");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Entering CIKT4::InitialiseKT4");
    EXPECT_EQ(lines[3], "Exiting  CIKT4::InitialiseKT4");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "*******   QM SYSTEM VARIABLES   ******* ");
    EXPECT_EQ(lines[7], "SW Revision        =   3.1.6.02.KRV");
    EXPECT_EQ(lines[8], "Board name         =   board7.vew");
    EXPECT_EQ(lines[9], "Database name      =   dizovid");
    const char* memoryLabels[] = {"System Memory      =   ", "Available Memory   =   ",
                                  "Used Memory        =   ", "QM Memory          =   "};
    // The memory figures differ between machines and runs, so just the label, some digits and KB
    // are required.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(
            std::regex_match(lines[10 + i], std::regex(std::string(memoryLabels[i]) + R"(\d+KB)")))
            << lines[10 + i];
}

TEST_F(CrashLogTest, EmptyHistoryLeavesThreeEmptyLinesBeforeTheBanner)
{
    // With the link taken out the label is still written, but nothing follows it.
    variablesInstalled_.Uninstall();
    std::vector<std::string> lines = Read(WriteCrashLog("a.cpp", 1));
    ASSERT_GE(lines.size(), 8u);
    // The blank line before the history and the two after it now touch. The joined string is empty
    // only if all three lines are.
    EXPECT_EQ(lines[1] + lines[2] + lines[3], "");
    EXPECT_EQ(lines[4], "*******   QM SYSTEM VARIABLES   ******* ");
    EXPECT_EQ(lines[5], "SW Revision        =   ");
}

TEST_F(CrashLogTest, ASecondLogInTheSameSecondGetsItsOwnName)
{
    // The clock does not move between the calls, so all three want the same name. The first gets
    // no number, the next ones get _2_ and _3_.
    std::string first = WriteCrashLog("first.cpp", 1);
    std::string second = WriteCrashLog("second.cpp", 2);
    std::string third = WriteCrashLog("third.cpp", 3);
    EXPECT_EQ(second, "c:\\zqx\\log\\InternalError_2010-02-02_14-05-33_2_.log");
    EXPECT_EQ(third, "c:\\zqx\\log\\InternalError_2010-02-02_14-05-33_3_.log");
    // Reading both files back shows that the second log did not overwrite the first.
    EXPECT_EQ(Read(first).at(0), "Crash log originated in : first.cpp:1 ");
    EXPECT_EQ(Read(second).at(0), "Crash log originated in : second.cpp:2 ");
}

TEST_F(CrashLogTest, ExceptionTextFollowsTheLog)
{
    std::vector<std::string> lines =
        Read(WriteCrashLogForException(std::runtime_error("bad index 7"), "Board.cpp", 9));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Exception Information :");
    EXPECT_EQ(lines.back(), "bad index 7");
}

TEST_F(CrashLogTest, AMissingLogFolderIsMadeAsOnAFreshInstallation)
{
    // Takes away the folder, so the log has to create it before it can write.
    fs::remove_all(Zqx() / "log");
    const std::string path = WriteCrashLog("x.cpp", 1);
    EXPECT_EQ(path, "c:\\zqx\\log\\InternalError_2010-02-02_14-05-33_.log");
    EXPECT_EQ(Read(path).at(0), "Crash log originated in : x.cpp:1 ");
}

class FatalErrorTest : public LogFixture
{
protected:
    FatalErrorTest()
    {
        // The script appends one line to this file per run, so the number of lines is the number
        // of runs.
        marker = temp.Root() / "reporter-ran";
        fs::path script = temp.DriveC() / "tools" / "reporter.sh";
        TempDrives::WriteFile(script, "#!/bin/sh\necho ran >> '" + marker.string() + "'\n");
        // The reporter is started as a program, so the script needs execute permission.
        fs::permissions(script, fs::perms::owner_all);
        // The value says Tools while the folder on disk is tools, so the reporter is found only if
        // case is ignored. The file itself holds doubled backslashes, as the registry text format
        // requires.
        TempDrives::WriteFile(
            temp.Root() / "registry" / "HKEY_LOCAL_MACHINE.reg",
            "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kyvora\\KT-4\\CrashReporter]\n"
            "\"Program\"=\"c:\\\\Tools\\\\reporter.sh\"\n");
        // The handler captures this, so the destructor has to clear it before the fixture is gone.
        SetFatalExitHandler([this](int code) { exitCodes.push_back(code); });
    }
    ~FatalErrorTest() override
    {
        SetFatalExitHandler(nullptr);
        // A test that fails halfway would otherwise leave its sleep processes running and their
        // pids registered for the next test.
        for (pid_t pid : guis)
        {
            UnregisterGuiProcess(pid);
            kyv::process::Terminate(pid);
        }
    }

    // Starts a process that lives long enough to be ended by the code under test. It returns
    // without waiting and notes the pid for the destructor; registering it as a GUI is left to the
    // test.
    pid_t StartGui()
    {
        kyv::process::SpawnRequest request;
        request.program = "sleep";
        request.arguments = {"600"};
        request.wait = false;
        kyv::process::RunResult result = kyv::process::RunProgram(request);
        EXPECT_TRUE(result.started);
        guis.push_back(result.pid);
        return result.pid;
    }

    // Polls until no program name is found for the pid, giving up after 2000 waits of 5 ms, about
    // ten seconds.
    static bool Ended(pid_t pid)
    {
        for (int i = 0; i < 2000; ++i)
        { // the background reaper takes a moment
            if (!kyv::process::ProgramName(pid))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    int ReporterRuns() const
    {
        return static_cast<int>(Lines(TempDrives::ReadFile(marker)).size());
    }

    fs::path marker;
    std::vector<int> exitCodes;
    std::vector<pid_t> guis;
};

TEST_F(FatalErrorTest, WithoutAGuiNothingIsStartedAndTheEngineGoesOn)
{
    // Even with true the exit handler is not called when no GUI is registered.
    HandleFatalError(true);
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(FatalErrorTest, ReporterRunsThenTheGuiAndTheEngineEnd)
{
    pid_t gui = StartGui();
    RegisterGuiProcess(gui);
    HandleFatalError(true);
    // Counted straight after the return, so HandleFatalError must have waited for the reporter to
    // finish.
    EXPECT_EQ(ReporterRuns(), 1);
    EXPECT_TRUE(Ended(gui));
    EXPECT_EQ(exitCodes, std::vector<int>{-1});
}

TEST_F(FatalErrorTest, EachGuiGetsTheReporterWhenTheEngineStays)
{
    pid_t first = StartGui();
    pid_t second = StartGui();
    RegisterGuiProcess(first);
    RegisterGuiProcess(second);
    HandleFatalError(false);
    // Two registered GUIs mean two runs. With false both GUIs still end, but no exit code is
    // recorded.
    EXPECT_EQ(ReporterRuns(), 2);
    EXPECT_TRUE(Ended(first));
    EXPECT_TRUE(Ended(second));
    EXPECT_TRUE(exitCodes.empty());
}

} // namespace
