#pragma once
// What the frame stores need of the lighting code and the display: the
// lights of the older code's current light mode, the application lighting
// of a colour snap, and the display of a colour image. Until those
// subsystems install their link no light is switched and no colour image is
// shown.

#include "engine/frame/links/LinkSlot.h"

struct FrameStoreLink
{
    virtual ~FrameStoreLink() = default;
    // The light bit mask of the older code's current light mode.
    virtual int CurrentLightModeMask() { return 0; }
    // Switches the lights by bit mask (0: all off).
    virtual void SetRingLights(int /*mask*/) {}
    // The lighting of sub-mode 0, 1 or 2 of the current application.
    virtual void SetApplicationLighting(int /*subMode*/) {}
    // Shows a colour image given as three planes of width x height bytes
    // (the display keeps them to draw from).
    virtual void ShowColourImage(unsigned char* /*first*/, unsigned char* /*second*/,
                                 unsigned char* /*third*/, int /*width*/, int /*height*/)
    {
    }
};

FrameStoreLink& frame_store_link();
LinkInstallation<FrameStoreLink> install_frame_store_link(FrameStoreLink& link);
