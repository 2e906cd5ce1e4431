#pragma once
// What the block-skip check needs of image acquisition: one image grabbed
// into the display image (the older code's vram) once the table has stopped.
// Until acquisition installs its link there is no camera: the answer is
// empty and nothing is measured. A status is the frame store's own.

#include "engine/frame/links/LinkSlot.h"

#include <optional>

struct DisplayGrabLink
{
    virtual ~DisplayGrabLink() = default;
    virtual std::optional<int> GrabIntoDisplay() { return std::nullopt; }
};

DisplayGrabLink& display_grab_link();
LinkInstallation<DisplayGrabLink> install_display_grab_link(DisplayGrabLink& link);
