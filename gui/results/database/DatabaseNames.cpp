/*
 * Turns the engine's list rows into keyed entries and builds and checks library file names.
 * IsPlainName is the shared rule: ListRows applies it to what follows the folder, and it lets no
 * slash or backslash through. NormalisedName only completes a name, so its result still has to
 * pass IsPlainName.
 */
#include "gui/results/database/DatabaseNames.h"

#include "gui/runtime/trace/TraceLog.h"

#include <QSet>

namespace gui::DatabaseNames
{

namespace
{

void Skipped(const QString& row, const char* why)
{
    // The row is cut so that an over-long one cannot flood the trace.
    General::TraceLog("DatabaseNames::ListRows", 0, QStringLiteral("Row skipped (%): %"),
                      {QString::fromLatin1(why), row.left(kLongestRow)});
}

bool IsLibraryKey(const QString& key)
{
    // "data/a.dat" passes; "data/sub/a.dat" fails, as "/" is not allowed in a plain name.
    for (const QLatin1String folder : {QLatin1String("data/"), QLatin1String("cad/")})
        if (key.startsWith(folder))
            return IsPlainName(key.mid(folder.size()));
    return false;
}

} // namespace

std::vector<ListRow> ListRows(const QStringList& rows)
{
    std::vector<ListRow> list;
    QSet<QString> keys;
    const qsizetype count = std::min(rows.size(), kMostRows);
    if (rows.size() > kMostRows)
        General::TraceLog("DatabaseNames::ListRows", 0, QStringLiteral("% rows, only % read"),
                          {static_cast<long long>(rows.size()), static_cast<long long>(kMostRows)});
    for (qsizetype i = 0; i < count; ++i)
    {
        const QString& row = rows[i];
        if (row.size() > kLongestRow)
        {
            Skipped(row, "too long");
            continue;
        }
        const QStringList fields = row.split(QLatin1Char(' '));
        // Padding after a short key yields an empty second field. "data/my lib.dat" yields
        // "lib.dat" there, so its key would be cut short.
        if (fields.size() > 1 && !fields[1].isEmpty())
            continue;
        const QString& key = fields[0];
        if (!IsLibraryKey(key))
        {
            Skipped(row, "not a library of data/ or cad/");
            continue;
        }
        if (keys.contains(key))
        {
            Skipped(row, "listed before");
            continue;
        }
        keys.insert(key);
        list.push_back({key, row});
    }
    return list;
}

QString KeyOf(const QString& rowText)
{
    return rowText.section(QLatin1Char(' '), 0, 0);
}

bool IsPlainName(const QString& name)
{
    static const QLatin1String kExtension(".dat");
    // The size test refuses a bare ".dat", which has no base.
    if (!name.endsWith(kExtension) || name.size() == kExtension.size() ||
        name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name)
    {
        // isLetterOrNumber also accepts letters such as "é", hence the ASCII bound.
        const bool asciiLetterOrDigit = c.unicode() < 128 && c.isLetterOrNumber();
        if (!asciiLetterOrDigit && c != QLatin1Char('_') && c != QLatin1Char('-') &&
            c != QLatin1Char('.'))
            return false;
    }
    return true;
}

QString NormalisedName(const QString& typed)
{
    // "lib.v2" becomes "lib.dat", while "a.dat.bak" is returned as typed and then fails
    // IsPlainName.
    if (typed.contains(QLatin1String(".dat")))
        return typed;
    return typed.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".dat");
}

QString BackupName(const QString& fileName, const QDateTime& local, bool separated)
{
    // "lib.dat" on 5 March 2024 at 14:07:09 gives "lib_2024-03-05_14-07-09.dat" separated, else
    // "lib_2024-03-05_140709.dat".
    const QString base = fileName.section(QLatin1Char('.'), 0, 0);
    const QString time =
        local.time().toString(separated ? QStringLiteral("HH-mm-ss") : QStringLiteral("HHmmss"));
    return base + QLatin1Char('_') + local.date().toString(QStringLiteral("yyyy-MM-dd")) +
           QLatin1Char('_') + time + QStringLiteral(".dat");
}

} // namespace gui::DatabaseNames
