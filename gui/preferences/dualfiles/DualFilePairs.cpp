/*
 * Stateless helpers between the dual-file page's pair list and the form the engine is sent.
 * Position and mode convert both ways, and the page passes its list through WithoutBadEntries
 * before ListsToSend splits it into aligned lists.
 */
#include "gui/preferences/dualfiles/DualFilePairs.h"

#include "gui/runtime/text/TextFilters.h"

#include <algorithm>

namespace gui::DualFilePairs
{

int ModeOfPosition(int position)
{
    if (position < 0)
        return 1;
    // Positions 0 to 3 give the modes 2, 4, 8 and 16; position 4 gives 0, which WithoutBadEntries
    // takes as unset.
    return position < kTriggerEntries ? 1 << (position + 1) : 0;
}

int PositionOfMode(int mode)
{
    for (int position = 0; position < kTriggerEntries; ++position)
        if (ModeOfPosition(position) == mode)
            return position;
    return -1;
}

std::optional<QString> FileTitle(const QString& chosenPath)
{
    // Without a separator both searches give -1, so the cut starts at 0 and keeps the whole text.
    const qsizetype separator =
        std::max(chosenPath.lastIndexOf(u'\\'), chosenPath.lastIndexOf(u'/'));
    const QString title = chosenPath.mid(separator + 1);
    if (title.isEmpty() || WithoutControlsOr(title, {}) != title)
        return std::nullopt;
    return title;
}

QString RemoveFileExtension(const QString& name)
{
    // The first dot counts, so "a.b.plx" becomes "a".
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

std::vector<Pair> WithoutBadEntries(const std::vector<Pair>& pairs)
{
    std::vector<Pair> kept;
    std::copy_if(pairs.begin(), pairs.end(), std::back_inserter(kept),
                 [](const Pair& pair)
                 { return !pair.first.isEmpty() && !pair.second.isEmpty() && pair.mode != 0; });
    return kept;
}

Lists ListsToSend(const std::vector<Pair>& pairs)
{
    Lists lists;
    for (const Pair& pair : pairs)
    {
        lists.first.append(RemoveFileExtension(pair.first));
        lists.second.append(RemoveFileExtension(pair.second));
        lists.modes.push_back(pair.mode);
        lists.counts.push_back(pair.mode == kBlockSkipFailure ? pair.blockSkipCount : 0);
    }
    return lists;
}

} // namespace gui::DualFilePairs
