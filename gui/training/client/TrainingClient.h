#pragma once
// The training tools' engine client: the engine calls they make that the
// start-up's and the engineering window's clients do not already make. Each
// raises the run-time error of a failing call (error 91 while there is no
// engine object).

#include "gui/runtime/engine/EngineClient.h"

#include <QString>
#include <QStringList>

namespace gui
{

class TrainingClient final : public EngineClient
{
public:
    TrainingClient() = default;

    // IDatabase: the names of one kind (designator 0 locations, 2 shapes,
    // 3 device types) that contain the target, letter case ignored, in the
    // engine's order. Elements that are no text are empty names.
    QStringList Find(const QString& target, int designator, int flags) const;
};

} // namespace gui
