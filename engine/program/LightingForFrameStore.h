#pragma once
// The frame stores' lighting: the older code's current light mode, the ring
// lights by mask (through the OPTO22 code) and the application lighting of
// a colour snap. Here, where the acquisition and the lighting meet, so that
// neither library includes the other.

#include "engine/acquisition/links/FrameStoreLink.h"

class LightingForFrameStore final : public FrameStoreLink
{
public:
    int CurrentLightModeMask() override;
    void SetRingLights(int mask) override;
    void SetApplicationLighting(int subMode) override;
};
