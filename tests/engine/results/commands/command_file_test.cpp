// The command file: its lines, its refusals and its poll.

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/results/commands/CommandFile.h"
#include "engine/results/commands/CommandServices.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "platform/paths/Paths.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using kyv::testing::TempDrives;

// Each command an owner outside the results library receives, in order.
class RecordingCommands : public CommandServices
{
public:
    // Each entry joins a short tag with the arguments, so comparing this one vector checks which
    // commands ran, their order and what they were given.
    std::vector<std::string> calls;
    bool scanRunning = false;

    bool BoardScanRunning() override { return scanRunning; }
    int SoftStopState() override { return 1; }
    // Both tests that compare a whole run expect "softstop 1" as the last call, even the one whose
    // file has no "!" line.
    void SoftStopCommand(int state) override { Add("softstop " + std::to_string(state)); }
    void ReloadComponentDatabase() override { Add("D"); }
    void LoadDatabaseFiles(const std::string& pattern) override { Add("types " + pattern); }
    void TakeSnapshot() override { Add("S"); }
    void SetXyAccelerations(const std::string& x, const std::string& y) override
    {
        Add("X " + x + " " + y);
    }
    // Only the number of words is kept. "a i R0603 R0805 5" is recorded as "a 5", so the command
    // letter is one of the words.
    void AlternativePartTypes(const std::vector<std::string>& words) override
    {
        Add("a " + std::to_string(words.size()));
    }
    void RunCpkTest(int value) override { Add("c " + std::to_string(value)); }
    void ClearCpkRecords() override { Add("z"); }
    void LoadDatabaseUpdate(const std::string& file) override { Add("d " + file); }
    // The line arrives whole, letter included: "f d 1 2" is recorded as "fail f d 1 2" and "p r 3"
    // as "pass p r 3".
    void FeedFalseFailLine(const std::string& line, bool fail) override
    {
        Add(std::string(fail ? "fail " : "pass ") + line);
    }
    int FeedFalseFailImage(const std::string& image, bool) override
    {
        Add("image " + image);
        return 1;
    }
    void RunRrStudy(const std::string& script) override { Add("h " + script); }
    void RunRrTest(int iterations) override { Add("r " + std::to_string(iterations)); }
    void InsertCommandValue(const std::string& name, int value) override
    {
        Add("i " + name + " " + std::to_string(value));
    }
    void InstallBoardDatabase(const std::string& board, const std::string& file) override
    {
        Add("s " + board + " " + file);
    }

private:
    void Add(const std::string& call) { calls.push_back(call); }
};

class CommandFileTest : public ::testing::Test
{
protected:
    CommandFileTest()
    {
        // The log folder holds the command file, the copy kept of it and the log of processed
        // commands, so it must exist before a test drops a file.
        std::filesystem::create_directories(Native("log"));
        reset_older_config();
    }

    static std::filesystem::path Native(const std::string& relative)
    {
        return kyv::paths::ToNative(MakeRootedPath(relative));
    }
    // The Windows-style path of a file of the installation root.
    static std::string Rooted(const std::string& relative) { return MakeRootedPath(relative); }
    static std::filesystem::path CommandFile() { return Native("log\\zqx_command.txt"); }
    static void Drop(const std::string& text)
    {
        TempDrives::WriteFile(CommandFile(), text);
        // The mode is set explicitly because a permissive umask could leave the file writable by
        // the group, and such a file is refused unrun.
        std::filesystem::permissions(CommandFile(), std::filesystem::perms(0644));
    }
    static std::string Processed()
    {
        return TempDrives::ReadFile(Native("log\\processed_commands.log"));
    }

    TempDrives drives_;
    RecordingCommands commands_;
    // Declared after commands_ so that it is destroyed first: the installation ends while the
    // object it refers to still exists.
    LinkInstallation<CommandServices> installed_ = install_command_services(commands_);
};

