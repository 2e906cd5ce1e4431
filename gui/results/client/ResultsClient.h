#pragma once
// The results window's engine client. Raises the run-time error of a
// failing call.

#include "gui/runtime/engine/EngineClient.h"

#include <QString>

namespace gui
{

class ResultsClient final : public EngineClient
{
public:
    // IBoard: the board inspected last (empty when none was).
    QString LastBoardInspectedName() const;
};

} // namespace gui
