#pragma once
// One camera image into the display buffer for the board code's block-skip
// check, from the engine's frame store; not available without one.

#include "engine/board/links/DisplayGrabLink.h"

namespace kyv::acquisition
{

class DisplayGrabForBoard final : public DisplayGrabLink
{
public:
    std::optional<int> GrabIntoDisplay() override;
};

} // namespace kyv::acquisition
