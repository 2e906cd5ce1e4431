/*
 * Looks up texts by binary search in the compiled table and remembers which ids were asked for in
 * vain. Text turns an English id and a language offset into a full id and calls TextAt; only Text
 * records misses, so a direct TextAt leaves no trace. The record is shared by the whole process
 * and is read, filled and emptied under its mutex.
 */
#include "gui/strings/StringTable.h"

#include "gui/strings/StringEntries.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace gui::strings
{

std::optional<QString> TextAt(int fullId)
{
    const StringEntry* end = kStringEntries + kStringEntryCount;
    // The search needs the table in ascending order of id; an entry out of order could make
    // existing texts unfindable.
    const StringEntry* found =
        std::lower_bound(kStringEntries, end, fullId,
                         [](const StringEntry& entry, int id) { return entry.id < id; });
    // lower_bound gives the first id not below the one sought, which in a gap is a different text.
    if (found == end || found->id != fullId)
        return std::nullopt;
    return QString::fromUtf8(found->text);
}

namespace
{

// Bounds the memory for misses: once this many ids are held, new ones are dropped.
constexpr std::size_t kMissingKept = 4096;

struct Missing
{
    std::mutex mutex;
    std::set<int> ids;
};

Missing& TheMissing()
{
    // Created at first use, so it is ready even for lookups made while other statics are being
    // initialised.
    static Missing missing;
    return missing;
}

} // namespace

std::optional<QString> Text(int id, int languageOffset)
{
    int fullId = id;
    // Japanese uses the English id unchanged: 585 + 2000 = 2585 would land on some other English
    // id, while French 585 becomes 10585. A sum that overflows int gives no text and is not
    // recorded.
    if (languageOffset != kJapanese && __builtin_add_overflow(id, languageOffset, &fullId))
        return std::nullopt;
    std::optional<QString> text = TextAt(fullId);
    if (!text)
    {
        Missing& missing = TheMissing();
        std::lock_guard lock(missing.mutex);
        if (missing.ids.size() < kMissingKept)
            missing.ids.insert(fullId);
    }
    return text;
}

std::vector<int> MissingIdsAsked()
{
    Missing& missing = TheMissing();
    std::lock_guard lock(missing.mutex);
    // Copied while the lock is held; the set is ordered, which gives the ascending order.
    return {missing.ids.begin(), missing.ids.end()};
}

void ForgetMissingIdsAsked()
{
    Missing& missing = TheMissing();
    std::lock_guard lock(missing.mutex);
    missing.ids.clear();
}

std::vector<int> AllIds()
{
    std::vector<int> ids;
    ids.reserve(kStringEntryCount);
    for (std::size_t i = 0; i < kStringEntryCount; ++i)
        ids.push_back(kStringEntries[i].id);
    return ids;
}

} // namespace gui::strings
