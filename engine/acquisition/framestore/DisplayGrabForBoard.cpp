/*
 * Snaps one image into the display buffer: no frame store gives nullopt, a store that cannot be
 * claimed gives 0, otherwise Snap's own result is passed on.
 */
#include "engine/acquisition/framestore/DisplayGrabForBoard.h"

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/frame/startup/GlobalInfo.h"

namespace kyv::acquisition
{

std::optional<int> DisplayGrabForBoard::GrabIntoDisplay()
{
    CGlobalInfo* info = TheGlobalInfo();
    CBaseFS* frameStore = info != nullptr ? info->GetFrameStore() : nullptr;
    if (frameStore == nullptr)
        return std::nullopt;
    const CBaseFS::UseClaim claim = frameStore->TryClaim("Board grab");
    if (!claim.owns_lock())
        return 0;
    // Selected under the claim, so no other claimant can change the buffer before the snap.
    frameStore->SelectAcquireBuffer(CBaseFS::kDisplayBuffer);
    return frameStore->Snap();
}

} // namespace kyv::acquisition
