#pragma once
// The display code's view of the engine's frame store: the one the global
// information object holds, while there is one.

#include "engine/image/links/AcquisitionLink.h"

namespace kyv::acquisition
{

class GlobalFrameStoreLink final : public AcquisitionLink
{
public:
    bool FrameStorePresent() const override;
    bool OverlayClearWanted() const override;
    unsigned char* ImageBuffer(int index) const override;
    std::optional<bool> FrameStoreHandlesLighting() const override;
    std::optional<int> SnapAndShow(int count) override;
    std::optional<int> Operate(FrameStoreOperation operation, int value) override;
    std::optional<int> LoadImage(const unsigned char* pixels) override;
    std::optional<int> CurrentAcquireBuffer() const override;
    bool ColourDisplay() const override;
};

} // namespace kyv::acquisition
