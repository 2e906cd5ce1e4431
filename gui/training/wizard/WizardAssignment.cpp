/*
 * Assigns device types to untrained locations by trying candidates and keeping the best score.
 * Start must run first, then TrainNext once per row, and Commit at the end writes the assignments
 * to the database.
 */
#include "gui/training/wizard/WizardAssignment.h"

#include "gui/deviceeditor/client/DeviceTypesClient.h"
#include "gui/deviceeditor/recent/RecentTypes.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/training/client/TrainingClient.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

const std::vector<WizardAssignment::Row>& WizardAssignment::Start()
{
    // Rebuilding the rows invalidates references handed out earlier by Start or TrainNext.
    rows_.clear();
    next_ = 0;
    everyType_.clear();
    everyTypeRead_ = false;
    for (const QString& location : EngineerClient().Locations(kyvUnTrained))
        if (!location.isEmpty())
            rows_.push_back({location, QString(), 0});
    return rows_;
}

QStringList WizardAssignment::Candidates(const QString& location)
{
    const EngineerClient engine;
    const QString folder = TrainingClient().MostLikelyPrimaryAlgorithm(location);
    if (!folder.isEmpty())
        return engine.DeviceTypesOfAlgorithm(folder);
    // Without a suggested algorithm the types of the primary algorithms are gathered, once per
    // run, free of empty names and of duplicates differing in case.
    if (!everyTypeRead_)
    {
        for (const EngineerClient::Algorithm& each : engine.PrimaryAlgorithms())
            for (const QString& type : engine.DeviceTypesOfAlgorithm(each.keyLetters))
                if (!type.isEmpty() &&
                    type.compare(QLatin1String(kNoDeviceType), Qt::CaseInsensitive) != 0 &&
                    !everyType_.contains(type, Qt::CaseInsensitive))
                    everyType_ << type;
        everyTypeRead_ = true;
    }
    return everyType_;
}

const WizardAssignment::Row& WizardAssignment::TrainNext()
{
    // Calling this more often than there are rows makes at() throw.
    Row& row = rows_.at(next_++);
    StartupClient().SetCurrentComponent(row.location, kyvLocation);
    const DeviceTypesClient engine;
    for (const QString& type : Candidates(row.location))
    {
        if (type.isEmpty())
            continue;
        engine.TestAssignment(type);
        const int presence = engine.PresenceOfLastTrial();
        // A tie keeps the earlier type, and 0 never wins: scores 0, 40, 40 pick the second
        // candidate.
        if (presence > row.score)
        {
            row.score = presence;
            row.deviceType = type;
        }
    }
    if (!row.deviceType.isEmpty())
        engine.Assign(row.deviceType, row.location, kyvLocation);
    return row;
}

void WizardAssignment::Commit() const
{
    // One assigned row is enough to commit, and the return makes it happen once.
    for (const Row& row : rows_)
        if (!row.deviceType.isEmpty())
            return DeviceTypesClient().CommitChangesToDatabase();
}

QString AssignmentListText(const QString& heading, const WizardAssignment::Row& row)
{
    // The heading's columns start after a run of blanks.
    std::vector<int> starts;
    // A column starts after at least two blanks, so single blanks may occur inside a heading:
    // "Location  Type  Score" gives starts 10 and 16.
    for (int i = 1; i < heading.size(); ++i)
        if (heading.at(i) != u' ' && heading.at(i - 1) == u' ' && i >= 2 &&
            heading.at(i - 2) == u' ')
            starts.push_back(i);
    const QString score = row.deviceType.isEmpty() ? QString() : QString::number(row.score);
    if (starts.size() < 2)
        return row.location + u' ' + row.deviceType + u' ' + score;
    QString text = row.location.leftJustified(starts[0] - 1) + u' ';
    // The padding counts from the actual length, so an overlong location takes room from the type
    // column. With starts 10 and 16, a 12-letter location leaves a width of 2.
    text += row.deviceType.leftJustified(starts[1] - static_cast<int>(text.size()) - 1) + u' ';
    return text + score;
}

} // namespace gui
