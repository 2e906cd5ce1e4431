#pragma once
// What the view, stage and display objects share of the board view: whether
// a view was moved to or shown through them since the engine began (with
// the fiducials inspected, the 2-D view information is there), and the CAD
// overlay's offset that the stage's steps shift during a CAD verification.
// The engine has one, in the interface objects' services record.

#include <atomic>
#include <mutex>

namespace kyv::cominterfaces
{

class ViewState
{
public:
    // The CAD overlay's offset (display pixels) while a CAD verification
    // runs: the stage's steps add to it and the layout boxes are drawn again.
    struct CadOverlayOffset
    {
        int dx = 0;
        int dy = 0;
    };

    void MarkViewSelected() { viewSelected_ = true; }
    bool ViewSelected() const { return viewSelected_.load(); }

    CadOverlayOffset ShiftCadOverlay(int dx, int dy);
    CadOverlayOffset CadOverlay() const;
    void ResetCadOverlay();

private:
    std::atomic<bool> viewSelected_{false};
    mutable std::mutex overlayLock_;
    CadOverlayOffset overlay_;
};

} // namespace kyv::cominterfaces
