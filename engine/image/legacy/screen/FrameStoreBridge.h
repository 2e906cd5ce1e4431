#pragma once
// The frame-store bridge functions the older code calls, answered through the
// acquisition link.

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
