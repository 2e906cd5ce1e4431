/*
 * Parses configuration files into shared documents and keeps up to 64 of them for reuse. A cached
 * lookup stamps the file, searches the list by normalised path, and on a miss parses the file and
 * stamps it again before storing the result. One mutex guards the list and its order; a document's
 * atomic flag tells whether the list holds it, so flag and list are changed together under that
 * mutex. Dropping an entry releases just the cache's pointer, and sections that still use the
 * document keep it alive.
 */
#include "engine/frame/config/ConfigSectionDocuments.h"

#include "platform/paths/Paths.h"

#include <sys/stat.h>

#include <filesystem>
#include <list>
#include <mutex>
#include <optional>
#include <utility>

namespace
{

// Enough for every configuration file an installation refers to; the oldest
// entry goes first when more files are referenced.
constexpr std::size_t kMaximumCachedFiles = 64;

// What identifies one version of a file on disk. A file replaced by
// rename gets a new inode, one rewritten in place a new change time.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;
    long long changedNs = 0;

    // One differing field is enough to count as another version, so a same-size rewrite with a
    // restored modification time still shows by its change time.
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const std::filesystem::path& file)
{
    struct stat info
    {
    };
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    FileStamp stamp;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedNs =
        static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    stamp.changedNs =
        static_cast<long long>(info.st_ctim.tv_sec) * 1000000000LL + info.st_ctim.tv_nsec;
    return stamp;
}

struct CacheEntry
{
    std::string key;
    FileStamp stamp;
    ConfigDocumentPtr document;
};

struct DocumentCache
{
    std::mutex mutex;
    std::list<CacheEntry> entries; // most recently used first
};

DocumentCache& TheCache()
{
    static DocumentCache cache;
    return cache;
}

std::string CacheKey(const std::filesystem::path& native)
{
    // On failure the path comes back empty and the name serves as given. Normalising is purely
    // textual: "/a/./b/../c.xml" becomes "/a/c.xml", while a symbolic link keeps a key of its own.
    std::error_code ignored;
    std::filesystem::path absolute = std::filesystem::absolute(native, ignored);
    return (absolute.empty() ? native : absolute).lexically_normal().string();
}

} // namespace

ConfigDocumentPtr ParseConfigDocument(const std::string& fileName)
{
    XmlDocumentHandle parsed;
    if (!ParseXmlFile(fileName, parsed) || !parsed)
        return nullptr;
    auto document = std::make_shared<ConfigDocument>();
    document->document = std::move(parsed);
    return document;
}

ConfigDocumentPtr CachedConfigDocument(const std::string& fileName)
{
    const std::filesystem::path native = kyv::paths::ToNative(fileName);
    const std::optional<FileStamp> stamp = StampOf(native);
    if (!stamp)
        return nullptr;
    const std::string key = CacheKey(native);

    DocumentCache& cache = TheCache();
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        for (auto entry = cache.entries.begin(); entry != cache.entries.end(); ++entry)
        {
            if (entry->key != key)
                continue;
            if (entry->stamp == *stamp && entry->document->cached)
            {
                // Moves the list node without copying it, so the back stays the least recently
                // used entry.
                cache.entries.splice(cache.entries.begin(), cache.entries, entry);
                return cache.entries.front().document;
            }
            entry->document->cached = false;
            cache.entries.erase(entry);
            break;
        }
    }

    // Parsed outside the lock: other files stay reachable meanwhile.
    ConfigDocumentPtr document = ParseConfigDocument(fileName);
    if (!document || StampOf(native) != stamp)
        return document; // changed while being read: not worth keeping

    std::lock_guard<std::mutex> lock(cache.mutex);
    // Searched again because another thread may have stored the same file while the lock was free;
    // two entries for one key must not remain.
    for (auto entry = cache.entries.begin(); entry != cache.entries.end(); ++entry)
    {
        if (entry->key == key)
        {
            entry->document->cached = false;
            cache.entries.erase(entry);
            break;
        }
    }
    document->cached = true;
    cache.entries.push_front(CacheEntry{key, *stamp, document});
    if (cache.entries.size() > kMaximumCachedFiles)
    {
        cache.entries.back().document->cached = false;
        cache.entries.pop_back();
    }
    return document;
}

void ForgetCachedConfigDocument(ConfigDocument& document)
{
    if (!document.cached)
        return;
    DocumentCache& cache = TheCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    document.cached = false;
    // Matched by address, since the key may by now belong to a newer document. The caller needs a
    // pointer of its own, as this may release the last other one.
    cache.entries.remove_if([&](const CacheEntry& entry)
                            { return entry.document.get() == &document; });
}

void ClearConfigDocumentCache()
{
    DocumentCache& cache = TheCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    for (CacheEntry& entry : cache.entries)
        entry.document->cached = false;
    cache.entries.clear();
}
