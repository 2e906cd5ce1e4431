/*
 * Asks the PLC for the conveyor widths and turns its reply into millimetres, with an empty reply
 * giving no reading.
 */
#include "gui/setup/conveyor/ConveyorWidthReading.h"

#include "gui/dialogs/utilities/CPLCQuery.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/setup/client/SetupClient.h"

namespace gui
{

namespace
{

double Tenths(const QString& word)
{
    return Val(word) / 10.0;
}

} // namespace

std::optional<ConveyorWidthReading> ParseConveyorWidth(const QString& reply)
{
    if (reply.isEmpty())
        return std::nullopt;
    const QStringList words = CPLCQuery().ParsePLCString(reply, 1, 4);
    // value() gives an empty string for a missing word; "1234" becomes 123.4 mm.
    return ConveyorWidthReading{Tenths(words.value(0)), Tenths(words.value(1))};
}

std::optional<ConveyorWidthReading> QueryConveyorWidth()
{
    return ParseConveyorWidth(SetupClient().PLCQueryResponse(sQueryAWACurrentWidth));
}

} // namespace gui
