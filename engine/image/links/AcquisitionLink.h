#pragma once
// What the display code needs of its neighbours: the frame store of image
// acquisition and the inspection view's viewport. Until those subsystems
// install their links there is no frame store and the viewport stays where
// it is.

#include "engine/frame/links/LinkSlot.h"

#include <optional>

namespace kyv::image
{

// The frame store's operations the older code's bridge reaches.
enum class FrameStoreOperation
{
    Snap,
    MultiSnap,
    StartSnap,
    WaitSnap, // value: timeout, milliseconds
    ResetCamera,
    SetCameraMode,
    SetContrast,
    SetBrightness,
    SetGain,
    SelectCamera,
    SelectAcquireBuffer,
    UpdateDisplay,
};

struct AcquisitionLink
{
    virtual ~AcquisitionLink() = default;
    virtual bool FrameStorePresent() const { return false; }
    // True when the frame store wants the overlay cleared with the graphics.
    virtual bool OverlayClearWanted() const { return false; }
    // The frame store's image buffer 0 (first) or 1 (second); null when absent.
    virtual unsigned char* ImageBuffer(int /*index*/) const { return nullptr; }
    // Whether the frame store switches the lights itself; nothing without a
    // frame store.
    virtual std::optional<bool> FrameStoreHandlesLighting() const { return std::nullopt; }
    // Snaps `count` images and refreshes the display unless it shows colour:
    // 0, or -1 when a snap failed; nothing without a frame store.
    virtual std::optional<int> SnapAndShow(int /*count*/) { return std::nullopt; }
    // One of the frame store's own operations with its argument (ignored
    // where it takes none): the frame store's result (non-zero success),
    // nothing without a frame store.
    virtual std::optional<int> Operate(FrameStoreOperation /*operation*/, int /*value*/)
    {
        return std::nullopt;
    }
    // Copies an image of the frame store's size into its current buffer.
    virtual std::optional<int> LoadImage(const unsigned char* /*pixels*/) { return std::nullopt; }
    // The buffer snaps go to; nothing without a frame store.
    virtual std::optional<int> CurrentAcquireBuffer() const { return std::nullopt; }
    // Whether the display shows colour (the older code's colour switch
    // follows it at ip_init).
    virtual bool ColourDisplay() const { return false; }
};

} // namespace kyv::image

// The older display and view code names both at global scope.
using kyv::image::AcquisitionLink;
using kyv::image::FrameStoreOperation;

AcquisitionLink& acquisition_link();
LinkInstallation<AcquisitionLink> install_acquisition_link(AcquisitionLink& link);

namespace kyv::image
{

struct InspectionViewLink
{
    virtual ~InspectionViewLink() = default;
    // Viewport origin: 0 image origin, 1 image centre, 2 inspection box
    // centre, 3 last pointer position, 4 keep the box.
    virtual void SetViewportByMode(int /*mode*/) {}
};

} // namespace kyv::image

// The older inspection view names it at global scope.
using kyv::image::InspectionViewLink;

InspectionViewLink& inspection_view_link();
LinkInstallation<InspectionViewLink> install_inspection_view_link(InspectionViewLink& link);
