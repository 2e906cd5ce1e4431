#include "engine/acquisition/framestore/GlobalFrameStoreLink.h"

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/frame/startup/GlobalInfo.h"

bool GlobalFrameStoreLink::FrameStorePresent() const
{
    return TheFrameStore() != nullptr;
}

bool GlobalFrameStoreLink::OverlayClearWanted() const
{
    CBaseFS* frameStore = TheFrameStore();
    return frameStore && frameStore->OverlayClearNeeded() != 0;
}

unsigned char* GlobalFrameStoreLink::ImageBuffer(int index) const
{
    CBaseFS* frameStore = TheFrameStore();
    return frameStore ? frameStore->GetBuffer(index) : nullptr;
}

std::optional<bool> GlobalFrameStoreLink::FrameStoreHandlesLighting() const
{
    CBaseFS* frameStore = TheFrameStore();
    if (!frameStore)
        return std::nullopt;
    return frameStore->HandlesLighting() != 0;
}

std::optional<int> GlobalFrameStoreLink::SnapAndShow(int count)
{
    CBaseFS* frameStore = TheFrameStore();
    if (!frameStore)
        return std::nullopt;
    const int snapped = frameStore->MultiSnap(count);
    if (frameStore->GetDisplayBits() != 24)
        frameStore->UpdateDisplayBuffer();
    return snapped ? 0 : -1;
}
