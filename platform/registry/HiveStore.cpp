/*
 * Keeps each registry hive as a text file and hands its parsed tree to callbacks. Readers take a
 * shared lock and writers an exclusive one on a separate lock file, and the lock is held while the
 * callback runs. Readers reuse a cached tree as long as the file's stamp matches; writers parse
 * the file anew, change that private tree, replace the file and then put the tree in the cache.
 */
#include "platform/registry/HiveStore.h"

#include "platform/paths/Files.h"
#include "platform/registry/Regedit4.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kyv::registry
{

namespace
{

// Holds flock on the hive's lock file. The lock is per open file, so two
// threads of one process exclude each other as two processes do.
class HiveLock
{
public:
    HiveLock(const std::filesystem::path& lockFile, bool exclusive)
    {
        fd_ = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            return;
        // Waits until the lock is granted, and starts over when a signal interrupts. Any other
        // failure leaves fd_ at -1, so callers must check Held() before touching the hive.
        while (flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0)
        {
            if (errno != EINTR)
            {
                close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~HiveLock()
    {
        // Closing the descriptor also releases the lock.
        if (fd_ >= 0)
            close(fd_);
    }
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Identifies one state of a file. A replaced file normally shows up by its inode, one edited in
// place by its size or time. The default size of -1 matches no real file.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};

    bool operator==(const FileStamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

// The parsed hive, kept while its file is unchanged.
struct CachedHive
{
    std::filesystem::path file;
    FileStamp stamp;
    std::shared_ptr<const KeyNode> root;
};

// Guards theCache only. It is not held during parsing or callbacks, so a slow reader of one hive
// does not hold up the others.
std::mutex theCacheMutex;
std::map<Hive, CachedHive> theCache;

bool Stamp(const std::filesystem::path& file, FileStamp& stamp, bool& exists)
{
    struct stat status
    {
    };
    if (stat(file.c_str(), &status) != 0)
    {
        exists = false;
        // A missing file is a normal state, an empty hive; any other failure means the state is
        // unknown, and callers give up.
        return errno == ENOENT;
    }
    exists = true;
    stamp = {status.st_dev, status.st_ino, status.st_size, status.st_mtim};
    return true;
}

bool ReadWholeFile(const std::filesystem::path& file, std::string& text)
{
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    text.clear();
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0)
        {
            text.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        close(fd);
        // Only a clean end of file counts. After a failed read the text may be partial and must
        // not be parsed.
        return n == 0;
    }
}

// Loads the hive file into a new tree; null when it cannot be understood.
std::unique_ptr<KeyNode> Load(Hive hive, const std::filesystem::path& file, bool exists)
{
    auto root = std::make_unique<KeyNode>(std::string(HiveName(hive)));
    // Without a file the hive is just its root key, so the first change can create the file.
    if (!exists)
        return root;
    std::string text;
    if (!ReadWholeFile(file, text))
        return nullptr;
    const Regedit4Parse parsed = ParseRegedit4(text);
    // One parse error rejects the whole file. Otherwise ChangeHive could write back a partial tree
    // and lose the rest.
    if (!parsed.error.empty())
        return nullptr;
    ApplyRegedit4(parsed.entries, hive, *root);
    return root;
}

// The lock sits beside the hive because a change replaces the hive file, and a lock on the
// replaced file would no longer exclude those who open the new one.
std::filesystem::path LockFile(Hive hive)
{
    std::filesystem::path file = HiveFile(hive);
    file += ".lock";
    return file;
}

} // namespace

std::filesystem::path RegistryFolder()
{
    // An empty variable counts as unset. With only HOME=/h set, the folder is /h/.config/kyvora.
    if (const char* folder = std::getenv("KYV_REGISTRY"); folder && *folder)
        return folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::filesystem::path(config) / "kyvora";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".config" / "kyvora";
}

std::filesystem::path HiveFile(Hive hive)
{
    return RegistryFolder() / (std::string(HiveName(hive)) + ".reg");
}

// The callback must not call ChangeHive for the same hive: the shared lock is still held, and the
// exclusive request on a second descriptor would wait for it forever. The tree is valid only
// during the callback unless it copies what it needs.
Result ReadHive(Hive hive, const std::function<Result(const KeyNode& root)>& read)
{
    const std::filesystem::path file = HiveFile(hive);
    std::error_code error;
    // The folder must exist before the lock file can be created. A failure here surfaces as a lock
    // that is not held.
    std::filesystem::create_directories(file.parent_path(), error);
    HiveLock lock(LockFile(hive), false);
    if (!lock.Held())
        return kStoreCorrupt;

    // Stamped under the lock, so no ChangeHive can replace the file between the stamp and the
    // load.
    FileStamp stamp;
    bool exists = false;
    if (!Stamp(file, stamp, exists))
        return kStoreCorrupt;

    // The shared pointer keeps this tree alive even if another thread replaces the cache entry
    // meanwhile. The path is compared too, since the environment decides the folder.
    std::shared_ptr<const KeyNode> root;
    {
        std::lock_guard cacheLock(theCacheMutex);
        const auto it = theCache.find(hive);
        if (exists && it != theCache.end() && it->second.file == file && it->second.stamp == stamp)
            root = it->second.root;
    }
    if (!root)
    {
        std::shared_ptr<const KeyNode> loaded = Load(hive, file, exists);
        if (!loaded)
            return kStoreCorrupt;
        root = loaded;
        // A missing file has no stamp to compare later, so its empty tree is not cached.
        if (exists)
        {
            std::lock_guard cacheLock(theCacheMutex);
            theCache[hive] = {file, stamp, loaded};
        }
    }
    return read(*root);
}

Result ChangeHive(Hive hive, const std::function<Result(KeyNode& root, bool& changed)>& change)
{
    const std::filesystem::path file = HiveFile(hive);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    HiveLock lock(LockFile(hive), true);
    if (!lock.Held())
        return kCannotWrite;

    FileStamp stamp;
    bool exists = false;
    if (!Stamp(file, stamp, exists))
        return kStoreCorrupt;
    // The cache is bypassed on purpose: its trees are shared with readers, and a callback that
    // fails halfway must leave no trace in them.
    std::unique_ptr<KeyNode> root = Load(hive, file, exists);
    if (!root)
        return kStoreCorrupt;

    bool changed = false;
    const Result result = change(*root, changed);
    // The callback has to set changed itself; otherwise its edits are dropped along with the tree.
    if (result != kSuccess || !changed)
        return result;
    // The hive's lock stays held across the replace: no other writer can
    // read the old file and write over this change.
    if (!kyv::files::WriteFileAtomic(file, FormatHive(hive, *root), error,
                                     kyv::files::FileAccess::OwnerOnly))
        return kCannotWrite;

    // The new file gets a new stamp, which spares the next reader a parse. If stamping fails, the
    // change is still on disk and counts as a success.
    FileStamp written;
    if (Stamp(file, written, exists) && exists)
    {
        std::lock_guard cacheLock(theCacheMutex);
        theCache[hive] = {file, written, std::shared_ptr<const KeyNode>(std::move(root))};
    }
    return kSuccess;
}

} // namespace kyv::registry
