#pragma once
// The file-based CIM link as the board code polls it at start-up: the board
// program the CIM serial process left waiting, or none (the stored default
// board is then kept).

#include "engine/board/links/CimLink.h"

class CimForBoard final : public CimLink
{
public:
    std::optional<std::string> ExchangeBoardName() override;
};
