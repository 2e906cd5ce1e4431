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

    // IDatabase: the share of the board's locations without a type.
    int PercentageUntrained() const;
    // IAlgorithm: the key letters of the folder the engine proposes for a
    // location (empty: none); at most five types of a folder whose size best
    // matches a box drawn on the display, best first.
    QString MostLikelyPrimaryAlgorithm(const QString& location) const;
    QStringList AlgorithmHelper(const QString& keyLetters, int x1, int y1, int x2, int y2) const;
    // IDatabase: the location, part number or shape through which a
    // location got its type, and that relation (a Designator).
    struct Assignment
    {
        QString name;
        int relation = 0;
    };
    Assignment HowWasLocationAssigned(const QString& location) const;
};

} // namespace gui
