/*
 * Keeps the CAD overlay's offset under one lock, so that dx and dy change and are read as a pair;
 * callers get a copy.
 */
#include "engine/cominterfaces/view/ViewState.h"

namespace kyv::cominterfaces
{

ViewState::CadOverlayOffset ViewState::ShiftCadOverlay(int dx, int dy)
{
    std::lock_guard lock(overlayLock_);
    overlay_.dx += dx;
    overlay_.dy += dy;
    return overlay_;
}

ViewState::CadOverlayOffset ViewState::CadOverlay() const
{
    std::lock_guard lock(overlayLock_);
    return overlay_;
}

void ViewState::ResetCadOverlay()
{
    std::lock_guard lock(overlayLock_);
    overlay_ = {};
}

} // namespace kyv::cominterfaces
