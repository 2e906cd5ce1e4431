#include "engine/image/legacy/screen/FrameStoreBridge.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/links/AcquisitionLink.h"

int ip_frame_store_missing(int)
{
    return acquisition_link().FrameStorePresent() ? 0 : -1;
}

int ip_reset_graphics()
{
    const AcquisitionLink& link = acquisition_link();
    if (!link.FrameStorePresent())
        return -1;
    if (link.OverlayClearWanted())
        clear_screen();
    clear_graphics_list();
    return 0;
}

int ip_select_image_buffer(int n)
{
    const AcquisitionLink& link = acquisition_link();
    if (!link.FrameStorePresent())
        return -1;
    vram = link.ImageBuffer(n % 2 != 0 ? 1 : 0);
    return 0;
}

int ip_frame_store_handles_lighting()
{
    const std::optional<bool> handled = acquisition_link().FrameStoreHandlesLighting();
    return handled ? (*handled ? 1 : 0) : -1;
}

int ip_snap_update(int n)
{
    return acquisition_link().SnapAndShow(n).value_or(-1);
}
