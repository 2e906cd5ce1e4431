#pragma once
// The frame stores' lighting: the older code's current light mode, the ring
// lights by mask (through the OPTO22 code) and the application lighting of
// a colour snap, and the colour snap shown on the colour display. Here, where
// the acquisition, the lighting and the display meet, so that none of their
// libraries includes another.

#include "engine/acquisition/links/FrameStoreLink.h"

class LightingForFrameStore final : public FrameStoreLink
{
public:
    int CurrentLightModeMask() override;
    void SetRingLights(int mask) override;
    void SetApplicationLighting(int subMode) override;
    void ShowColourImage(unsigned char* first, unsigned char* second, unsigned char* third,
                         int width, int height) override;
};
