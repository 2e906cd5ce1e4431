#pragma once
// The profile dialog's engine client: the engine calls it makes that the
// start-up's and the engineering window's clients do not already make. Each
// raises the run-time error of a failing call.

#include "gui/runtime/engine/EngineClient.h"

#include <QStringList>

namespace gui
{

class ProfileClient final : public EngineClient
{
public:
    ProfileClient() = default;

    // The tags and values to store in the board's profile file; the engine
    // skips entries with an empty tag.
    void SetProXMLValues(const QStringList& tags, const QStringList& values) const;
    // The bridging configuration's tags and values, aligned by position.
    struct TagValues
    {
        QStringList tags;
        QStringList values;
    };
    TagValues AutoBridgeXMLValues() const;
    // Replaces the bridging configuration's values of the tags given.
    void SetAutoBridgeXMLValues(const QStringList& tags, const QStringList& values) const;
    // 1 part-number algorithm, 2 package and part-number algorithm.
    void SetAutoAssignOfDeposits(int option) const;
};

} // namespace gui
