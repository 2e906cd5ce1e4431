#include "engine/program/CalibrationWindowForFrameStore.h"

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/frame/startup/GlobalInfo.h"

namespace
{

CBaseFS* FrameStore()
{
    CGlobalInfo* info = theGlobalInfo.load();
    return info != nullptr ? info->GetFrameStore() : nullptr;
}

} // namespace

std::optional<int> CalibrationWindowForFrameStore::ImageHeight()
{
    if (CBaseFS* store = FrameStore())
        return store->GetHeight();
    return std::nullopt;
}

void CalibrationWindowForFrameStore::SetWindow(int startRow, int height)
{
    if (CBaseFS* store = FrameStore())
        store->SetWOI(startRow, height);
}
