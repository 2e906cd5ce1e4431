/*
 * Lists, measures, replaces, copies, moves and removes files through std::filesystem and POSIX
 * calls. FindMatches splits a Windows-style path into folder and name and hands them to List,
 * which filters with WildcardMatch. WriteFileAtomic clears stale temporaries, then creates,
 * writes, syncs, closes and renames a new one, and its safety rests on that order; CopyFileAtomic
 * passes a file's content through it. MoveFile falls back on CopyFile and RemoveFile between
 * volumes. The only state kept between calls is the counter that keeps temporary names apart.
 */
#include "platform/paths/Files.h"

#include "platform/paths/PathText.h"
#include "platform/paths/Paths.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace kyv::files
{

namespace
{

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Call this before any other system call, which could overwrite errno.
std::error_code LastError()
{
    return std::error_code(errno, std::generic_category());
}

bool WriteAll(int fd, std::string_view content)
{
    while (!content.empty())
    {
        // write may take fewer bytes than asked; the remainder goes in the next round.
        ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Creates a new, unique file beside target.
int CreateTemporaryBeside(const fs::path& target, fs::path& temporary, FileAccess access)
{
    // The mode is set at creation, so an OwnerOnly temporary is already narrow while it is being
    // written, and the rename carries that mode to target.
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporary = target;
        // The process number keeps processes apart and the counter keeps threads apart, as in
        // "a.ini.~41.7". O_EXCL refuses a name already there, perhaps left by a dead process that
        // had the same number, and the next count is tried. TemporaryOwner parses this form, so
        // the two must change together.
        temporary += ".~" + std::to_string(::getpid()) + "." + std::to_string(counter++);
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The process number in a temporary file name of target's writers, when the
// name is one: "<name>.~<pid>.<n>" (CreateTemporaryBeside) or
// "<name>.tmp.<pid>" (the older writers' form).
std::optional<pid_t> TemporaryOwner(std::string_view entry, std::string_view name)
{
    // Something must follow the name, so target itself is not taken for one of its temporaries.
    if (entry.size() <= name.size() || entry.substr(0, name.size()) != name)
        return std::nullopt;
    entry.remove_prefix(name.size());
    const auto number = [](std::string_view digits) -> std::optional<pid_t>
    {
        // At most nine digits keep the value within a 32-bit pid_t and stop stol from throwing on
        // overflow.
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        return static_cast<pid_t>(std::stol(std::string(digits)));
    };
    if (entry.substr(0, 5) == ".tmp.")
        return number(entry.substr(5));
    if (entry.substr(0, 2) != ".~")
        return std::nullopt;
    entry.remove_prefix(2);
    const std::size_t dot = entry.find('.');
    // For target "a.ini", "a.ini.~41.7" gives 41, while "a.ini.~41" and "a.ini.~41.x" lack the
    // final number and are left alone.
    if (dot == std::string_view::npos || !number(entry.substr(dot + 1)))
        return std::nullopt;
    return number(entry.substr(0, dot));
}

// Removes the temporary files of target that a writer left behind when its
// process died between creating and renaming them (a kill or a crash). A
// file of a process that still runs on this machine, or of this process
// (another thread may be writing target), is left alone. The folder is
// listed at every write; image folders of some thousand files list in about
// a millisecond.
void RemoveStaleTemporaries(const fs::path& target)
{
    const std::string name = target.filename().string();
    std::error_code error;
    fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(),
                              error);
    // The clean-up is no condition for the write, so a folder that cannot be listed is passed over
    // here.
    if (error)
        return;
    for (const fs::directory_entry& entry : it)
    {
        const std::optional<pid_t> owner = TemporaryOwner(entry.path().filename().string(), name);
        // Number 0 is left out because kill would take it as the caller's own process group.
        if (!owner || *owner <= 0 || *owner == ::getpid())
            continue;
        // Signal 0 delivers nothing and only tests for the process. ESRCH means it is gone; EPERM
        // means it runs under another user, so its file stays.
        if (::kill(*owner, 0) != 0 && errno == ESRCH)
            ::unlink(entry.path().c_str());
    }
}

// Syncing a file does not cover its name, which belongs to the folder; without this a crash could
// undo the rename.
void SyncFolder(const fs::path& folder)
{
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name)
{
    if (pattern == "*.*")
        pattern = "*";
    // p and n walk the pattern and the name. starAt is the last '*' met and resumeAt the place in
    // the name where the text after that star is being tried. For "*.log" and "a.b.log", the tries
    // at 0, 1 and 2 fail and the one at 3 matches to the end.
    std::size_t p = 0, n = 0;
    std::size_t starAt = std::string_view::npos, resumeAt = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && pattern[p] == '*')
        {
            starAt = p++;
            resumeAt = n;
        }
        else if (p < pattern.size() &&
                 (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n])))
        {
            ++p;
            ++n;
        }
        else if (starAt != std::string_view::npos)
        {
            // On a mismatch the last '*' takes one more character. Earlier stars need no second
            // try, since the last one can take up whatever they would have.
            p = starAt + 1;
            n = ++resumeAt;
        }
        else
        {
            return false;
        }
    }
    // The name is used up, so only stars, which match an empty run, may remain: "a*" matches "a",
    // "a?" does not.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<Entry> List(const fs::path& folder, std::string_view pattern, std::error_code& error)
{
    error.clear();
    std::vector<Entry> entries;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error);
    if (error)
        return entries;
    for (const fs::directory_entry& item : it)
    {
        std::string name = item.path().filename().string();
        if (!WildcardMatch(pattern, name))
            continue;
        Entry entry;
        entry.name = std::move(name);
        // An entry that vanishes or cannot be examined during the listing still appears, with size
        // 0 if it is not seen as a folder; its error does not reach the caller.
        std::error_code ignored;
        entry.isDirectory = item.is_directory(ignored);
        if (!entry.isDirectory)
        {
            std::uintmax_t size = item.file_size(ignored);
            entry.size = ignored ? 0 : static_cast<std::uint64_t>(size);
        }
        entry.lastWrite = item.last_write_time(ignored);
        entries.push_back(std::move(entry));
    }
    // A directory iterator promises no order. Names compare by byte, so "B" comes before "a".
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

std::vector<Entry> FindMatches(std::string_view windowsPattern, fs::path& folder,
                               std::error_code& error)
{
    error.clear();
    // "c:\zqx\" becomes "c:\zqx", which looks for "zqx" in "c:\". One character is kept so that
    // "\" stays the root; "c:\" becomes "c:" and ends in the empty-name branch below.
    while (windowsPattern.size() > 1 && paths::IsSeparator(windowsPattern.back()))
        windowsPattern.remove_suffix(1);
    std::size_t split = windowsPattern.find_last_of("\\/");
    std::string_view folderText, name;
    if (split != std::string_view::npos)
    {
        // The separator stays with the folder part: for "\x" that part is "\" and not empty, which
        // would mean the current folder.
        folderText = windowsPattern.substr(0, split + 1);
        name = windowsPattern.substr(split + 1);
    }
    else if (windowsPattern.size() >= 2 && windowsPattern[1] == ':')
    {
        // "c:*.log" has no separator but still splits, into "c:" and "*.log".
        folderText = windowsPattern.substr(0, 2);
        name = windowsPattern.substr(2);
    }
    else
    {
        name = windowsPattern;
    }
    if (name.empty())
    {
        // A drive or the root itself: the folder is the match.
        fs::path self = paths::ToNative(windowsPattern);
        folder = self.parent_path();
        std::vector<Entry> entries;
        if (!fs::is_directory(self, error))
        {
            // is_directory can say no without an error, as for a plain file; the caller still
            // needs a reason for the empty list.
            if (!error)
                error = std::make_error_code(std::errc::no_such_file_or_directory);
            return entries;
        }
        Entry entry;
        entry.name = self.filename().string();
        entry.isDirectory = true;
        entry.lastWrite = fs::last_write_time(self, error);
        entries.push_back(std::move(entry));
        return entries;
    }
    folder = folderText.empty() ? fs::path() : paths::ToNative(folderText);
    std::vector<Entry> entries = List(folder, name, error);
    // Matching ignores case, so even a plain name can find several entries on a case-sensitive
    // file system. For "log.txt" the sorted list "LOG.TXT", "log.txt" becomes "log.txt",
    // "LOG.TXT"; a caller that takes the first gets the exact one.
    if (name.find_first_of("*?") == std::string_view::npos)
    {
        // Without wildcards the name written in its exact case comes first.
        std::stable_partition(entries.begin(), entries.end(),
                              [&](const Entry& entry) { return entry.name == name; });
    }
    return entries;
}

std::optional<std::uint64_t> FileSize(const fs::path& file)
{
    std::error_code error;
    std::uintmax_t size = fs::file_size(file, error);
    if (error)
        return std::nullopt;
    return static_cast<std::uint64_t>(size);
}

std::optional<DiskSpace> QueryDiskSpace(const fs::path& path)
{
    fs::path probe = path.empty() ? fs::path(".") : path;
    std::error_code error;
    while (!fs::exists(probe, error))
    {
        fs::path parent = probe.parent_path();
        // The root is its own parent, so this test ends the climb there.
        if (parent.empty() || parent == probe)
            return std::nullopt;
        probe = std::move(parent);
    }
    struct statvfs info
    {
    };
    if (::statvfs(probe.c_str(), &info) != 0)
        return std::nullopt;
    DiskSpace space;
    // Block counts are in units of f_frsize: 1000 blocks of 4096 bytes make 4096000. f_bavail
    // leaves out the blocks reserved for privileged users.
    space.totalBytes = static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize;
    space.freeBytes = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
    return space;
}

bool WriteFileAtomic(const fs::path& target, std::string_view content, std::error_code& error,
                     FileAccess access)
{
    error.clear();
    RemoveStaleTemporaries(target);
    fs::path temporary;
    int fd = CreateTemporaryBeside(target, temporary, access);
    if (fd < 0)
    {
        error = LastError();
        return false;
    }
    // The sync must come before the rename, or a crash could leave target's name on content that
    // never reached the disk.
    bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
    if (!ok)
        error = LastError();
    // close can report a late write error. An earlier error is kept, as it is the first cause.
    if (::close(fd) != 0 && ok)
    {
        error = LastError();
        ok = false;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0)
    {
        error = LastError();
        ok = false;
    }
    // RemoveStaleTemporaries skips files of this process, so a failed attempt has to remove its
    // own.
    if (!ok)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(target.parent_path());
    return true;
}

bool CopyFile(const fs::path& source, const fs::path& destination, bool failIfExists,
              std::error_code& error)
{
    error.clear();
    fs::copy_options options =
        failIfExists ? fs::copy_options::none : fs::copy_options::overwrite_existing;
    return fs::copy_file(source, destination, options, error) && !error;
}

bool CopyFileAtomic(const fs::path& source, const fs::path& destination, std::error_code& error)
{
    error.clear();
    std::ifstream in(source, std::ios::binary);
    if (!in)
    {
        error = std::make_error_code(std::errc::no_such_file_or_directory);
        return false;
    }
    const std::string content((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    if (in.bad())
    {
        error = std::make_error_code(std::errc::io_error);
        return false;
    }
    // The content is already whole in memory here. No access is passed, so the copy gets the
    // Shared mode and not the source's permissions.
    return WriteFileAtomic(destination, content, error);
}

bool MoveFile(const fs::path& source, const fs::path& destination, std::error_code& error)
{
    error.clear();
    fs::rename(source, destination, error);
    if (!error)
        return true;
    if (error != std::errc::cross_device_link)
        return false;
    // The source is removed only after the copy succeeded. If that removal fails, the result is
    // false and both files exist.
    if (!CopyFile(source, destination, false, error))
        return false;
    return RemoveFile(source, error);
}

bool RemoveFile(const fs::path& file, std::error_code& error)
{
    // The folder test is needed because fs::remove would also delete an empty folder.
    error.clear();
    // A link is a file of its own, whatever it points at.
    if (fs::is_directory(fs::symlink_status(file, error)))
    {
        error = std::make_error_code(std::errc::is_a_directory);
        return false;
    }
    // For a missing file fs::remove returns false without an error, so one is supplied.
    if (!fs::remove(file, error))
    {
        if (!error)
            error = std::make_error_code(std::errc::no_such_file_or_directory);
        return false;
    }
    return true;
}

std::optional<bool> IsReadOnly(const fs::path& file)
{
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (error || !fs::exists(status))
        return std::nullopt;
    return (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

bool SetReadOnly(const fs::path& file, bool readOnly, std::error_code& error)
{
    // Only the owner's write bit changes: 0664 becomes 0464, and clearing the attribute gives 0664
    // again.
    fs::permissions(file, fs::perms::owner_write,
                    readOnly ? fs::perm_options::remove : fs::perm_options::add, error);
    return !error;
}

} // namespace kyv::files
