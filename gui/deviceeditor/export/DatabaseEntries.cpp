/*
 * Reduces the engine's database entries to distinct names.
 */
#include "gui/deviceeditor/export/DatabaseEntries.h"

namespace gui
{

QStringList OfferedDatabases(const QStringList& entries, int most)
{
    QStringList names;
    for (const QString& entry : entries)
    {
        if (names.size() >= most)
            break;
        const QStringList parts = entry.split(u' ');
        // "Main" followed by two blanks gives an empty second part and is kept; "My Base" gives
        // "Base" and is skipped.
        if (parts.size() > 1 && !parts[1].isEmpty())
            continue;
        if (!parts[0].isEmpty() && !names.contains(parts[0]))
            names.append(parts[0]);
    }
    return names;
}

} // namespace gui