TEST_F(CommandFileTest, EveryCommandRunsInFileOrderAndTheFileRunsOnce)
{
    // The name may be null, and building a std::string from a null pointer is undefined, hence the
    // check in the "L" line.
    const char* board = get_board_name();
    const std::string lines[] = {"# a comment",
                                 "D",
                                 "I Po 1",
                                 "L " + std::string(board != nullptr ? board : ""),
                                 "P",
                                 "R",
                                 "S",
                                 "T in_box/x*.type",
                                 "X 100 200",
                                 "a i R0603 R0805 5",
                                 "b ABC",
                                 "c 3",
                                 "d data\\upd.txt",
                                 "f d 1 2",
                                 "p r 3",
                                 "f i images\\a.tif",
                                 "h data\\rr.txt",
                                 "i NAME 4",
                                 "log off",
                                 "r 2",
                                 "s board data\\b.db",
                                 "t log\\trace.txt",
                                 "z",
                                 "q unknown",
                                 "",
                                 " indented",
                                 "!"};
    std::string file;
    for (const std::string& line : lines)
        file += line + "\n";
    Drop(file);
    EXPECT_TRUE(read_command_file());

    EXPECT_EQ(commands_.calls,
              (std::vector<std::string>{
                  "D", "types in_box/*.type", "S", "types in_box/x*.type", "X 100 200", "a 5",
                  "c 3", "d " + Rooted("data\\upd.txt"), "fail f d 1 2", "pass p r 3",
                  "image " + Rooted("images\\a.tif"), "h " + Rooted("data\\rr.txt"), "i NAME 4",
                  "r 2", "s board " + Rooted("data\\b.db"), "z", "softstop 1"}));
    EXPECT_EQ(get_current_barcode(), "ABC");
    EXPECT_EQ(older_config().commandFilePolling, 1);
    EXPECT_FALSE(std::filesystem::exists(CommandFile()));
    // The file is kept under another name with its text unchanged, which is also why the second
    // read at the end finds nothing.
    EXPECT_EQ(TempDrives::ReadFile(Native("log\\last_zqx_command.txt")), file);

    const std::string log = Processed();
    // Each search starts where the previous line was found, so an entry logged out of order is
    // missed and fails the test. Empty and indented lines must have no entry at all.
    std::size_t at = 0;
    for (const std::string& line : lines)
    {
        if (line.empty() || line[0] == ' ')
        {
            EXPECT_EQ(log.find(":  " + line + "\n"), std::string::npos) << line;
            continue;
        }
        const std::size_t found = log.find(":  " + line + "\n", at);
        ASSERT_NE(found, std::string::npos) << line;
        at = found;
    }
    // An unknown command is logged twice: as a processed line like the others, and in this
    // message.
    EXPECT_NE(log.find("Unknown Command: q unknown\n"), std::string::npos);
    EXPECT_FALSE(read_command_file()); // consumed
}

