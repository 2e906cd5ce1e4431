/*
 * Answers from one cached registry-path test whether the process runs under a non-standard root.
 * An empty key path marks the answer as not yet computed, and the mutex covers both path and
 * answer, so concurrent first callers compute it once.
 */
#include "engine/frame/config/OfflineStation.h"

#include "engine/frame/registry/RootPaths.h"

#include <mutex>
#include <string>

namespace
{

struct CachedKeyPath
{
    std::mutex mutex;
    std::string keyPath;
    bool nonDefaultRoot = false;
};

CachedKeyPath& TheCachedKeyPath()
{
    static CachedKeyPath record;
    return record;
}

} // namespace

bool IsNonDefaultRegistryRoot()
{
    CachedKeyPath& record = TheCachedKeyPath();
    std::lock_guard<std::mutex> lock(record.mutex);
    if (record.keyPath.empty())
    {
        record.keyPath = MakeRegistryKeyPath("KT-4\\FrameStore");
        // Lower-casing A to Z makes the search below independent of how the root is capitalised.
        for (char& c : record.keyPath)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        record.nonDefaultRoot = record.keyPath.find("software\\kyvora\\kt-4") == std::string::npos;
    }
    return record.nonDefaultRoot;
}

bool IsOffline()
{
    return IsNonDefaultRegistryRoot();
}

int frame_store_setting_enabled()
{
    return IsNonDefaultRegistryRoot() ? 1 : 0;
}

void ResetRegistryRootCheckForTesting()
{
    CachedKeyPath& record = TheCachedKeyPath();
    std::lock_guard<std::mutex> lock(record.mutex);
    record.keyPath.clear();
    record.nonDefaultRoot = false;
}
