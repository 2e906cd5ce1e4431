/*
 * Answers the training tools' questions about names, untrained share, proposed folders and
 * assignments. Find is passed on to the device-types client; the other methods call the database
 * or algorithm interface themselves and convert the engine's texts and lists to Qt types.
 */
#include "gui/training/client/TrainingClient.h"

#include "gui/deviceeditor/client/DeviceTypesClient.h"
#include "gui/runtime/engine/EngineLists.h"
#include "gui/runtime/engine/EngineText.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

// Uses a temporary client for the one call, so both classes search in the same way.
QStringList TrainingClient::Find(const QString& target, int designator, int flags) const
{
    return DeviceTypesClient().Find(target, designator, flags);
}

int TrainingClient::PercentageUntrained() const
{
    int percentage = 0;
    Check(Need(&EngineInterfaces::database).GetPercentageUntrained(&percentage));
    return percentage;
}

QString TrainingClient::MostLikelyPrimaryAlgorithm(const QString& location) const
{
    kyv::com::Bstr keyLetters;
    Check(Need(&EngineInterfaces::algorithm)
              .GetMostLikelyPrimaryAlgorithm(ToEngineText(location), &keyLetters));
    return FromEngineText(keyLetters);
}

QStringList TrainingClient::AlgorithmHelper(const QString& keyLetters, int x1, int y1, int x2,
                                            int y2) const
{
    kyv::com::Variant names;
    Check(Need(&EngineInterfaces::algorithm)
              .AlgorithmHelper(ToEngineText(keyLetters), x1, y1, x2, y2, &names));
    // The names keep the engine's order, which callers need in order to try the best match first.
    return Texts(names);
}

TrainingClient::Assignment TrainingClient::HowWasLocationAssigned(const QString& location) const
{
    kyv::com::Bstr assignment;
    ::Designator relation = kyvNothing;
    Check(Need(&EngineInterfaces::database)
              .HowWasLocationAssigned(ToEngineText(location), &assignment, &relation));
    // The name and its relation come from one engine call, so they describe the same assignment.
    return {FromEngineText(assignment), static_cast<int>(relation)};
}

} // namespace gui
