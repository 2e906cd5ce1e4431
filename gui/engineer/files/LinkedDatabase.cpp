/*
 * Both functions read mappedDatabaseFile afresh at each call, one for the name to show and one for
 * the path to load, so neither keeps a result that could go stale.
 */
#include "gui/engineer/files/LinkedDatabase.h"

#include "gui/runtime/globals/Globals.h"

#include "platform/paths/Paths.h"

#include <QStringList>

namespace gui
{

QString mappedDatabaseFile;

QString MappedDatabaseName()
{
    const qsizetype slash = mappedDatabaseFile.lastIndexOf(u'/');
    return slash < 0 ? QString() : mappedDatabaseFile.mid(slash + 1);
}

std::optional<QString> MappedDatabasePath()
{
    const QStringList parts = mappedDatabaseFile.split(u'/');
    // The split keeps empty parts, so a leading or doubled "/" reaches the name check below as an
    // empty part.
    if (parts.size() < 2)
        return std::nullopt;
    for (const QString& part : parts)
        if (!kyv::paths::IsSafeName(part.toStdString()))
            return std::nullopt;
    // No separator is added after installRoot: "data/dizovid.dat" gives installRoot directly
    // followed by "data\dizovid.dat".
    return installRoot + parts.join(u'\\');
}

} // namespace gui
