#pragma once
// The image-acquisition side of the frame's device factory: the frame stores
// the start-up makes ("singlefile" and the "euresys" frame grabber), their
// start and release, and the older code's image planes over their buffers.

#include "engine/frame/links/DeviceFactories.h"

class FrameStoreForFrame final : public FrameStoreFactory
{
public:
    DevicePtr<CBaseFS> MakeSingleFile(const std::string& imageFile, int width, int height) override;
    DevicePtr<CBaseFS> MakeGrabber(int width, int height, int integrationTime) override;
    int Initialise(CBaseFS& frameStore, int allocate) override;
    int Release(CBaseFS& frameStore) override;
    int ResetCamera(CBaseFS& frameStore) override;
    void ImageSize(CBaseFS& frameStore, int& width, int& height) override;
    unsigned char* DisplayBuffer(CBaseFS& frameStore) override;
    // vram buffer 0, vram2 buffer 2, vram3 buffer 3, gram the display
    // buffer; then the two spare planes of the frame's size.
    bool PublishImagePlanes(CBaseFS& frameStore) override;
    void WithdrawImagePlanes() override;
    void AttachCameraControl(CBaseFS& frameStore, int delayMs) override;
};
