#include "engine/acquisition/framestore/FrameStoreForFrame.h"

#include "engine/acquisition/framestore/CameraControl.h"
#include "engine/acquisition/framestore/SingleFileFS.h"
#include "engine/acquisition/grabber/EuresysFS.h"
#include "engine/image/display/ImagePlanes.h"

#include <memory>

namespace
{

constexpr int kDisplayOffset = 0;
constexpr int kDisplayBits = 8;

} // namespace

DevicePtr<CBaseFS> FrameStoreForFrame::MakeSingleFile(const std::string& imageFile, int width,
                                                      int height)
{
    return MakeDevicePtr<CBaseFS>(
        new CSingleFileFS(imageFile, width, height, kDisplayOffset, kDisplayBits),
        &DeleteDevice<CBaseFS>);
}

DevicePtr<CBaseFS> FrameStoreForFrame::MakeGrabber(int width, int height, int integrationTime)
{
    return MakeDevicePtr<CBaseFS>(new CEuresysFS(width, height, integrationTime),
                                  &DeleteDevice<CBaseFS>);
}

int FrameStoreForFrame::Initialise(CBaseFS& frameStore, int allocate)
{
    return frameStore.Initialise(allocate);
}

int FrameStoreForFrame::Release(CBaseFS& frameStore)
{
    return frameStore.Release();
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
    frameStore.SetCameraControl(std::make_unique<CameraControl>(delayMs));
}
