#pragma once
// The dual-file page's rules on its pairs that need no window: the trigger
// mode of each entry of the trigger-mode list, the names a chosen file
// gives, and the four aligned lists the engine is sent.

#include "gui/preferences/client/PreferencesClient.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace gui::DualFilePairs
{

using Pair = PreferencesClient::DualFilePair;

// The list's four entries: "Block Skip Failure", "Fid Failure", "Fixed
// Sequence", "Dual Lane".
inline constexpr int kTriggerEntries = 4;
inline constexpr int kBlockSkipFailure = 2;

// The mode of a list position, 2 to the power position + 1 (no selection,
// -1, is the sensor mode 1); 0 for a position beyond the list.
int ModeOfPosition(int position);
// The list position of a mode; -1 for a mode without an entry.
int PositionOfMode(int mode);

// The file title of a path the file dialog chose (the name after its last
// folder separator); none when the title is empty or holds a control
// character, which no board program name may.
std::optional<QString> FileTitle(const QString& chosenPath);

// The name cut before its first "."; a name without one stays whole.
QString RemoveFileExtension(const QString& name);

// The pairs worth sending, in their order: both names set and a mode.
std::vector<Pair> WithoutBadEntries(const std::vector<Pair>& pairs);

// What the engine is sent for the pairs: the names without extensions, the
// modes, and the counts (a pair's own in mode 2, else 0).
struct Lists
{
    QStringList first;
    QStringList second;
    std::vector<int> modes;
    std::vector<int> counts;
};
Lists ListsToSend(const std::vector<Pair>& pairs);

} // namespace gui::DualFilePairs
