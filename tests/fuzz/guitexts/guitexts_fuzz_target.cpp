// Feeds one input to the readers of the engine's texts: its lines as the
// database list's rows and, split at the first tab, as the profile's tag
// and value lists; each line also as a value of the automatic backup's
// schedule. Nothing may crash or hang; every listed key must be one
// library file of data/ or cad/, the pairs stay within their bound, and a
// schedule value read is a valid date or time of day.

#include "gui/preferences/proxml/ProfileTexts.h"
#include "gui/results/backup/BackupSchedule.h"
#include "gui/results/database/DatabaseNames.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace gui;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const DatabaseNames::ListRow& row : DatabaseNames::ListRows(lines))
    {
        const QString name = row.key.section(QLatin1Char('/'), 1);
        if (!(row.key.startsWith(QLatin1String("data/")) ||
              row.key.startsWith(QLatin1String("cad/"))) ||
            !DatabaseNames::IsPlainName(name) || DatabaseNames::KeyOf(row.text) != row.key)
            std::abort();
    }
    QStringList tags;
    QStringList values;
    for (const QString& line : lines)
    {
        tags.append(line.section(QLatin1Char('\t'), 0, 0));
        values.append(line.section(QLatin1Char('\t'), 1));
        (void)ProfileTexts::LeadingWholeNumber(line);
        (void)DatabaseNames::NormalisedName(line);
        (void)DatabaseNames::BackupName(line, QDateTime(QDate(2024, 3, 5), QTime(14, 5, 1)), true);
        const std::optional<QDate> date = BackupSchedule::ReadDate(line);
        const std::optional<QTime> time = BackupSchedule::ReadTime(line);
        if ((date && !date->isValid()) || (time && !time->isValid()))
            std::abort();
        if (const auto interval = BackupSchedule::ReadInterval(line); interval && date)
            (void)BackupSchedule::NextDueDate(*date, *interval);
    }
    if (static_cast<qsizetype>(ProfileTexts::Pairs(tags, values.mid(1)).size()) >
        ProfileTexts::kMostPairs)
        std::abort();
    return 0;
}
