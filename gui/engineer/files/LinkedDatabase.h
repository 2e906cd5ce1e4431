#pragma once
// The component database the engine maps to the board program whose linked
// files are listed: its answer as given (relative to installRoot, "/"
// between folders, "data/dizovid.dat"), the entry's name in the list (the
// answer's last part) and the one path the entry is loaded from. The answer
// comes from outside: a path with a part that is not a plain name is none.

#include <QString>

#include <optional>

namespace gui
{

extern QString mappedDatabaseFile;

// The last part of the answer; empty when it has no "/".
QString MappedDatabaseName();
// installRoot + the answer, with Windows separators; nothing when the
// answer has no "/" or a part that is not a plain file name.
std::optional<QString> MappedDatabasePath();

} // namespace gui
