#pragma once
// The image-acquisition side of the frame's device factory: the frame stores
// the start-up makes by type (FrameStoreTypes.cpp: "singlefile" and the
// "euresys" frame grabber), their start and release, and the older code's
// image planes over their buffers.

#include "engine/frame/links/DeviceFactories.h"

namespace kyv::acquisition
{

class FrameStoreForFrame final : public FrameStoreFactory
{
public:
    // The table of FrameStoreTypes.cpp.
    std::span<const kyv::devices::FrameStoreType> Types() const override;
    kyv::devices::DeviceStatus Initialise(CBaseFS& frameStore, int allocate) override;
    kyv::devices::DeviceStatus Release(CBaseFS& frameStore) override;
    int ResetCamera(CBaseFS& frameStore) override;
    void ImageSize(CBaseFS& frameStore, int& width, int& height) override;
    unsigned char* DisplayBuffer(CBaseFS& frameStore) override;
    // vram buffer 0, vram2 buffer 2, vram3 buffer 3, gram the display
    // buffer; then the two spare planes of the frame's size.
    bool PublishImagePlanes(CBaseFS& frameStore) override;
    void WithdrawImagePlanes() override;
    void AttachCameraControl(CBaseFS& frameStore, int delayMs) override;
};

} // namespace kyv::acquisition
