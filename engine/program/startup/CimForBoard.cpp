/*
 * Polls the CIM exchange and gives a board name only when the exchange returns exactly 1.
 */
#include "engine/program/startup/CimForBoard.h"

#include "engine/components/cim/CimExchange.h"

std::optional<std::string> CimForBoard::ExchangeBoardName()
{
    std::string name;
    unsigned fileErrors = 0, memErrors = 0, serialErrors = 0;
    if (cim_exchange_file(name, fileErrors, memErrors, serialErrors) != 1)
        return std::nullopt;
    return name;
}
