#pragma once
// The board description's answers to the older start-up, with the count of
// the type offset table the configuration summary prints.

#include "engine/board/legacy/BoardStartupForFrame.h"

class BoardStartupForEngine final : public BoardStartupForFrame
{
public:
    std::optional<int> TypeOffsetCount() override;
};
