#pragma once
// What the display code needs of its neighbours: the frame store of image
// acquisition and the inspection view's viewport. Until those subsystems
// install their links there is no frame store and the viewport stays where
// it is.

struct AcquisitionLink
{
    virtual ~AcquisitionLink() = default;
    virtual bool FrameStorePresent() const { return false; }
    // True when the frame store wants the overlay cleared with the graphics.
    virtual bool OverlayClearWanted() const { return false; }
    // The frame store's image buffer 0 (first) or 1 (second); null when absent.
    virtual unsigned char* ImageBuffer(int /*index*/) const { return nullptr; }
    // Non-zero when the frame store switches the lights itself, -1 when there
    // is no frame store, else 0.
    virtual int FrameStoreHandlesLighting() const { return -1; }
    // Snaps `count` images and refreshes the display unless it shows colour;
    // 0, or -1 when a snap failed or there is no frame store.
    virtual int SnapAndShow(int /*count*/) { return -1; }
};

AcquisitionLink& acquisition_link();
void install_acquisition_link(AcquisitionLink* link); // nullptr: no frame store

struct InspectionViewLink
{
    virtual ~InspectionViewLink() = default;
    // Viewport origin: 0 image origin, 1 image centre, 2 inspection box
    // centre, 3 last pointer position, 4 keep the box.
    virtual void SetViewportByMode(int /*mode*/) {}
};

InspectionViewLink& inspection_view_link();
void install_inspection_view_link(InspectionViewLink* link);

// The frame-store bridge functions the older code calls.
// 0 when a frame store exists, -1 when not (the argument is ignored).
int ip_frame_store_missing(int);
// -1 without frame store; otherwise clears the screen when the frame store
// asks for it, always empties the graphics list, and returns 0.
int ip_reset_graphics();
// Points vram at the frame store's second buffer for an odd n, at its first
// otherwise; -1 without frame store, else 0.
int ip_select_image_buffer(int n);
// Non-zero when the frame store switches the lights itself (the older
// lighting calls then do nothing), -1 without frame store, else 0.
int ip_frame_store_handles_lighting();
// Snaps n images and refreshes the display unless it shows colour; 0, or
// -1 when a snap failed or there is no frame store.
int ip_snap_update(int n);
