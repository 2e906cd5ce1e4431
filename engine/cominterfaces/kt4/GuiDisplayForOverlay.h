#pragma once
// The result overlay's clear of the picture the GUI shows: the engine's
// display is cleared and redrawn, as the GUI's own display clear does.

#include "engine/inspection/links/ResultOverlayLinks.h"

class GuiDisplayForOverlay final : public GuiDisplayLink
{
public:
    // False without the engine's display.
    bool Clear() override;
};
