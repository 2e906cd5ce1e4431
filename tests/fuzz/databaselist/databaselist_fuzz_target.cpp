// Reads one input as the engine's list of databases (one entry a line) and
// takes the names the export offers. No name is empty, holds a blank or is
// offered twice, there are never more than the room, and every name is the
// start of an entry; nothing crashes or hangs.

#include "gui/deviceeditor/export/DatabaseEntries.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace
{
constexpr int kRoom = 40;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList entries =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
            .split(u'\n');
    const QStringList names = gui::OfferedDatabases(entries, kRoom);
    if (names.size() > kRoom)
        std::abort();
    QSet<QString> seen;
    for (const QString& name : names)
    {
        if (name.isEmpty() || name.contains(u' ') || seen.contains(name))
            std::abort();
        seen.insert(name);
        bool starts = false;
        for (const QString& entry : entries)
            starts = starts || entry.startsWith(name + u' ') || entry == name;
        if (!starts)
            std::abort();
    }
    return 0;
}
