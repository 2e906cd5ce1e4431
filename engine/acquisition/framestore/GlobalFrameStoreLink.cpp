#include "engine/acquisition/framestore/GlobalFrameStoreLink.h"

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/frame/startup/GlobalInfo.h"

namespace
{

CBaseFS* EngineFrameStore()
{
    CGlobalInfo* info = TheGlobalInfo();
    return info ? info->GetFrameStore() : nullptr;
}

} // namespace

bool GlobalFrameStoreLink::FrameStorePresent() const
{
    return EngineFrameStore() != nullptr;
}

bool GlobalFrameStoreLink::OverlayClearWanted() const
{
    CBaseFS* frameStore = EngineFrameStore();
    return frameStore && frameStore->OverlayClearNeeded() != 0;
}

unsigned char* GlobalFrameStoreLink::ImageBuffer(int index) const
{
    CBaseFS* frameStore = EngineFrameStore();
    return frameStore ? frameStore->GetBuffer(index) : nullptr;
}

std::optional<bool> GlobalFrameStoreLink::FrameStoreHandlesLighting() const
{
    CBaseFS* frameStore = EngineFrameStore();
    if (!frameStore)
        return std::nullopt;
    return frameStore->HandlesLighting() != 0;
}

std::optional<int> GlobalFrameStoreLink::SnapAndShow(int count)
{
    CBaseFS* frameStore = EngineFrameStore();
    if (!frameStore)
        return std::nullopt;
    const int snapped = frameStore->MultiSnap(count);
    if (frameStore->GetDisplayBits() != 24)
        frameStore->UpdateDisplayBuffer();
    return snapped ? 0 : -1;
}
