#pragma once
// The conveyor's width as the PLC reports it: two words of four decimal
// digits in tenths of a millimetre, the current width and the left-sensor
// width. A word's value is its leading number (0 when it has none).

#include <QString>

#include <optional>

namespace gui
{

struct ConveyorWidthReading
{
    double current = 0;    // millimetres
    double leftSensor = 0; // millimetres
};

// Nothing for an empty reply.
std::optional<ConveyorWidthReading> ParseConveyorWidth(const QString& reply);
// Asks the PLC through the engine.
std::optional<ConveyorWidthReading> QueryConveyorWidth();

} // namespace gui
