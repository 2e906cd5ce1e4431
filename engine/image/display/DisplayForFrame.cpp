/*
 * Forwards start, stop and hand-over requests to a display, turning its integer results into a
 * DeviceStatus.
 */
#include "engine/image/display/DisplayForFrame.h"

#include "engine/image/display/BaseDisplay.h"
#include "engine/image/display/DisplayApi.h"

namespace kyv::display
{

kyv::devices::DeviceStatus DisplayForFrame::Initialise(CBaseDisplay& display)
{
    return kyv::devices::DeviceStatus::Of(display.Initialise() != 0);
}

kyv::devices::DeviceStatus DisplayForFrame::Release(CBaseDisplay& display)
{
    return kyv::devices::DeviceStatus::Of(display.Close() != 0);
}

void DisplayForFrame::AttachToOlderCode(CBaseDisplay* display)
{
    // Published first, because display_attach takes the display from there.
    set_frame_display(display);
    display_attach(0, 0, 0, 0);
}

} // namespace kyv::display
