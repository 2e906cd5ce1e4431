#pragma once
// What the older image code asks of the engine: the lighting's answers, and
// the board scan's display speed (a fast board skips the image displays).

#include "engine/lighting/wiring/LightingForOlderCode.h"

class OlderImageForEngine final : public LightingForOlderImage
{
public:
    // The older image code runs on the board's scan thread, which owns the
    // speed it reads here.
    int FastFlag() override;
};
