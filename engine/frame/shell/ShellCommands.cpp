/*
 * Carries out command lines without handing them to a shell. A text is split at ";", each command
 * is cut into words, its redirections are taken out, and its first word picks a file verb done in
 * this process, an archive program or a listed site program. Verbs collect their text in an
 * Outcome, which RunCommand delivers at the end; a started program writes its redirected streams
 * itself. Paths of verbs, redirections and archives must resolve to a place inside the drive or
 * working folders. The list of site programs is shared between threads under a mutex.
 */
#include "engine/frame/shell/ShellCommands.h"

#include "engine/frame/log/Logger.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/utilities/SystemUtilities.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"
#include "platform/process/Spawn.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Limits the wait, not the program: StartProgram leaves a slower one running and returns
// kCommandStillRunning.
constexpr std::chrono::milliseconds kProgramTimeLimit{10000};
constexpr kyv::log::Logger kShellLog("shell", LOG_LEVEL_GENERAL);
constexpr std::size_t kErrorTextLimit = 1023;
// One fixed name in the installation folder, so each run_command_to_file call writes over the
// output of the call before.
constexpr const char* kCommandOutputFile = "tmp.xxx";

// Where a command's output or error output goes.
struct Destination
{
    enum class Kind
    {
        Inherit,
        Discard,
        File,
        Capture,
    };
    Kind kind = Kind::Inherit;
    fs::path file;
};

// One parsed command. TakeRedirections moves the redirections from the words into the two
// destinations, so the verbs see just their operands and options.
struct Command
{
    std::vector<CommandWord> words; // verb first
    Destination output;
    Destination errorOutput;
};

// Collects the text of a command while it runs. Verbs append to it instead of writing, so that
// RunCommand alone decides where the text goes.
struct Outcome
{
    int exitCode = 0;
    std::string output;
    std::string errorOutput;
};

// Guards theAllowedPrograms, which AllowShellProgram can extend while another thread runs a
// command. The names are kept in lower case because IsSiteProgram looks them up that way.
std::mutex theProgramsMutex;
std::set<std::string> theAllowedPrograms = {"plimbstdintrnt", "snapshot.bat", "error_proc.bat",
                                            "zqx_acc", "psp"};

