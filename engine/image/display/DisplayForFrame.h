#pragma once
// The image side of the frame's device factory: the displays the start-up
// makes by type (DisplayTypes.cpp: "direct" and "colour"), and their
// hand-over to the older code's display API.

#include "engine/frame/links/DeviceFactories.h"

namespace kyv::display
{

class DisplayForFrame final : public DisplayFactory
{
public:
    // The table of DisplayTypes.cpp.
    std::span<const kyv::devices::DisplayType> Types() const override;
    kyv::devices::DeviceStatus Initialise(CBaseDisplay& display) override;
    kyv::devices::DeviceStatus Release(CBaseDisplay& display) override;
    // set_frame_display and display_attach: the display becomes
    // theCurrentDisplay (null takes it back).
    void AttachToOlderCode(CBaseDisplay* display) override;
};

} // namespace kyv::display
