#pragma once
// The results' questions to the board object, answered by the interface
// object at place 1 of the engine's control object while it exists.

#include "engine/results/links/BoardObjectLink.h"

class BoardObjectForResults : public BoardObjectLink
{
public:
    std::string PanelResults() override;
    std::string BoardName() override;
};
