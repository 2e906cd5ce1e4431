#include "gui/strings/StringTable.h"

#include "gui/strings/StringEntries.h"

#include <algorithm>

namespace gui::strings
{

std::optional<QString> TextAt(int fullId)
{
    const StringEntry* end = kStringEntries + kStringEntryCount;
    const StringEntry* found =
        std::lower_bound(kStringEntries, end, fullId,
                         [](const StringEntry& entry, int id) { return entry.id < id; });
    if (found == end || found->id != fullId)
        return std::nullopt;
    return QString::fromUtf8(found->text);
}

std::optional<QString> Text(int id, int languageOffset)
{
    return TextAt(languageOffset == kJapanese ? id : id + languageOffset);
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
