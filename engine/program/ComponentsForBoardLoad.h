#pragma once
// The component classifiers' part of a board load: the board's pad table.

#include "engine/board/links/ClassifiersLink.h"

class ComponentsForBoardLoad final : public ClassifiersLink
{
public:
    std::optional<int> LoadPadTable() override;
};
