/*
 * Passes the frame's requests on to a frame store, turns non-zero results into a device status,
 * and points the older code's global image planes at the store's buffers. Those pointers are
 * borrowed: the single-file store allocates its buffers in Initialise and frees them in Release,
 * so the planes are usable only between the two.
 */
#include "engine/acquisition/framestore/FrameStoreForFrame.h"

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/framestore/CameraControl.h"
#include "engine/image/display/ImagePlanes.h"

#include <memory>

namespace kyv::acquisition
{

kyv::devices::DeviceStatus FrameStoreForFrame::Initialise(CBaseFS& frameStore, int allocate)
{
    return kyv::devices::DeviceStatus::Of(frameStore.Initialise(allocate) != 0);
}

kyv::devices::DeviceStatus FrameStoreForFrame::Release(CBaseFS& frameStore)
{
    return kyv::devices::DeviceStatus::Of(frameStore.Release() != 0);
}

int FrameStoreForFrame::ResetCamera(CBaseFS& frameStore)
{
    return frameStore.ResetCamera();
}

void FrameStoreForFrame::ImageSize(CBaseFS& frameStore, int& width, int& height)
{
    width = frameStore.GetWidth();
    height = frameStore.GetHeight();
}

unsigned char* FrameStoreForFrame::DisplayBuffer(CBaseFS& frameStore)
{
    return frameStore.GetBuffer(CBaseFS::kDisplayBuffer);
}

bool FrameStoreForFrame::PublishImagePlanes(CBaseFS& frameStore)
{
    // Done first because it is the step that can fail; on failure this method leaves the four
    // plane pointers unassigned.
    if (!allocate_spare_planes(frameStore.GetWidth(), frameStore.GetHeight()))
        return false;
    vram = frameStore.GetBuffer(0);
    vram2 = frameStore.GetBuffer(2);
    vram3 = frameStore.GetBuffer(3);
    gram = frameStore.GetBuffer(CBaseFS::kDisplayBuffer);
    return true;
}

void FrameStoreForFrame::WithdrawImagePlanes()
{
    release_image_planes();
}

void FrameStoreForFrame::AttachCameraControl(CBaseFS& frameStore, int delayMs)
{
    // The unique_ptr hands ownership of the control to the frame store.
    frameStore.SetCameraControl(std::make_unique<CameraControl>(delayMs));
}

} // namespace kyv::acquisition
