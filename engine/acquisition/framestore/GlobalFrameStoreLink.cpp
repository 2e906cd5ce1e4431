/*
 * Answers the display code's questions and requests from whichever frame store is current. The
 * store is looked up afresh in each call and never cached, so it may come and go between calls.
 * Where the result is optional, an empty one means there is no store. SnapAndShow and Operate also
 * take a claim on the store and report failure when they do not get it, while the queries and
 * LoadImage go straight to it.
 */
#include "engine/acquisition/framestore/GlobalFrameStoreLink.h"

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/BaseDisplay.h"

namespace kyv::acquisition
{

namespace
{

// The display's pseudo-colour mode: the three colour planes shown as one.
constexpr int kPseudoColourMode = 3;

} // namespace

bool GlobalFrameStoreLink::FrameStorePresent() const
{
    return TheFrameStore() != nullptr;
}

bool GlobalFrameStoreLink::OverlayClearWanted() const
{
    CBaseFS* frameStore = TheFrameStore();
    // Without a frame store no clearing is asked for.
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
    // Keeps "does not handle lighting" (false) apart from "no frame store" (empty).
    return frameStore->HandlesLighting() != 0;
}

std::optional<int> GlobalFrameStoreLink::SnapAndShow(int count)
{
    CBaseFS* frameStore = TheFrameStore();
    if (!frameStore)
        return std::nullopt;
    // Held until the method returns, so other claimants stay out between the snap and the display
    // update.
    const CBaseFS::UseClaim claim = frameStore->TryClaim("Snap");
    if (!claim.owns_lock())
        return -1;
    const int snapped = frameStore->MultiSnap(count);
    // Runs whether or not the snap succeeded; a 24-bit store is not refreshed from here.
    if (frameStore->GetDisplayBits() != 24)
        frameStore->UpdateDisplayBuffer();
    // The convention turns round here: MultiSnap's non-zero success becomes 0 and its zero becomes
    // -1. Operate passes the store's result on unchanged, so the two results must not be tested
    // alike.
    return snapped ? 0 : -1;
}

std::optional<int> GlobalFrameStoreLink::Operate(FrameStoreOperation operation, int value)
{
    CBaseFS* fs = TheFrameStore();
    if (!fs)
        return std::nullopt;
    // The claim lasts for this one call, so a StartSnap and the WaitSnap that follows it are
    // claimed separately.
    const CBaseFS::UseClaim claim = fs->TryClaim("Camera operation");
    if (!claim.owns_lock())
        return 0;
    // The value is ignored by Snap, StartSnap, ResetCamera and UpdateDisplay. An operation outside
    // the list drops out of the switch to the empty result.
    switch (operation)
    {
    case FrameStoreOperation::Snap:
        return fs->Snap();
    case FrameStoreOperation::MultiSnap:
        return fs->MultiSnap(value);
    case FrameStoreOperation::StartSnap:
        return fs->StartSnap();
    case FrameStoreOperation::WaitSnap:
        return fs->WaitSnap(value);
    case FrameStoreOperation::ResetCamera:
        return fs->ResetCamera();
    case FrameStoreOperation::SetCameraMode:
        return fs->SetCameraMode(value);
    case FrameStoreOperation::SetContrast:
        return fs->SetContrast(value);
    case FrameStoreOperation::SetBrightness:
        return fs->SetBrightness(value);
    case FrameStoreOperation::SetGain:
        return fs->SetGain(value);
    case FrameStoreOperation::SelectCamera:
        return fs->SelectCamera(value);
    case FrameStoreOperation::SelectAcquireBuffer:
        return fs->SelectAcquireBuffer(value);
    case FrameStoreOperation::UpdateDisplay:
        return fs->UpdateDisplayBuffer();
    }
    return std::nullopt;
}

std::optional<int> GlobalFrameStoreLink::LoadImage(const unsigned char* pixels)
{
    CBaseFS* fs = TheFrameStore();
    if (!fs)
        return std::nullopt;
    return fs->LoadImage(pixels);
}

// The display object decides: every frame store keeps an 8-bit display
// buffer of its own, so its bits would never make a colour machine.
bool GlobalFrameStoreLink::ColourDisplay() const
{
    const CGlobalInfo* info = TheGlobalInfo();
    const CBaseDisplay* display = info != nullptr ? info->GetDisplay() : nullptr;
    // A missing information object or display counts as not colour.
    return display != nullptr && display->ColourMode() == kPseudoColourMode;
}

std::optional<int> GlobalFrameStoreLink::CurrentAcquireBuffer() const
{
    CBaseFS* fs = TheFrameStore();
    if (!fs)
        return std::nullopt;
    return fs->GetCurrentBuffer();
}

} // namespace kyv::acquisition
