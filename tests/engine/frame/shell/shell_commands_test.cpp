/*
 * Tests of the engine's own command lines: segments parted by ";", file verbs in Unix and DOS
 * spelling, redirection, and outside programs that start only if their name is allowed.
 * run_shell_command returns an exit code, run_command_to_file returns the output as an open file
 * that close_command_file must take back, and run_shell_command_output also hands over the error
 * text. The fixture works in a folder below a private drive root, where "c:\" and "/tmp" lead to
 * the private C drive. Tests check the files on disk as well as the code, since a refused command
 * must also leave nothing behind.
 */
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogState.h"
#include "engine/frame/shell/ShellCommands.h"
#include "platform/time/Clock.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using kyv::testing::TempDrives;

namespace
{

// Runs each test in a working folder of its own under a private drive set.
class ShellTest : public ::testing::Test
{
protected:
    // The work folder must exist before it can become the current one. It lies one level below the
    // drive root, so ".." leads to a place that the tests can inspect but commands must not reach.
    ShellTest() : previous(fs::current_path())
    {
        work = drives.Root() / "work";
        fs::create_directories(work);
        fs::create_directories(drives.DriveC() / "zqx"); // the installation
        fs::current_path(work);
    }
    // Goes back before the drives member is destroyed, so the process does not stand in a folder
    // that is going away.
    ~ShellTest() override { fs::current_path(previous); }

    // Tests write straight into folders they have not made, such as img; the default text serves
    // where only the file's existence matters.
    static void Write(const fs::path& file, const std::string& text = "x")
    {
        TempDrives::WriteFile(file, text);
    }
    std::string Read(const fs::path& file) const { return TempDrives::ReadFile(file); }

