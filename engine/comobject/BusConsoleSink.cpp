/*
 * Passes each message line to the send function, if one is set.
 */
#include "engine/comobject/BusConsoleSink.h"

void BusConsoleSink::AppendLine(const std::string& text, bool /*removeFirst*/, int /*selectedLine*/)
{
    if (send_)
        send_(text);
}
