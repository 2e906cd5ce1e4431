#pragma once
// The image side of the frame's device factory: the "direct" and "colour"
// displays the start-up makes, and their hand-over to the older code's
// display API.

#include "engine/frame/links/DeviceFactories.h"

class DisplayForFrame final : public DisplayFactory
{
public:
    DevicePtr<CBaseDisplay> MakeDirect(int frameWidth, int frameHeight, int viewWidth,
                                       int viewHeight, std::int32_t window,
                                       unsigned char* displayBuffer) override;
    // The colour display owns its colour buffer; its planes are vram, vram2
    // and vram3, and gram becomes vram4. Nothing when the buffer cannot be had.
    DevicePtr<CBaseDisplay> MakeColour(int frameWidth, int frameHeight, int viewWidth,
                                       int viewHeight, std::int32_t window,
                                       int colourMode) override;
    int Initialise(CBaseDisplay& display) override;
    int Close(CBaseDisplay& display) override;
    // set_frame_display and display_attach: the display becomes
    // theCurrentDisplay (null takes it back).
    void AttachToOlderCode(CBaseDisplay* display) override;
};