    TempDrives drives;
    fs::path previous;
    fs::path work;
};

// Reads to the end but leaves the file open; the caller still owes it to close_command_file.
std::string ReadAll(std::FILE* file)
{
    std::string text;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    return text;
}

TEST_F(ShellTest, SkippedSegmentsAndTheResultOfTheLastCommand)
{
    Write(work / "a", "data");
    // "sync" and a lone "2>nul" are passed over, so the result is that of the copy.
    EXPECT_EQ(run_shell_command("copy a b;sync;2>nul"), 0);
    EXPECT_EQ(Read(work / "b"), "data");
    // When no segment is run at all, the result is 1, not 0.
    EXPECT_EQ(run_shell_command(""), 1);
    EXPECT_EQ(run_shell_command(";;sync"), 1);
    EXPECT_EQ(run_shell_command("copy missing c"), 1);
    // Only the exact segment "sync" is skipped.
    EXPECT_EQ(run_shell_command("copy a c; sync"), kUnknownCommandExitCode);
    // A failing segment does not stop the line, and only the last result counts: the first copy's
    // 1 is replaced by 0.
    EXPECT_EQ(run_shell_command("copy missing c;copy a c"), 0);
}

TEST_F(ShellTest, FolderVerbs)
{
    // Backslashes part folders as slashes do, and missing parents are made along the way.
    EXPECT_EQ(run_shell_command("md data\\Mv\\mvc_board"), 0);
    EXPECT_TRUE(fs::is_directory(work / "data" / "Mv" / "mvc_board"));
    EXPECT_EQ(run_shell_command("mkdir data/Mv/mvc_board 2>nul"), 1); // already there
    EXPECT_EQ(run_shell_command("md c:\\temp"), 0);
    EXPECT_TRUE(fs::is_directory(drives.DriveC() / "temp"));
}

TEST_F(ShellTest, RemoveMatchesWildcardsWithoutCase)
{
    Write(work / "img" / "E_1.pgm");
    Write(work / "img" / "e_2.pgm");
    Write(work / "img" / "T_1.pgm");
    // E_* takes both E_1.pgm and e_2.pgm; T_1.pgm stays.
    EXPECT_EQ(run_shell_command("del img\\E_* 2>/dev/null"), 0);
    EXPECT_FALSE(fs::exists(work / "img" / "E_1.pgm"));
    EXPECT_FALSE(fs::exists(work / "img" / "e_2.pgm"));
    EXPECT_TRUE(fs::exists(work / "img" / "T_1.pgm"));

    EXPECT_EQ(run_shell_command("rm img/E_* 2>/dev/null"), 1); // nothing left to remove
    // With -f, finding nothing to remove counts as success.
    EXPECT_EQ(run_shell_command("rm -f img/E_*"), 0);
    // A plain name is matched without case too: t_1.pgm removes T_1.pgm.
    EXPECT_EQ(run_shell_command("rm img/t_1.pgm"), 0);
    EXPECT_TRUE(fs::is_directory(work / "img"));
}

TEST_F(ShellTest, CopyMoveAndTouch)
{
    Write(work / "img" / "a.pgm", "A");
    Write(work / "img" / "b.pgm", "B");
    fs::create_directories(work / "img_tmp");
    EXPECT_EQ(run_shell_command("mv img/*.pgm img_tmp"), 0);
    EXPECT_EQ(Read(work / "img_tmp" / "b.pgm"), "B");
    EXPECT_FALSE(fs::exists(work / "img" / "a.pgm"));
    EXPECT_EQ(run_shell_command("cp img_tmp/a.pgm img/copy.pgm"), 0);
    EXPECT_EQ(Read(work / "img" / "copy.pgm"), "A");
    EXPECT_EQ(run_shell_command("cp img_tmp/* img/one.pgm"), 1); // several files need a folder

    fs::create_directories(work / "out_box");
    EXPECT_EQ(run_shell_command("touch out_box/NEWTYPE.new"), 0);
    EXPECT_TRUE(fs::exists(work / "out_box" / "NEWTYPE.new"));
    // Two days back, so that the new time is later however coarse the file system's clock is.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(work / "out_box" / "NEWTYPE.new", old);
    EXPECT_EQ(run_shell_command("touch out_box/NEWTYPE.new"), 0);
    EXPECT_GT(fs::last_write_time(work / "out_box" / "NEWTYPE.new"), old);
    // touch makes a missing file but not a missing folder.
    EXPECT_EQ(run_shell_command("touch missing_folder/x"), 1);
}

TEST_F(ShellTest, ListingsThroughTheCommandFile)
{
    Write(work / "cad" / "b.plx");
    Write(work / "cad" / "A.plx");
    Write(work / "cad" / "notes.txt");
    std::FILE* file = run_command_to_file("ls cad/*.plx", "r");
    ASSERT_NE(file, nullptr);
    // Names come sorted and keep the folder as it was typed in the pattern.
    EXPECT_EQ(ReadAll(file), "cad/A.plx\ncad/b.plx\n");
    close_command_file(file);

    const auto now = fs::file_time_type::clock::now();
    // b.plx is made the newer file, so that the order by time is the reverse of the order by name.
    fs::last_write_time(work / "cad" / "A.plx", now - std::chrono::hours(2));
    fs::last_write_time(work / "cad" / "b.plx", now - std::chrono::hours(1));
    file = run_command_to_file("ls -1t cad/*.PLX", "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "cad/b.plx\ncad/A.plx\n");
    close_command_file(file);

    EXPECT_EQ(run_shell_command("ls -l cad > /tmp/list.txt"), 1); // no folder for the file
    fs::create_directories(drives.DriveC() / "tmp");
    EXPECT_EQ(run_shell_command("ls -l cad > /tmp/list.txt"), 0);
    const std::string listing = Read(drives.DriveC() / "tmp" / "list.txt");
    EXPECT_NE(listing.find(" A.plx\n"), std::string::npos) << listing;
    // The first line is already a file entry; no total line goes before it.
    EXPECT_EQ(listing.rfind("-rw", 0), 0u) << listing;

    // A listing that matches nothing gives 2, where rm gives 1.
    EXPECT_EQ(run_shell_command("ls nothing*.plx 2>nul"), 2);
}

TEST_F(ShellTest, UnknownVerbsAreRefused)
{
    Write(work / "keep.txt");
    // The first word decides: a shell or launcher is refused even when the command behind it is
    // one the engine knows.
    for (const char* command :
         {"notepad.exe keep.txt", "start tail -f keep.txt", "sh -c 'rm keep.txt'",
          "cmd /C del keep.txt", "c:\\windows\\system32\\cmd.exe /C del keep.txt"})
        EXPECT_EQ(run_shell_command(command), kUnknownCommandExitCode) << command;
    EXPECT_TRUE(fs::exists(work / "keep.txt"));

    std::string errors = "unchanged";
    EXPECT_EQ(run_shell_command_output("format c:", errors), kUnknownCommandExitCode);
    // A refusal replaces the caller's text with a message naming only the verb.
    EXPECT_EQ(errors, "'format' is not a known command\n");
}

TEST_F(ShellTest, NoWordReachesOutsideItsFolders)
{
    Write(drives.Root() / "outside.txt");
    // Only failure is asked for here, not a certain code; the files checked below show that
    // nothing was touched.
    EXPECT_NE(run_shell_command("rm ../outside.txt"), 0);
    EXPECT_NE(run_shell_command("del ..\\outside.txt"), 0);
    EXPECT_NE(run_shell_command("cp ../outside.txt here.txt"), 0);
    EXPECT_NE(run_shell_command("ls > ../listing.txt"), 0);
    EXPECT_TRUE(fs::exists(drives.Root() / "outside.txt"));
    EXPECT_FALSE(fs::exists(work / "here.txt"));
    EXPECT_FALSE(fs::exists(drives.Root() / "listing.txt"));
}

TEST_F(ShellTest, QuotedOutsideTextStaysOneWord)
{
    Write(work / "keep.txt");
    fs::create_directories(work / "out_box");
    // Holds a segment separator, a redirection, quotes and a wildcard, each of which would change
    // the command if it were read as syntax.
    const std::string typeName = "BAD;rm keep.txt > x \"q\" *";
    // The quoted part joins the plain text on both sides into one word, and so into one file name.
    EXPECT_EQ(run_shell_command(("touch out_box/" + ShellQuote(typeName) + ".new").c_str()), 0);
    EXPECT_TRUE(fs::exists(work / "out_box" / (typeName + ".new")));
    EXPECT_TRUE(fs::exists(work / "keep.txt"));
    EXPECT_FALSE(fs::exists(work / "x"));

    // A quoted option is a file name, not an option.
    Write(work / "-f");
    EXPECT_EQ(run_shell_command(("rm " + ShellQuote("-f")).c_str()), 0);
    EXPECT_FALSE(fs::exists(work / "-f"));
}

TEST_F(ShellTest, ACommandsOutputFileLiesInTheInstallationNotTheWorkingFolder)
{
    const fs::path installation = drives.DriveC() / "zqx";
    Write(work / "cad" / "a.plx");
    std::FILE* file = run_command_to_file("ls cad/*.plx", "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "cad/a.plx\n");
    close_command_file(file);
    // The output file is still there after close_command_file.
    EXPECT_EQ(Read(installation / "tmp.xxx"), "cad/a.plx\n");
    EXPECT_FALSE(fs::exists(work / "tmp.xxx"));
}

TEST_F(ShellTest, SiteProgramGetsItsWordsVerbatimAndOutputRedirected)
{
    // The helper is copied under an allowed name into the working folder, where the program is
    // found.
    fs::copy_file(KYV_PROCESS_TEST_HELPER, work / "plimbstdintrnt");
    const std::string barcode = "12;34 $(rm keep.txt)";
    Write(work / "keep.txt");
    const std::string command = "plimbstdintrnt args Q " + ShellQuote(barcode);
    std::FILE* file = run_command_to_file(command.c_str(), "r");
    ASSERT_NE(file, nullptr);
    // The helper prints each word on a line of its own, so the barcode arriving on one line shows
    // that neither ";" nor "$(" was acted on.
    EXPECT_EQ(ReadAll(file), "Q\n" + barcode + "\n");
    close_command_file(file);
    EXPECT_TRUE(fs::exists(work / "keep.txt"));

    EXPECT_EQ(run_shell_command("zqx_acc exit 4"), 9009); // allowed, but not installed here
    EXPECT_EQ(run_shell_command("kyv_helper exit 4"), kUnknownCommandExitCode);
    fs::copy_file(KYV_PROCESS_TEST_HELPER, work / "kyv_helper");
    // A program needs both its file and an allowed name; with the name added, the helper's own
    // exit code 4 comes back.
    AllowShellProgram("kyv_helper");
    EXPECT_EQ(run_shell_command("kyv_helper exit 4"), 4);
}

// A program still running at the end of the 10 s wait gives 259; it runs on
// and finishes its work.
TEST_F(ShellTest, AProgramStillRunningAfterTenSecondsIsLeftToFinish)
{
    fs::copy_file(KYV_PROCESS_TEST_HELPER, work / "psp");
    {
        kyv::timing::TestClock clock(0.001); // the 10 s bound passes in 10 ms
        kyv::timing::ScopedClock scoped(clock);
        EXPECT_EQ(run_shell_command("psp sleep 300 > woke.txt"), kCommandStillRunning);
    }
    // The fast clock acts only in this process; the helper sleeps in real time, so the file exists
    // but its line is not there yet.
    EXPECT_NE(Read(work / "woke.txt"), "woke\n");
    // Waits on the real clock and stops as soon as the line appears; the 20 s are only an upper
    // bound.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Read(work / "woke.txt") != "woke\n" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Read(work / "woke.txt"), "woke\n");
}

TEST_F(ShellTest, ErrorOutputIsCaptured)
{
    std::string errors = "unchanged";
    EXPECT_EQ(run_shell_command_output("rm missing.txt", errors), 1);
    EXPECT_EQ(errors, "Could Not Find missing.txt\n");

    errors = "unchanged";
    Write(work / "here.txt");
    EXPECT_EQ(run_shell_command_output("rm here.txt", errors), 0);
    // A command that writes no error text leaves the caller's string as it was.
    EXPECT_EQ(errors, "unchanged");

    fs::copy_file(KYV_PROCESS_TEST_HELPER, work / "psp");
    EXPECT_EQ(run_shell_command_output(("psp stderr " + std::string(2000, 'e')).c_str(), errors),
              0);
    // Of the 2000 letters only the first 1023 are handed over, and the exit code is still 0.
    EXPECT_EQ(errors, std::string(1023, 'e'));
}

// The engine has no terminal: error text that is not redirected is logged.
TEST_F(ShellTest, ErrorTextThatIsNotRedirectedGoesToTheGeneralLog)
{
    fs::create_directories(drives.DriveC() / "zqx" / "log");
    set_log_mask(LOG_LEVEL_GENERAL, true);
    fs::copy_file(KYV_PROCESS_TEST_HELPER, work / "psp");
    EXPECT_EQ(run_shell_command("rm missing.txt"), 1);
    EXPECT_EQ(run_shell_command("psp stderr trouble"), 0);
    EXPECT_EQ(run_shell_command("psp stderr elsewhere 2> err.txt"), 0);
    ResetGeneralLogForTesting();

    const std::string log = Read(drives.DriveC() / "zqx" / "log" / "generalLog.log");
    EXPECT_NE(log.find("\"Could Not Find missing.txt\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"trouble\""), std::string::npos) << log;
    // Redirected error text goes to its file alone and is not logged as well.
    EXPECT_EQ(log.find("elsewhere"), std::string::npos) << log;
    EXPECT_EQ(Read(work / "err.txt"), "elsewhere");
}

TEST_F(ShellTest, ArchivePrograms)
{
    if (access("/usr/bin/tar", X_OK) != 0 || access("/usr/bin/gzip", X_OK) != 0)
        GTEST_SKIP() << "tar or gzip not installed";
    Write(work / "img_tmp" / "a.pgm", "A");
    Write(work / "img_tmp" / "b.pgm", "B");
    fs::create_directories(work / "out_box");
    // Each segment needs the file the one before it left: img_x.tar becomes img_x.tar.gz, which is
    // then renamed img_x.taz.
    EXPECT_EQ(run_shell_command("tar -cf out_box/img_x.tar img_tmp/*;gzip out_box/img_x.tar;"
                                "mv  out_box/img_x.tar.gz out_box/img_x.taz "),
              0);
    EXPECT_TRUE(fs::exists(work / "out_box" / "img_x.taz"));
    // The originals are deleted first, so the b.pgm read at the end can only have come out of the
    // archive.
    EXPECT_EQ(run_shell_command("rm img_tmp/*;gunzip -c out_box/img_x.taz > out_box/img_x.tar"), 0);
    EXPECT_EQ(run_shell_command("tar -xf out_box/img_x.tar"), 0);
    EXPECT_EQ(Read(work / "img_tmp" / "b.pgm"), "B");
}

TEST_F(ShellTest, ArchiveWordsBeyondTheEnginesOptionsAreRefused)
{
    if (access("/usr/bin/tar", X_OK) != 0 || access("/usr/bin/gzip", X_OK) != 0)
        GTEST_SKIP() << "tar or gzip not installed";
    Write(work / "keep.txt", "K");
    Write(drives.Root() / "outside" / "secret.txt", "S");
    // A valid archive must exist, or the extracting cases below could fail merely for want of one.
    ASSERT_EQ(run_shell_command("tar -cf good.tar keep.txt"), 0);
    struct Case
    {
        std::string command;
        int code; // 9009: refused before anything ran
    };
    // The last two cases do reach the program: the quoted word names a file that does not exist,
    // which gives tar's 2 and gzip's 1.
    const Case cases[] = {
        {"tar -cf a.tar --checkpoint=1 --checkpoint-action=exec=touch ran keep.txt", 9009},
        {"tar --use-compress-program=touch ran -cf a.tar keep.txt", 9009},
        {"tar -I touch ran -cf a.tar keep.txt", 9009},
        {"tar -C/ -xf good.tar", 9009},
        {"tar --directory=" + (drives.Root() / "outside").string() + " -xf good.tar", 9009},
        {"tar -xf good.tar -C ..", 9009},
        {"tar -fc a.tar keep.txt", 9009}, // "c" would be the archive
        {"tar -cf", 9009},
        {"gzip --suffix=ran keep.txt", 9009},
        {"gunzip -S ran keep.txt", 9009},
        // A quoted word is an operand, never an option, whatever it says.
        {"tar -cf a.tar " + ShellQuote("--checkpoint-action=exec=touch ran") + " keep.txt", 2},
        {"gzip " + ShellQuote("--suffix=ran"), 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(run_shell_command((c.command + " 2>nul").c_str()), c.code) << c.command;
        // The commands and suffixes in the cases use the name "ran", so a file of that name would
        // show that one had taken effect.
        EXPECT_FALSE(fs::exists(work / "ran")) << c.command;
        // gzip replaces the file it packs, so the unchanged text shows that it did not run on
        // keep.txt.
        EXPECT_EQ(Read(work / "keep.txt"), "K") << c.command;
    }
    EXPECT_EQ(Read(drives.Root() / "outside" / "secret.txt"), "S");
    // An archive name with a colon is a file here, not a remote host.
    EXPECT_EQ(run_shell_command("tar -cf host:x.tar keep.txt"), 0);
    EXPECT_TRUE(fs::exists(work / "host:x.tar"));
}

TEST_F(ShellTest, LinksOutOfTheFoldersAreNotFollowed)
{
    // As an unpacked archive may leave them: a folder link and a file link
    // pointing outside, and one pointing inside.
    const fs::path outside = drives.Root() / "outside";
    Write(outside / "secret.txt", "S");
    Write(work / "keep.txt", "K");
    // Links are made for each kind of path: a folder outside, a file outside and a file inside the
    // working folder.
    fs::create_symlink(outside, work / "away");
    fs::create_symlink(outside / "secret.txt", work / "away.txt");
    fs::create_symlink(work / "keep.txt", work / "near.txt");
    for (const char* command :
         {"cp keep.txt away.txt", "cp keep.txt away", "copy away.txt here.txt",
          "cp away/secret.txt here.txt", "mv away/secret.txt here.txt", "touch away.txt",
          "touch away/new.txt", "ls > away.txt", "ls 2> away/err.txt", "del away/*",
          "rm away/secret.txt", "md away/new", "ls away", "ls away/*"})
    {
        // Reading, writing, listing and redirecting through an outward link must all fail, and the
        // outside folder is checked after every command.
        EXPECT_NE(run_shell_command((std::string(command) + " 2>nul").c_str()), 0) << command;
        EXPECT_EQ(Read(outside / "secret.txt"), "S") << command;
        EXPECT_FALSE(fs::exists(outside / "new.txt") || fs::exists(outside / "new") ||
                     fs::exists(outside / "err.txt") || fs::exists(work / "here.txt"))
            << command;
    }
    // A listing names the links without following them.
    EXPECT_EQ(run_shell_command("ls * > list.txt"), 0);
    EXPECT_NE(Read(work / "list.txt").find("away.txt\n"), std::string::npos);
    // A link inside is followed; del removes a link itself, not its target.
    EXPECT_EQ(run_shell_command("cp near.txt copy.txt"), 0);
    EXPECT_EQ(Read(work / "copy.txt"), "K");
    EXPECT_EQ(run_shell_command("del away.txt"), 0);
    // symlink_status looks at the link itself; a plain exists would follow it and answer for the
    // target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(work / "away.txt")));
    // Removing the folder link does not empty the folder behind it, as the secret file read below
    // shows.
    EXPECT_EQ(run_shell_command("rm away"), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(work / "away")));
    EXPECT_EQ(Read(outside / "secret.txt"), "S");
}

TEST_F(ShellTest, SiteProgramWordsWithControlCharactersOrParentStepsAreRefused)
{
    fs::copy_file(KYV_PROCESS_TEST_HELPER, work / "psp");
    EXPECT_EQ(run_shell_command("psp exit 3"), 3);
    // The helper would exit with 3 here as well, so the other code shows that it was not started.
    EXPECT_EQ(run_shell_command("psp exit 3 ../../etc/passwd"), kUnknownCommandExitCode);
    // Quoting makes the text one word but does not lift the ban on control characters, here an
    // escape.
    EXPECT_EQ(run_shell_command(("psp exit 3 " + ShellQuote("a\x1b[2Jb")).c_str()),
              kUnknownCommandExitCode);
}

} // namespace