std::string Lower(std::string_view text)
{
    std::string lower(text);
    // The lambda takes an unsigned char because tolower is undefined for negative values, which
    // bytes above 0x7F would be where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool IsSiteProgram(const std::string& verb)
{
    std::lock_guard lock(theProgramsMutex);
    return theAllowedPrograms.count(Lower(verb)) > 0;
}

// Splits at ";" outside double quotes.
std::vector<std::string> SplitCommands(const std::string& text)
{
    std::vector<std::string> commands;
    std::string current;
    bool inQuotes = false;
    std::size_t backslashes = 0;
    for (char c : text)
    {
        // A quote after an odd number of backslashes is an escaped one and does not open or close
        // a quoted part: \" leaves the state alone, while \\" (an escaped backslash, then a quote)
        // switches it. ShellQuote writes its text to this same rule.
        if (c == '"' && backslashes % 2 == 0)
            inQuotes = !inQuotes;
        backslashes = c == '\\' ? backslashes + 1 : 0;
        if (c == ';' && !inQuotes)
        {
            commands.push_back(current);
            current.clear();
            continue;
        }
        // Quotes and backslashes stay in the piece, since SplitCommandWords still has to read
        // them.
        current += c;
    }
    // The last piece is added even when empty: "touch a;" gives "touch a" and "".
    // run_shell_command skips the empty one.
    commands.push_back(current);
    return commands;
}

// Compares whole parts between separators of either kind, so "a\..\b" and "x/.." are caught while
// "a..b" is an ordinary name.
bool HasParentStep(std::string_view path)
{
    std::size_t start = 0;
    while (start <= path.size())
    {
        // Without a further separator find_first_of gives npos, which min turns into the end of
        // the text; the last part is then checked like the others and the loop ends.
        const std::size_t end = std::min(path.find_first_of("\\/", start), path.size());
        if (path.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

// The folders no word may leave: the drive folders and the working folder,
// with their own links resolved.
std::vector<fs::path> Roots()
{
    std::vector<fs::path> roots;
    std::error_code ec;
    for (const fs::path& root : {kyv::paths::DrivesRoot(), fs::current_path(ec)})
    {
        // current_path gives an empty path when it fails; as a root that would contain every path,
        // because it has no parts to differ in.
        if (root.empty())
            continue;
        fs::path resolved = fs::weakly_canonical(root, ec).lexically_normal();
        if (ec)
            continue;
        // A trailing separator yields an empty last part, which Within would compare with a real
        // name: "/srv/d/" would then not contain "/srv/d/c".
        if (!resolved.has_filename() && resolved.has_parent_path())
            resolved = resolved.parent_path(); // no empty last part after a separator
        roots.push_back(std::move(resolved));
    }
    return roots;
}

bool Within(const fs::path& path, const fs::path& root)
{
    // Compares part by part, not as text, so "/srv/app2" is not within "/srv/app". A root is
    // within itself, and a path shorter than the root is outside because the root's parts are not
    // used up.
    return std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first == root.end();
}

// True when path, with every symbolic link on its way followed (its last
// part's too, unless followLast is false), stays inside a root. A link that
// an archive unpacked can point anywhere.
bool StaysInside(const fs::path& path, bool followLast)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec).lexically_normal();
    if (ec)
        return false;
    // Without followLast just the parent is resolved and the last name put back. For a link
    // "/work/a" that points to "/etc/x" this gives "/work/a", which is inside when "/work" is a
    // root; with followLast it gives "/etc/x", which is not. weakly_canonical also accepts a path
    // whose last parts do not exist yet, as a target of a copy may not.
    const fs::path resolved =
        followLast || !absolute.has_filename()
            ? fs::weakly_canonical(absolute, ec)
            : fs::weakly_canonical(absolute.parent_path(), ec) / absolute.filename();
    if (ec)
        return false;
    // Worked out anew for each check, so a change of the working folder counts at once.
    const std::vector<fs::path> roots = Roots();
    return std::any_of(roots.begin(), roots.end(),
                       [&](const fs::path& root) { return Within(resolved, root); });
}

// The Linux path of a path word; nothing for a path that climbs with ".." or
// that leads (through links) outside the working and drive folders.
std::optional<fs::path> NativePath(std::string_view word, bool followLast = true)
{
    // The ".." test has to come before StaysInside, which folds ".." away as text before it
    // follows links: "link/../x" would be judged as "x", while the system would climb from the
    // folder the link points to.
    if (word.empty() || HasParentStep(word))
        return std::nullopt;
    fs::path path = kyv::paths::ToNative(word);
    if (!StaysInside(path, followLast))
        return std::nullopt;
    return path;
}

bool IsNullDevice(std::string_view word)
{
    return Lower(word) == "nul" || word == "/dev/null";
}

bool HasWildcard(const CommandWord& word)
{
    // Quoting switches wildcards off: a quoted "*" is a plain character of a file name.
    return !word.quoted && word.text.find_first_of("*?") != std::string::npos;
}

// Reads the redirections at the end of the words. Returns an error text.
std::string TakeRedirections(Command& command)
{
    std::vector<CommandWord> kept;
    const auto& words = command.words;
    // Redirections are taken wherever they stand among the words, and the other words keep their
    // order. On an error the command's words are left as they were.
    for (std::size_t i = 0; i < words.size(); ++i)
    {
        const CommandWord& word = words[i];
        const bool errorStream = word.text.rfind("2>", 0) == 0;
        // A quoted word that begins with ">" is an operand, not a redirection.
        if (word.quoted || !(errorStream || word.text.rfind(">", 0) == 0))
        {
            kept.push_back(word);
            continue;
        }
        std::string target = word.text.substr(errorStream ? 2 : 1);
        if (target.rfind(">", 0) == 0)
            return "appending redirection is not supported";
        // Both spellings are accepted: ">log" carries its file itself, while "> log" takes the
        // next word, which the increment of i then keeps out of the operands.
        if (target.empty())
        {
            if (i + 1 >= words.size())
                return "redirection without a file";
            target = words[++i].text;
        }
        Destination& destination = errorStream ? command.errorOutput : command.output;
        // The order of these tests matters. "/dev/null" lies outside the roots and NativePath
        // would refuse it, and "&1" would be taken for a file name. "2>&1" copies the output's
        // destination as it stands at this word, so written before "> log" it does not pick up the
        // log.
        if (IsNullDevice(target))
            destination = {Destination::Kind::Discard, {}};
        else if (errorStream && target == "&1")
            destination = command.output;
        else if (const auto path = NativePath(target))
            destination = {Destination::Kind::File, *path};
        else
            return "refused path " + target;
    }
    command.words = std::move(kept);
    return {};
}

// One file found for a word. The entry holds what was read when the word was expanded, so the file
// may have changed or gone by the time a verb gets to it.
struct Match
{
    std::string shown; // as the command named it, with the file name found
    fs::path path;
    kyv::files::Entry entry;
};

// The files a word names: its wildcard matches, or the one path. Every one
// must stay inside the roots; with followLast false a link itself is named
// (the file removed is the link, wherever it points).
bool Expand(const CommandWord& word, std::vector<Match>& matches, std::string& error,
            bool followLast = true)
{
    // Checked here for both branches, since the wildcard branch does not pass through NativePath.
    if (HasParentStep(word.text))
    {
        error = "refused path " + word.text;
        return false;
    }
    if (!HasWildcard(word))
    {
        const auto path = NativePath(word.text, followLast);
        if (!path)
        {
            error = "refused path " + word.text;
            return false;
        }
        kyv::files::Entry entry;
        entry.name = path->filename().string();
        std::error_code ec;
        // With followLast false a link to a folder counts as a link and not as a folder, so
        // RemoveFiles can remove it.
        const auto status = followLast ? fs::status(*path, ec) : fs::symlink_status(*path, ec);
        entry.isDirectory = fs::is_directory(status);
        if (fs::is_regular_file(status))
        {
            entry.size = fs::file_size(*path, ec);
            entry.lastWrite = fs::last_write_time(*path, ec);
        }
        else if (entry.isDirectory)
            entry.lastWrite = fs::last_write_time(*path, ec);
        // A plain name gives exactly one match, even when no such file exists; the entry then
        // keeps its defaults. Callers that need the file must test for it, as RemoveFiles and List
        // do with Exists.
        matches.push_back({word.text, *path, entry});
        return true;
    }
    fs::path folder;
    std::error_code ec;
    const auto found = kyv::files::FindMatches(word.text, folder, ec);
    // Keeps the folder as it was typed: for "data\*.log" the cut is at 4, and a file "a.log" is
    // shown as "data\a.log". Without a separator the name stands alone.
    const auto cut = word.text.find_last_of("\\/");
    const std::string shownFolder =
        cut == std::string::npos ? std::string() : word.text.substr(0, cut + 1);
    for (const kyv::files::Entry& entry : found)
    {
        // One match that leads outside refuses the whole word. Earlier matches are already in the
        // vector, so a caller that acts on files has to drop them on false, as RemoveFiles and
        // CopyOrMove do.
        if (!StaysInside(folder / entry.name, followLast))
        {
            error = "refused path " + shownFolder + entry.name;
            return false;
        }
        matches.push_back({shownFolder + entry.name, folder / entry.name, entry});
    }
    return true;
}

bool Exists(const fs::path& path)
{
    std::error_code ec;
    // Looks at the link and not at its target, so a link that points nowhere still exists and can
    // be removed.
    return fs::exists(fs::symlink_status(path, ec));
}

int MakeFolders(const Command& command, Outcome& outcome)
{
    if (command.words.size() < 2)
    {
        outcome.errorOutput += "The syntax of the command is incorrect.\n";
        return 1;
    }
    int code = 0;
    // A word that fails sets the code to 1 and the loop goes on, so the folders after it are still
    // made.
    for (std::size_t i = 1; i < command.words.size(); ++i)
    {
        const std::string& word = command.words[i].text;
        const auto path = NativePath(word);
        std::error_code ec;
        if (!path)
        {
            outcome.errorOutput += "refused path " + word + "\n";
            code = 1;
        }
        else if (Exists(*path))
        {
            outcome.errorOutput += "A subdirectory or file " + word + " already exists.\n";
            code = 1;
        }
        else if (!fs::create_directories(*path, ec))
        {
            outcome.errorOutput += "cannot make " + word + ": " + ec.message() + "\n";
            code = 1;
        }
    }
    return code;
}

// Serves "del" (dosStyle) and "rm". Each pattern is expanded and removed on its own, so a refused
// or failed one does not stop those after it; the result is 1 if any failed.
int RemoveFiles(const Command& command, bool dosStyle, Outcome& outcome)
{
    bool force = false;
    std::vector<CommandWord> patterns;
    for (std::size_t i = 1; i < command.words.size(); ++i)
    {
        const CommandWord& word = command.words[i];
        // An option of "del" is exactly a slash and one character, such as "/q"; a longer word
        // such as "/tmp" is taken as a path.
        const bool dosOption =
            dosStyle && !word.quoted && word.text.size() == 2 && word.text[0] == '/';
        const bool unixOption =
            !dosStyle && word.text.size() > 1 && word.text[0] == '-' && !word.quoted;
        if (dosOption)
            continue; // quiet, force, ...: nothing to ask here anyway
        if (unixOption)
        {
            // Refuses letters other than "f": "-rf" fails on its "r" before anything is removed.
            if (word.text.find_first_not_of("-f") != std::string::npos)
            {
                outcome.errorOutput += "unsupported option " + word.text + "\n";
                return 1;
            }
            force = true;
            continue;
        }
        patterns.push_back(word);
    }
    if (patterns.empty())
    {
        outcome.errorOutput += "The syntax of the command is incorrect.\n";
        return 1;
    }
    int code = 0;
    for (const CommandWord& pattern : patterns)
    {
        std::vector<Match> matches;
        std::string error;
        // The last argument names the link itself, so removing a link leaves its target in place,
        // and a link that points outside the roots can still be removed.
        if (!Expand(pattern, matches, error, false))
        {
            outcome.errorOutput += error + "\n";
            code = 1;
            continue;
        }
        bool removedAny = false;
        for (const Match& match : matches)
        {
            std::error_code ec;
            // A plain name without a file still has a match; skipping it leads to the "Could Not
            // Find" text below.
            if (!Exists(match.path))
                continue;
            // A folder named outright is an error, while a folder that a wildcard happens to match
            // is passed over.
            if (match.entry.isDirectory)
            {
                if (!HasWildcard(pattern))
                {
                    outcome.errorOutput += match.shown + " is a folder\n";
                    code = 1;
                }
                continue;
            }
            // With "-f" a file that someone else removed in the meantime does not count as a
            // failure.
            if (kyv::files::RemoveFile(match.path, ec))
                removedAny = true;
            else if (!(force && !Exists(match.path)))
            {
                outcome.errorOutput += "cannot remove " + match.shown + ": " + ec.message() + "\n";
                code = 1;
            }
        }
        // With "-f" a pattern that finds nothing is a success.
        if (!removedAny && !force && code == 0)
        {
            outcome.errorOutput += "Could Not Find " + pattern.text + "\n";
            code = 1;
        }
    }
    return code;
}

// The last word is the target and the words between the verb and it are sources; no options are
// read. All checks up to the loop over the sources come before the first file is touched, whereas
// a failure inside that loop leaves the files already copied or moved in place.
int CopyOrMove(const Command& command, bool move, Outcome& outcome)
{
    if (command.words.size() < 3)
    {
        outcome.errorOutput += "The syntax of the command is incorrect.\n";
        return 1;
    }
    const std::string& targetWord = command.words.back().text;
    const auto target = NativePath(targetWord);
    if (!target)
    {
        outcome.errorOutput += "refused path " + targetWord + "\n";
        return 1;
    }
    std::vector<Match> sources;
    // Stops before the last word, the target. All sources are expanded first, so one refused word
    // ends the command with no file changed.
    for (std::size_t i = 1; i + 1 < command.words.size(); ++i)
    {
        std::string error;
        if (!Expand(command.words[i], sources, error))
        {
            outcome.errorOutput += error + "\n";
            return 1;
        }
    }
    std::error_code ec;
    const bool intoFolder = fs::is_directory(*target, ec);
    // Several files sent to one file name would write over each other, so they need a folder as
    // target.
    if (sources.size() > 1 && !intoFolder)
    {
        outcome.errorOutput += targetWord + " is not a folder\n";
        return 1;
    }
    // Happens when wildcards found nothing. A plain name always has a match, so its missing file
    // is reported by the copy or move itself.
    if (sources.empty())
    {
        outcome.errorOutput += "The system cannot find the file specified.\n";
        return 1;
    }
    int code = 0;
    for (const Match& source : sources)
    {
        if (source.entry.isDirectory)
        {
            outcome.errorOutput += source.shown + " is a folder\n";
            code = 1;
            continue;
        }
        // Into a folder "bak" the source "data/a.log" becomes "bak/a.log"; otherwise the target is
        // the new name itself.
        const fs::path destination = intoFolder ? *target / source.path.filename() : *target;
        // The target was checked above, but the file name joined to it may already exist there as
        // a link that leads outside the roots.
        if (!StaysInside(destination, true))
        {
            outcome.errorOutput += "refused path " + destination.string() + "\n";
            code = 1;
            continue;
        }
        std::error_code error;
        const bool done = move ? kyv::files::MoveFile(source.path, destination, error)
                               : kyv::files::CopyFile(source.path, destination, false, error);
        if (!done)
        {
            outcome.errorOutput += "cannot " + std::string(move ? "move " : "copy ") +
                                   source.shown + ": " + error.message() + "\n";
            code = 1;
        }
    }
    return code;
}

int Touch(const Command& command, Outcome& outcome)
{
    if (command.words.size() < 2)
    {
        outcome.errorOutput += "touch: missing file operand\n";
        return 1;
    }
    int code = 0;
    for (std::size_t i = 1; i < command.words.size(); ++i)
    {
        const std::string& word = command.words[i].text;
        const auto path = NativePath(word);
        if (!path)
        {
            outcome.errorOutput += "refused path " + word + "\n";
            code = 1;
            continue;
        }
        // Opened without O_TRUNC, so an existing file keeps its contents. O_CLOEXEC keeps the
        // descriptor out of programs that another thread may start meanwhile.
        const int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        // A null time array sets both times of the file to now. errno is read into the message
        // before close, which could change it.
        if (fd < 0 || futimens(fd, nullptr) != 0)
        {
            outcome.errorOutput +=
                "touch: cannot touch " + word + ": " + std::strerror(errno) + "\n";
            code = 1;
        }
        if (fd >= 0)
            close(fd);
    }
    return code;
}

// Builds one "ls -l" line from a fresh lstat. When that fails, because the file has gone since it
// was found, the bare name is returned so that the listing still shows it.
std::string LongListingLine(const Match& match)
{
    struct stat status
    {
    };
    if (lstat(match.path.c_str(), &status) != 0)
        return match.shown + "\n";
    std::string mode = S_ISDIR(status.st_mode) ? "d" : "-";
    // In the order the letters are printed: mode 0644 gives "rw-r--r--" after the type character.
    const std::array<std::pair<mode_t, char>, 9> bits{{{S_IRUSR, 'r'},
                                                       {S_IWUSR, 'w'},
                                                       {S_IXUSR, 'x'},
                                                       {S_IRGRP, 'r'},
                                                       {S_IWGRP, 'w'},
                                                       {S_IXGRP, 'x'},
                                                       {S_IROTH, 'r'},
                                                       {S_IWOTH, 'w'},
                                                       {S_IXOTH, 'x'}}};
    for (const auto& [bit, letter] : bits)
        mode += (status.st_mode & bit) ? letter : '-';
    const passwd* user = getpwuid(status.st_uid);
    const group* grp = getgrgid(status.st_gid);
    std::tm when{};
    localtime_r(&status.st_mtime, &when);
    char date[32];
    std::strftime(date, sizeof date, "%b %e %H:%M", &when);
    char line[256];
    // The number texts made by to_string live until this whole call ends, so their c_str pointers
    // hold while the line is formatted. They stand in for ids without an account or group name.
    // The file name is added afterwards as a string, so the fixed buffer does not cut it.
    std::snprintf(line, sizeof line, "%s %lu %s %s %8lld %s ", mode.c_str(),
                  static_cast<unsigned long>(status.st_nlink),
                  user ? user->pw_name : std::to_string(status.st_uid).c_str(),
                  grp ? grp->gr_name : std::to_string(status.st_gid).c_str(),
                  static_cast<long long>(status.st_size), date);
    return line + match.shown + "\n";
}

// Expands each pattern, merges all matches and then sorts and prints them once. A pattern that
// fails sets the code to 2, but what the others found is still listed.
int List(const Command& command, Outcome& outcome)
{
    bool longForm = false;
    bool newestFirst = false;
    std::vector<CommandWord> patterns;
    for (std::size_t i = 1; i < command.words.size(); ++i)
    {
        const CommandWord& word = command.words[i];
        if (!word.quoted && word.text.size() > 1 && word.text[0] == '-')
        {
            // "1" and "a" are accepted but not acted on here, as the output has one name per line
            // anyway. "-lt" switches on both the long form and the sort by time.
            if (word.text.find_first_not_of("-l1ta") != std::string::npos)
            {
                outcome.errorOutput += "ls: unsupported option " + word.text + "\n";
                return 2;
            }
            longForm = longForm || word.text.find('l') != std::string::npos;
            newestFirst = newestFirst || word.text.find('t') != std::string::npos;
            continue;
        }
        patterns.push_back(word);
    }
    // Not quoted, so that it works as a wildcard over the working folder.
    if (patterns.empty())
        patterns.push_back({"*", false});

    int code = 0;
    std::vector<Match> shown;
    for (const CommandWord& pattern : patterns)
    {
        std::vector<Match> matches;
        std::string error;
        // A named folder is followed (and must stay inside); the names a
        // wildcard finds are listed as they are, links too.
        if (!Expand(pattern, matches, error, !HasWildcard(pattern)))
        {
            outcome.errorOutput += error + "\n";
            code = 2;
            continue;
        }
        // Expand has returned true here, so a plain name has exactly one match. A folder is
        // replaced by its contents, and a name without a file is cleared so that the error below
        // reports it; the wildcard test comes first because front() needs that one match.
        if (!HasWildcard(pattern) && !matches.empty() && matches.front().entry.isDirectory)
        {
            // A folder lists what it holds.
            const std::string folder = pattern.text;
            matches.clear();
            // Links in the folder are listed without being followed. Just the name is shown, while
            // the match's path keeps the folder for LongListingLine.
            Expand({folder + "/*", false}, matches, error, false);
            for (Match& match : matches)
                match.shown = match.entry.name;
        }
        else if (!HasWildcard(pattern) && !Exists(matches.front().path))
            matches.clear();
        if (matches.empty())
        {
            outcome.errorOutput +=
                "ls: cannot access '" + pattern.text + "': No such file or directory\n";
            code = 2;
            continue;
        }
        shown.insert(shown.end(), matches.begin(), matches.end());
    }
    // Sorts across all patterns together; files with equal times keep the order in which they were
    // found.
    if (newestFirst)
        std::stable_sort(shown.begin(), shown.end(),
                         [](const Match& a, const Match& b)
                         { return a.entry.lastWrite > b.entry.lastWrite; });
    for (const Match& match : shown)
        outcome.output += longForm ? LongListingLine(match) : match.shown + "\n";
    return code;
}

// The options an archive verb takes: short letters only, clustered or not,
// plus a few long names. Anything else (a folder to change to, a program to
// run, a remote archive) is refused.
struct ArchiveOptions
{
    // Each letter of a short option word must be in this set.
    std::string_view letters;
    std::vector<std::string_view> longNames;
    bool forceLocal; // archive names with ":" are files, never remote hosts
};

const ArchiveOptions& OptionsOf(const std::string& verb)
{
    // tar: create, extract, list, append, gzip, the archive file, verbose.
    static const ArchiveOptions tar{"cxtrzfv",
                                    {"--create", "--extract", "--get", "--list", "--append",
                                     "--gzip", "--gunzip", "--ungzip", "--verbose"},
                                    true};
    // gzip, gunzip: to standard output, decompress, force, keep, verbose.
    static const ArchiveOptions gzip{
        "cdfkv", {"--stdout", "--decompress", "--force", "--keep", "--verbose"}, false};
    // gunzip shares the set of gzip. Callers pass the verb in lower case.
    return verb == "tar" ? tar : gzip;
}

// Appends the mapped paths a word names (itself when nothing matches: the
// program reports the missing file).
bool AppendOperand(const CommandWord& word, std::vector<std::string>& arguments, std::string& error)
{
    std::vector<Match> matches;
    if (!Expand(word, matches, error))
        return false;
    // Reached when a wildcard matches nothing; a plain name has a match even without a file and is
    // passed on as its mapped path.
    if (matches.empty())
        arguments.push_back(word.text);
    for (const Match& match : matches)
        arguments.push_back(match.path.string());
    return true;
}

// The archive programs' argument list: the options checked, the archive of
// tar's "f" right after its option, then "--" and the operands mapped, so
// that no word from outside (quoted or not) is ever taken as an option.
bool ArchiveArguments(const Command& command, const std::string& verb,
                      std::vector<std::string>& arguments, std::string& error)
{
    const ArchiveOptions& allowed = OptionsOf(verb);
    if (allowed.forceLocal)
        arguments.push_back("--force-local");
    // Held back until the options are complete, because operands must follow the "--". "tar -czf
    // out.tgz data" becomes --force-local, -czf, the path of out.tgz, --, the path of data.
    std::vector<std::string> operands;
    for (std::size_t i = 1; i < command.words.size(); ++i)
    {
        const CommandWord& word = command.words[i];
        const std::string& text = word.text;
        // Quoted words, a single "-" and words without a dash are operands. Letters given without
        // a dash, as in "tar cf", are therefore not read as options.
        if (word.quoted || text.size() < 2 || text[0] != '-')
        {
            if (!AppendOperand(word, operands, error))
                return false;
            continue;
        }
        if (text[1] == '-')
        {
            // The whole word must match, so a long option with a value attached by "=" is refused.
            if (std::find(allowed.longNames.begin(), allowed.longNames.end(), text) ==
                allowed.longNames.end())
            {
                error = verb + ": option " + text + " is not accepted";
                return false;
            }
            arguments.push_back(text);
            continue;
        }
        const std::string_view letters = std::string_view(text).substr(1);
        const std::size_t archive = letters.find('f');
        // tar reads whatever follows "f" in the same word as the archive's name, so "f" has to be
        // the last letter: "-czf" has it at 2 of 3 letters and passes, "-cfz" is refused.
        if (letters.find_first_not_of(allowed.letters) != std::string_view::npos ||
            (archive != std::string_view::npos && archive + 1 != letters.size()))
        {
            error = verb + ": option " + text + " is not accepted";
            return false;
        }
        arguments.push_back(text);
        if (archive != std::string_view::npos)
        {
            if (i + 1 >= command.words.size())
            {
                error = verb + ": option " + text + " needs an archive";
                return false;
            }
            // Goes into the arguments and not the operands, so that the archive stands directly
            // behind its option; the increment of i keeps it from being read again.
            if (!AppendOperand(command.words[++i], arguments, error))
                return false;
        }
    }
    // Ends the options, so that an operand whose name begins with a dash is still read as a file.
    arguments.push_back("--");
    arguments.insert(arguments.end(), operands.begin(), operands.end());
    return true;
}

// A site program's words go to it as they are, without any shell; a word
// with a control character or a ".." step is refused all the same.
bool SiteProgramArguments(const Command& command, std::vector<std::string>& arguments,
                          std::string& error)
{
    for (std::size_t i = 1; i < command.words.size(); ++i)
    {
        const std::string& text = command.words[i].text;
        // The cast matters where char is signed: bytes above 0x7F would be negative there and
        // count as control characters.
        const bool control = std::any_of(
            text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
        if (control || HasParentStep(text))
        {
            error = "refused word " + text;
            return false;
        }
        // Neither mapped nor expanded: a "*" or a Windows path reaches the program as typed.
        arguments.push_back(text);
    }
    return true;
}

kyv::process::Stream ToStream(const Destination& destination)
{
    switch (destination.kind)
    {
    case Destination::Kind::Discard:
        return kyv::process::Stream::Discard;
    case Destination::Kind::File:
        return kyv::process::Stream::File;
    case Destination::Kind::Capture:
        return kyv::process::Stream::Capture;
    case Destination::Kind::Inherit:
        break;
    }
    return kyv::process::Stream::Inherit;
}

// Starts the program and waits up to kProgramTimeLimit. The return is its exit code,
// kUnknownCommandExitCode when it could not be started, or kCommandStillRunning when the wait ran
// out; in that last case the files it writes may still be growing.
int StartProgram(const Command& command, const std::string& program,
                 std::vector<std::string> arguments, Outcome& outcome)
{
    kyv::process::SpawnRequest request;
    request.program = program;
    request.arguments = std::move(arguments);
    request.timeout = kProgramTimeLimit;
    // A long archive or snapshot is not cut off: it runs on after the wait.
    request.onTimeout = kyv::process::OnTimeout::LeaveRunning;
    // With a file as destination the program writes it directly, and RunCommand must not open it
    // again afterwards.
    request.output = ToStream(command.output);
    request.outputFile = command.output.file;
    // Error text that is not redirected is taken in and logged with the
    // verbs' own (Deliver): the engine has no terminal to pass it to.
    request.errorOutput = command.errorOutput.kind == Destination::Kind::Inherit
                              ? kyv::process::Stream::Capture
                              : ToStream(command.errorOutput);
    request.errorFile = command.errorOutput.file;
    const kyv::process::RunResult result = kyv::process::RunProgram(request);
    outcome.errorOutput += result.errorOutput;
    if (!result.started)
    {
        kShellLog.Line("run_shell_command", "%s",
                       kyv::process::DescribeResult(request, result).c_str());
        outcome.errorOutput += "'" + command.words.front().text + "' cannot be started.\n";
        return kUnknownCommandExitCode;
    }
    if (result.timedOut)
    {
        kShellLog.Line("run_shell_command", "%s",
                       kyv::process::DescribeResult(request, result).c_str());
        return kCommandStillRunning;
    }
    return result.exitCode;
}

// A site program in the working folder is taken before one in PATH, as the
// command interpreter does.
std::string SiteProgramPath(const std::string& verb)
{
    std::error_code ec;
    const fs::path local = fs::current_path(ec) / verb;
    // The verb is a bare name, since names with a separator never get into the list. It comes here
    // in its typed case: the list ignores case, the file system may not. When the working folder
    // is unknown or holds no such executable, the bare name is returned.
    if (!ec && fs::is_regular_file(local, ec) && access(local.c_str(), X_OK) == 0)
        return local.string();
    return verb;
}

// Logs the refused command with its reason, adds the reason to the error output and returns the
// code for the caller to pass on.
int Refuse(const std::string& text, const std::string& reason, Outcome& outcome)
{
    kShellLog.Line("run_shell_command", "refused <%s>: %s", text.c_str(), reason.c_str());
    outcome.errorOutput += reason + "\n";
    return kUnknownCommandExitCode;
}

// Where a command's text goes when it is not redirected: its output to the
// engine's standard output, as the command interpreter puts it; its error
// output into the general log, one line each, since the engine runs without
// a terminal.
enum class Unredirected
{
    StandardOutput,
    GeneralLog,
};

void LogErrorOutput(const std::string& text)
{
    std::size_t start = 0;
    // A final newline does not add an empty line: "a\nb\n" is logged as "a" and "b", as start then
    // equals the size.
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        kShellLog.Line("run_shell_command", "%s", text.substr(start, end - start).c_str());
        start = end + 1;
    }
}

// Writes a verb's text where the command sends it; false when a file
// cannot be written.
bool Deliver(const std::string& text, const Destination& destination, Unredirected unredirected,
             std::string* capture)
{
    switch (destination.kind)
    {
    case Destination::Kind::Discard:
        return true;
    case Destination::Kind::File:
    {
        // Opened even for an empty text, so that the file exists and is emptied, as a shell's
        // redirection leaves it.
        std::ofstream out(destination.file, std::ios::binary | std::ios::trunc);
        out << text;
        return static_cast<bool>(out);
    }
    case Destination::Kind::Capture:
        // Without a string to capture into the text is dropped, and that is not a failure.
        if (capture)
            *capture += text;
        return true;
    case Destination::Kind::Inherit:
        if (unredirected == Unredirected::GeneralLog)
        {
            LogErrorOutput(text);
        }
        else if (!text.empty())
        {
            std::fwrite(text.data(), 1, text.size(), stdout);
            // Puts the text out now, ahead of what a program started later writes to the same
            // standard output.
            std::fflush(stdout);
        }
        return true;
    }
    return true;
}

// Runs one command; `errors` receives its error output when asked for.
int RunCommand(const std::string& text, std::string* errors)
{
    Command command;
    command.words = SplitCommandWords(text);
    // Set before the redirections are read, so that a "2>" in the command itself takes precedence
    // over the capture.
    if (errors)
        command.errorOutput.kind = Destination::Kind::Capture;
    Outcome outcome;
    int code = 0;
    if (const std::string problem = TakeRedirections(command); !problem.empty())
        code = Refuse(text, problem, outcome);
    else if (!command.words.empty() && !command.words.back().quoted &&
             command.words.back().text == "&")
        command.words.pop_back(); // the engine waits in any case

    bool started = false; // a program wrote its streams itself
    // A refused redirection must not run the command: this test and the next rely on
    // kUnknownCommandExitCode not being 0.
    if (code == 0 && command.words.empty())
        code = Refuse(text, "empty command", outcome);
    else if (code == 0)
    {
        // Compared in lower case, so "MD" works like "md". The built-in verbs are tested before
        // the site programs, so allowing a program named "rm" does not replace the verb.
        const std::string verb = Lower(command.words.front().text);
        if (verb == "md" || verb == "mkdir")
            code = MakeFolders(command, outcome);
        else if (verb == "del" || verb == "rm")
            code = RemoveFiles(command, verb == "del", outcome);
        else if (verb == "cp" || verb == "copy")
            code = CopyOrMove(command, false, outcome);
        else if (verb == "mv" || verb == "move")
            code = CopyOrMove(command, true, outcome);
        else if (verb == "touch")
            code = Touch(command, outcome);
        else if (verb == "ls")
            code = List(command, outcome);
        else if (verb == "tar" || verb == "gzip" || verb == "gunzip")
        {
            std::vector<std::string> arguments;
            std::string error;
            // Stays false when an argument is refused. No program has then opened the redirected
            // files, and the texts are delivered as a verb's are.
            started = ArchiveArguments(command, verb, arguments, error);
            code = started ? StartProgram(command, verb, arguments, outcome)
                           : Refuse(text, error, outcome);
        }
        else if (IsSiteProgram(verb))
        {
            std::vector<std::string> arguments;
            std::string error;
            started = SiteProgramArguments(command, arguments, error);
            // Passes the word as typed and not the lower-cased verb, because the file's name may
            // depend on case.
            code = started ? StartProgram(command, SiteProgramPath(command.words.front().text),
                                          arguments, outcome)
                           : Refuse(text, error, outcome);
        }
        else
            code = Refuse(text, "'" + command.words.front().text + "' is not a known command",
                          outcome);
    }
    // A program's own output went straight to its file; a file written here
    // that cannot be made fails the command, as a failed redirection does.
    // A program's error text that was not redirected was taken in: it is
    // delivered as a verb's is.
    bool delivered = true;
    // Opening the file here would empty what the started program has just written to it.
    if (!started || command.output.kind != Destination::Kind::File)
        delivered = Deliver(outcome.output, command.output, Unredirected::StandardOutput, nullptr);
    // Deliver stands before "&& delivered" so that the error text goes out even when the output
    // could not be written.
    if (!started || command.errorOutput.kind != Destination::Kind::File)
        delivered =
            Deliver(outcome.errorOutput, command.errorOutput, Unredirected::GeneralLog, errors) &&
            delivered;
    // A failed delivery turns a 0 into 1; a code that already reports a failure is kept.
    return delivered || code != 0 ? code : 1;
}

} // namespace

// Runs the commands one after the other, whatever the earlier ones returned, and gives the code of
// the last one run. A null text, or one in which every piece is skipped, gives 1.
int run_shell_command(const char* commands)
{
    int result = 1;
    if (!commands)
        return result;
    for (const std::string& segment : SplitCommands(commands))
    {
        // An exact comparison of the piece as split, without trimming. A skipped piece leaves the
        // result of the command before it.
        if (segment.empty() || segment.rfind("2>", 0) == 0 || segment == "sync")
            continue;
        result = RunCommand(segment, nullptr);
    }
    return result;
}

int run_shell_command_output(const char* command, std::string& text)
{
    if (!command)
        return 1;
    std::string errors;
    // The text is run as one command; it is not split at ";" here.
    const int code = RunCommand(command, &errors);
    // Cut at the first zero byte or at 1023 characters, whichever comes first; without a zero byte
    // find gives npos and the limit wins. When the command reports nothing, the caller's text
    // stays unchanged.
    if (!errors.empty())
        text = errors.substr(0, std::min(kErrorTextLimit, errors.find('\0')));
    return code;
}

// Runs the command with its output sent to a file and opens that file for the caller, who closes
// it with close_command_file. The file is opened whatever the command returned, so a non-null
// result does not mean success; exitCode tells that.
std::FILE* run_command_to_file(const char* command, const char* mode, int* exitCode)
{
    if (exitCode != nullptr)
        *exitCode = 1;
    if (!command || !mode)
        return nullptr;
    // The command's output goes to the installation's own folder, whatever
    // folder the engine was started in.
    const std::string output = MakeRootedPath(kCommandOutputFile);
    // The redirection is added at the end of the text, so with several commands joined by ";" it
    // applies to the last one.
    const int code = run_shell_command((std::string(command) + " > " + output).c_str());
    if (exitCode != nullptr)
        *exitCode = code;
    return std::fopen(kyv::paths::ToNative(output).c_str(), mode);
}

int close_command_file(std::FILE* file)
{
    return file ? std::fclose(file) : 0;
}

// Wraps a text in double quotes so that a ";" or a quote inside it does not split the command.
// Backslashes are doubled just where a quote follows them, which leaves ordinary Windows paths
// readable.
std::string ShellQuote(std::string_view text)
{
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : text)
    {
        // With the backslashes already copied, n of them before a quote become 2n + 1: a"b turns
        // into "a\"b", and one backslash before a quote becomes three.
        if (c == '"')
            quoted.append(backslashes + 1, '\\');
        backslashes = c == '\\' ? backslashes + 1 : 0;
        quoted += c;
    }
    quoted.append(backslashes, '\\');
    quoted += '"';
    return quoted;
}

void AllowShellProgram(std::string_view name)
{
    // Names with a separator are ignored without notice. SiteProgramPath joins the name to the
    // working folder and depends on it being a bare one.
    if (name.empty() || name.find_first_of("\\/") != std::string_view::npos)
        return;
    std::lock_guard lock(theProgramsMutex);
    theAllowedPrograms.insert(Lower(name));
}