TEST_F(CommandFileTest, TheCommentBarcodeAndUnknownCase)
{
    Drop("# from the line controller\nb SERIAL42\nq\n");
    EXPECT_TRUE(read_command_file());
    EXPECT_EQ(get_current_barcode(), "SERIAL42");
    EXPECT_NE(Processed().find("Unknown Command: q\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(Native("log\\last_zqx_command.txt")));
}

TEST_F(CommandFileTest, FilesOutsideTheRootAreRefused)
{
    // The paths leave the root in different ways: parent folders with either slash, another folder
    // on the drive and an absolute Unix path. Each is refused on its own, and the read still
    // returns true.
    Drop("log ..\\..\\x.log\nt ../x\nd c:\\elsewhere\\db\nh /etc/passwd\ns board ..\\..\\x\n"
         "f i ../../img\n");
    EXPECT_TRUE(read_command_file());
    EXPECT_EQ(commands_.calls, std::vector<std::string>{"softstop 1"});
    // "../x" taken from the installation root would land here, so a trace file opened despite the
    // refusal would show.
    EXPECT_FALSE(std::filesystem::exists(drives_.DriveC() / "x"));
    const std::string log = Processed();
    EXPECT_NE(log.find("ZQX Command refused: <../x>"), std::string::npos);
    EXPECT_NE(log.find("ZQX Command refused: <c:\\elsewhere\\db>"), std::string::npos);
}

TEST_F(CommandFileTest, AFileOthersCanWriteOrALinkIsMovedAsideUnrun)
{
    Drop("b WRONG\nS\n");
    // Group write permission alone is enough to refuse the whole file; not even its harmless
    // barcode line may take effect.
    std::filesystem::permissions(CommandFile(), std::filesystem::perms(0664));
    // True means that a file was found and dealt with, not that its commands ran.
    EXPECT_TRUE(read_command_file());
    EXPECT_TRUE(commands_.calls.empty());
    EXPECT_NE(get_current_barcode(), "WRONG");
    EXPECT_FALSE(std::filesystem::exists(CommandFile()));
    EXPECT_TRUE(std::filesystem::exists(Native("log\\refused_zqx_command.txt")));
    EXPECT_NE(Processed().find("refused: writable by group or others"), std::string::npos);

    TempDrives::WriteFile(drives_.Root() / "elsewhere.txt", "S\n");
    // The target holds a snapshot command, so following the link would leave a recorded call.
    std::filesystem::create_symlink(drives_.Root() / "elsewhere.txt", CommandFile());
    EXPECT_TRUE(read_command_file());
    EXPECT_TRUE(commands_.calls.empty());
    // symlink_status looks at the link itself. A plain exists would follow it to the target, which
    // must survive.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(CommandFile())));
    EXPECT_NE(Processed().find("refused: a link"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(drives_.Root() / "elsewhere.txt"));
}

TEST_F(CommandFileTest, ThePollSlowsDownWhileNoFileComes)
{
    CommandFilePoller poller;
    EXPECT_EQ(poller.Poll(), 1); // the first call looks
    for (int call = 1; call < 100; ++call)
        EXPECT_EQ(poller.Poll(), 1);
    // The result counts the looks that found nothing. Call 1 looks and gives 1, calls 2 to 100
    // repeat it, and call 101 looks again and gives 2, so the starting period is 100 calls.
    EXPECT_EQ(poller.Poll(), 2);

    Drop("S\n");
    // The last look was at call 101, so 99 more calls are not yet due and the hundredth finds the
    // file.
    for (int call = 0; call < 99; ++call)
        poller.Poll();
    EXPECT_EQ(commands_.calls, std::vector<std::string>{}); // not yet due
    EXPECT_EQ(poller.Poll(), 0);
    EXPECT_EQ(poller.Period(), CommandFilePoller::kPeriodAfterFile);

    // 1001 empty polls at 10 calls each: then half as often.
    int result = 0;
    for (int call = 0; call < 10 * 1001; ++call)
        result = poller.Poll();
    // Finding a file starts the count of empty looks anew. The 1001st of them doubles the period
    // from 10 to 20 calls, and the result goes back to 0.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(poller.Period(), 2 * CommandFilePoller::kPeriodAfterFile);

    commands_.scanRunning = true;
    // This call comes right after a look, long before the next is due, so a running scan is
    // reported without waiting for the period.
    EXPECT_EQ(poller.Poll(), -1);
}

TEST_F(CommandFileTest, PollingOffNeverReads)
{
    parse_config_line("Po 0");
    ASSERT_EQ(older_config().commandFilePolling, 0);
    Drop("S\n");
    CommandFilePoller poller;
    // A thousand calls would be ten looks at the starting period, so a poller that ignored the
    // setting would have run the file.
    for (int call = 0; call < 1000; ++call)
        EXPECT_EQ(poller.Poll(), 0);
    EXPECT_TRUE(commands_.calls.empty());
    EXPECT_TRUE(std::filesystem::exists(CommandFile()));
}

} // namespace
