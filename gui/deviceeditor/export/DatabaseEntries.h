#pragma once
// The databases the export offers, from the entries of the engine's list
// (a file name padded with blanks, then two counts).

#include <QStringList>

namespace gui
{

// The name before the first blank of each entry, in list order; an entry is
// left out when a word follows its name after one blank (a name holding a
// blank), when its name is empty, or when that name is offered already. At
// most `most` names.
QStringList OfferedDatabases(const QStringList& entries, int most);

} // namespace gui
