/*
 * Runs operator commands that arrive as a text file in the log directory. A poll that is due looks
 * for the file, checks and reads it through one open descriptor, and hands it line by line to the
 * parser and then to a switch on the command letter, which calls the engine directly or through
 * the command services. Privilege and soft-stop state are saved before the first line and put back
 * after the last. The file is then renamed, since its mere presence is what starts a run.
 */
#include "engine/results/commands/CommandFile.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/BoardFiles.h"
#include "engine/board/legacy/program/BoardLoad.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/results/ResultsLog.h"
#include "engine/results/commands/CommandServices.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "platform/paths/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

using kyv::commands::CommandLine;
using kyv::results::kResultsLog;

namespace
{

constexpr int kCommandPrivilege = 3;
// The most of a command file that is read; the rest is not run.
constexpr std::size_t kCommandFileMaxBytes = 1 << 20;

std::filesystem::path CommandPath(const char* relative)
{
    return kyv::paths::ToNative(MakeRootedPath(relative));
}

// Appends one line to the command log (a log that cannot be opened is
// left out).
void AppendCommandLog(const std::string& text)
{
    std::FILE* file = std::fopen(CommandPath("log\\processed_commands.log").c_str(), "a");
    if (file == nullptr)
        return;
    std::fputs(text.c_str(), file);
    std::fclose(file);
}

// The Windows-style path of `file` when it lies inside the installation root
// (relative paths are taken from there); nothing, logged, when it does not.
std::optional<std::string> RootedFile(const CommandLine& command, const std::string& file)
{
    // An empty name skips the resolver and is refused like a path outside the root. A path that
    // cannot be turned back into Windows form ends in the same refusal.
    const std::optional<std::filesystem::path> native =
        file.empty() ? std::nullopt : kyv::paths::ResolveInsideRoot(file, MakeRootedPath(""));
    const std::optional<std::string> rooted =
        native ? kyv::paths::ToWindows(*native) : std::nullopt;
    if (rooted)
        return rooted;
    const std::string refusal =
        "ZQX Command refused: <" + file + "> is not a file inside the installation root";
    kResultsLog.Line("run_command_line", "%s: %s", refusal.c_str(), command.text.c_str());
    AppendCommandLog(refusal + ": " + command.text + "\n");
    return std::nullopt;
}

// Only the first character of command.first selects the kind. Kind i takes an image path from
// command.second, d and r pass the whole command text on, and other kinds do nothing.
void RunFalseFail(const CommandLine& command, bool fail)
{
    const char kind = command.first.empty() ? '\0' : command.first.front();
    if (kind == 'i')
    {
        const std::optional<std::string> image = RootedFile(command, command.second);
        if (!image)
            return;
        const int result = command_services().FeedFalseFailImage(*image, fail);
        kResultsLog.Line("run_command_line", "zqx_command falsefail i %s I= %d",
                         command.second.c_str(), result);
        if (result < 1)
            kResultsLog.Line("run_command_line",
                             "ZQX Command error: cannot open %s to read image header",
                             command.second.c_str());
    }
    else if (kind == 'd' || kind == 'r')
        command_services().FeedFalseFailLine(command.text, fail);
}

void RunOlderLog(const CommandLine& command)
{
    // The letter alone is not enough: text that does not begin with "log" is passed over.
    if (command.text.rfind("log", 0) != 0)
        return;
    // Tested before the path, so "off" closes the log and is never taken as a file name.
    if (command.first == "off")
        log_close();
    else if (const std::optional<std::string> file = RootedFile(command, command.first))
        log_open(file->c_str());
}

// A missing configuration file would end the engine: a command cannot ask
// for that.
void ReloadConfiguration(const CommandLine& command)
{
    std::error_code error;
    // With the error_code form a failed lookup counts as a missing file instead of throwing.
    if (!std::filesystem::is_regular_file(kyv::paths::ToNative(theDataFileNames.configFile), error))
    {
        kResultsLog.Line("run_command_line", "ZQX Command error: no configuration file %s: %s",
                         theDataFileNames.configFile, command.text.c_str());
        return;
    }
    load_config(3);
}

void RunCommand(const CommandLine& command)
{
    CommandServices& services = command_services();
    switch (command.letter)
    {
    case '#':
        ConsolePrintf("\n%s\n", command.text.c_str());
        break;
    case 'C':
        ReloadConfiguration(command);
        break;
    case 'D':
        services.ReloadComponentDatabase();
        break;
    case 'I':
        if (!command.rest.empty())
            parse_config_line(command.rest.c_str());
        break;
    case 'L':
        switch_template(command.first);
        break;
    // Accepted without effect; their own cases keep them out of the unknown-command entry below.
    case 'P':
    case '!':
        break;
    case 'R':
        services.LoadDatabaseFiles("in_box/*.type");
        break;
    case 'S':
        services.TakeSnapshot();
        break;
    case 'T':
        services.LoadDatabaseFiles(command.first);
        break;
    case 'X':
        services.SetXyAccelerations(command.first, command.second);
        break;
    case 'a':
        services.AlternativePartTypes(command.words);
        break;
    case 'b':
        write_in_barcode_data(command.first);
        break;
    case 'c':
        services.RunCpkTest(command.firstValue);
        break;
    case 'd':
        // A refused path leaves the optional empty, so the service is not called; RootedFile has
        // already logged the reason.
        if (const std::optional<std::string> file = RootedFile(command, command.first))
            services.LoadDatabaseUpdate(*file);
        break;
    case 'f':
    case 'p':
        // Both letters share one handler: f passes fail as true, p as false.
        RunFalseFail(command, command.letter == 'f');
        break;
    case 'h':
        if (const std::optional<std::string> file = RootedFile(command, command.first))
            services.RunRrStudy(*file);
        break;
    case 'i':
        services.InsertCommandValue(command.first, command.secondValue);
        break;
    case 'l':
        RunOlderLog(command);
        break;
    case 'r':
        services.RunRrTest(command.firstValue);
        break;
    case 's':
        // The path is command.second here; command.first goes to the service as it stands.
        if (const std::optional<std::string> file = RootedFile(command, command.second))
            services.InstallBoardDatabase(command.first, *file);
        break;
    case 't':
        if (const std::optional<std::string> file = RootedFile(command, command.first))
            write_timestamps(file->c_str());
        break;
    case 'z':
        services.ClearCpkRecords();
        break;
    default:
        // run_command_line has already logged the line, so an unknown command leaves two entries.
        AppendCommandLog("Unknown Command: " + command.text + "\n");
        break;
    }
}

// Why the opened command file may not run; empty when it may.
std::string RefusalOf(const struct stat& status)
{
    if (!S_ISREG(status.st_mode))
        return "not a regular file";
    if (status.st_uid != ::geteuid())
        return "not owned by the engine's user";
    // Either write bit is enough to refuse: mode 0644 passes, 0664 and 0646 do not.
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return "writable by group or others";
    return {};
}

// Renames a refused file so that later polls do not find it again, after noting the reason in both
// logs. An earlier refused file is replaced, and a failed rename is ignored.
void MoveAside(const std::filesystem::path& file, const std::string& why)
{
    const std::filesystem::path aside = CommandPath("log\\refused_zqx_command.txt");
    kResultsLog.Line("read_command_file", "log/zqx_command.txt refused (%s), moved to %s",
                     why.c_str(), aside.filename().c_str());
    AppendCommandLog(std::string(current_date_time()) + ":  log/zqx_command.txt refused: " + why +
                     "\n");
    std::error_code ignored;
    std::filesystem::rename(file, aside, ignored);
}

// The file's text, when it may run.
std::optional<std::string> ReadTrustedFile(const std::filesystem::path& file)
{
    // O_NOFOLLOW makes the open fail with ELOOP when the file itself is a symbolic link, and
    // O_NONBLOCK keeps a FIFO without a writer from holding up the engine. The checks below use
    // this descriptor, so they describe the same file that is read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ELOOP)
            MoveAside(file, "a link");
        return std::nullopt;
    }
    struct stat status
    {
    };
    // RefusalOf runs only after fstat has succeeded, since status is not filled in otherwise.
    std::string refusal = ::fstat(fd, &status) != 0 ? "cannot be examined" : RefusalOf(status);
    std::string text;
    if (refusal.empty())
    {
        char buffer[4096];
        ssize_t got = 0;
        // The limit is tested before each read, so short reads can carry the text past it:
        // 1,048,000 bytes plus a full buffer make 1,052,096, which is cut back to 1,048,576 below.
        while (text.size() < kCommandFileMaxBytes && (got = ::read(fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        if (got < 0)
            refusal = "cannot be read";
        if (text.size() > kCommandFileMaxBytes)
            text.resize(kCommandFileMaxBytes);
    }
    ::close(fd);
    // A read error also ends here, so the part already read is dropped and none of its commands
    // run.
    if (!refusal.empty())
    {
        MoveAside(file, refusal);
        return std::nullopt;
    }
    return text;
}

CommandFilePoller& ThePoller()
{
    // Built on the first call and kept, so the counters and the period last from poll to poll.
    static CommandFilePoller poller;
    return poller;
}

} // namespace

// Returns -1 during a board scan, -2 when another poll is still inside, and otherwise the current
// number of empty polls in a row. The first two leave the counters untouched.
int CommandFilePoller::Poll()
{
    if (command_services().BoardScanRunning())
        return -1;
    // Sets the flag and tells whether it was already set, in one step. A command from the file
    // that polls again therefore gets -2 instead of starting the file a second time.
    if (busy_.exchange(true))
        return -2;
    // The call is counted even with polling switched off. With a period of 4, the calls that find
    // the counter at 0, 4 and 8 are due.
    const bool due = calls_++ % period_ == 0 && older_config().commandFilePolling != 0;
    if (due)
    {
        if (read_command_file())
        {
            emptyPolls_ = 0;
            period_ = kPeriodAfterFile;
        }
        else
            ++emptyPolls_;
        // Each time the empty polls exceed the limit the period doubles and the count starts
        // again, so an idle engine looks less and less often; a file found sets the short period
        // again.
        if (emptyPolls_ > kEmptyPollsBeforeSlowing)
        {
            emptyPolls_ = 0;
            period_ *= 2;
        }
    }
    // Copied before the flag is released, because another caller may change the count right after.
    const int empty = emptyPolls_;
    busy_ = false;
    return empty;
}

int poll_command_file()
{
    return ThePoller().Poll();
}

bool read_command_file()
{
    const std::filesystem::path file = CommandPath("log\\zqx_command.txt");
    std::error_code error;
    // symlink_status looks at the link itself, so even a link to nothing counts as present and
    // goes on to be refused.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error)))
        return false;
    const std::optional<std::string> text = ReadTrustedFile(file);
    // A file that was not run still counts as found, which makes Poll return to its short period.
    if (!text)
        return true;
    kResultsLog.Line("read_command_file", "Opened log/zqx_command,txt");
    CommandServices& services = command_services();
    // Both states are read before any command runs, because the commands may change them; they are
    // put back after the last line.
    const int softStop = services.SoftStopState();
    const int privilege = get_privilege();
    set_privilege(kCommandPrivilege);
    std::size_t at = 0;
    // Each pass takes one line without its newline. For "a\nb" the lines start at 0 and 2, and the
    // text ends the loop at 4; a final newline adds no empty line.
    while (at < text->size())
    {
        std::size_t end = text->find('\n', at);
        if (end == std::string::npos)
            end = text->size();
        run_command_line(text->substr(at, end - at));
        at = end + 1;
    }
    // Moved only after the last command, replacing the previous copy; a failure is logged and the
    // states are still restored.
    std::filesystem::rename(file, CommandPath("log\\last_zqx_command.txt"), error);
    if (error)
        kResultsLog.Line("read_command_file", "log/zqx_command.txt not moved: %s",
                         error.message().c_str());
    services.SoftStopCommand(softStop);
    set_privilege(privilege);
    return true;
}

int run_command_line(const std::string& line)
{
    const std::optional<CommandLine> command = kyv::commands::ParseCommandLine(line);
    if (!command)
        return 0;
    if (line.size() > kyv::commands::kCommandLineChars)
        kResultsLog.Line("run_command_line", "line cut at %zu characters",
                         kyv::commands::kCommandLineChars);
    // Logged before it runs, so the entry is there even if the command does not return.
    AppendCommandLog(std::string(current_date_time()) + ":  " + command->text + "\n");
    RunCommand(*command);
    // The cast keeps letters above 127 positive where char is signed: 0xE9 returns 233, not -23.
    // The 0 above means that no command was parsed.
    return static_cast<unsigned char>(command->letter);
}

void switch_template(const std::string& boardFile)
{
    const char* current = get_board_name();
    if (current != nullptr && boardFile == current)
        return;
    const char* view = get_view_file_name();
    // Copied into a string, so the old name stays usable for the log and for putting back after
    // the view name is set.
    const std::string previous = view != nullptr ? view : "";
    set_view_file_name(boardFile.c_str());
    kResultsLog.Line("switch_template", "Switching template from %-20s to %s", previous.c_str(),
                     boardFile.c_str());
    // The load is passed no file name, so the view name has to be set before it. When it fails,
    // the old name is put back, the message stays for two seconds and the screen is not refreshed.
    if (load_all_data(0, 0, nullptr) != 0)
    {
        ConsolePrintf("\n Major Error: File <%s> no longer exists, Please reload\n",
                      boardFile.c_str());
        set_view_file_name(previous.c_str());
        sleep_milliseconds(2000);
        return;
    }
    put_names();
    refresh_user_screen();
}
