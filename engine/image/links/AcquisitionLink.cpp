/*
 * Gives the display code its way to the frame store and the viewport, along with the small
 * functions the older code calls with plain integers. Two pointers start at default objects and
 * return to them when null is installed, so the accessors can hand out a reference without a
 * check. Each function fetches the link anew and so follows whichever one is installed at that
 * moment.
 */
#include "engine/image/links/AcquisitionLink.h"

#include "engine/image/legacy/screen/GraphicsList.h"
#include "engine/image/legacy/screen/ImagePlanes.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"

namespace
{
AcquisitionLink theNoAcquisition;
AcquisitionLink* theAcquisitionLink = &theNoAcquisition;
InspectionViewLink theNoInspectionView;
InspectionViewLink* theInspectionViewLink = &theNoInspectionView;
} // namespace

AcquisitionLink& acquisition_link()
{
    return *theAcquisitionLink;
}

void install_acquisition_link(AcquisitionLink* link)
{
    theAcquisitionLink = link ? link : &theNoAcquisition;
}

InspectionViewLink& inspection_view_link()
{
    return *theInspectionViewLink;
}

void install_inspection_view_link(InspectionViewLink* link)
{
    theInspectionViewLink = link ? link : &theNoInspectionView;
}

int ip_frame_store_missing(int)
{
    return acquisition_link().FrameStorePresent() ? 0 : -1;
}

int ip_reset_graphics()
{
    const AcquisitionLink& link = acquisition_link();
    // Tested before any drawing, so without a frame store neither the overlay nor the graphics
    // list is touched.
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
    // Parity picks the buffer: 0 and 2 give buffer 0, 1 and 3 give buffer 1. Testing for non-zero
    // also covers negative odd numbers, as -1 % 2 is -1.
    vram = link.ImageBuffer(n % 2 != 0 ? 1 : 0);
    return 0;
}

int ip_frame_store_handles_lighting()
{
    return acquisition_link().FrameStoreHandlesLighting();
}

int ip_snap_update(int n)
{
    return acquisition_link().SnapAndShow(n);
}
