#pragma once
// The frame-store bridge functions the older code calls, answered through the
// acquisition link. The bridge reaches the frame store once ip_init has
// connected it (the older start-up does): before that, and while the engine
// has no frame store, every call answers -1. Results written "0 / -1" are 0
// when the frame store's operation succeeded (non-zero), else -1.

#include <functional>

// The older code's one colour switch: 1 on a colour display (set by ip_init).
extern int do_colour;

// Connects the bridge to the frame store; on a colour display sets do_colour
// and the light modes of mode 3. 0, or -1 without frame store.
int ip_init();
// Disconnects the bridge (the engine's teardown, tests).
void ip_release();

// 0 when a frame store exists, -1 when not (the argument is ignored).
int ip_frame_store_missing(int);
int ip_check_frame_store(int);
int ip_set_overlay();
int ip_select_lut();
// 1 when the bridge has a frame store, else -1.
int frame_store_present();
// -1 without frame store; otherwise clears the screen when the frame store
// asks for it, always empties the graphics list, and returns 0.
int ip_reset_graphics();
// Points vram at the frame store's second buffer for an odd n, at its first
// otherwise; -1 without frame store, else 0.
int ip_select_image_buffer(int n);
// Non-zero when the frame store switches the lights itself (the older
// lighting calls then do nothing), -1 without frame store, else 0.
int ip_frame_store_handles_lighting();
// The frame store's own answer, -1 without frame store.
int ip_overlay_clear_needed();

// One snap (the colour view acquisition on a colour display): 0 / -1.
int snap();
// count snaps: 0 / -1.
int ip_multi_snap(int count);
// Snaps n images and refreshes the display unless it shows colour; 0, or
// -1 when a snap failed or there is no frame store.
int ip_snap_update(int n);
int ip_snap_update_2(int n);
// Refreshes the display from the frame store: 0 / -1.
int ip_update_display();
// Starts an asynchronous snap: up to three tries, the camera reset after
// each failed one; 0, or -1 when all three failed or there is no frame
// store.
int ip_asynch_snap_start();
// Waits (at most 10 s) for the asynchronous snap: 0 / -1.
int ip_asynch_snap_end();

// Camera settings and buffers: 0 / -1.
int ip_set_contrast(int value);
int ip_set_brightness(int value);
int ip_set_gain(int value);
int ip_select_camera(int value);
int ip_select_acquisition_buffer(int index);
int ip_load_image(const unsigned char* pixels);

// What ends the live view besides a key: a stop or a kill of the engine.
struct LiveViewEnd
{
    std::function<bool()> keyPressed; // empty: no key ever comes
    std::function<bool()> stopped;    // empty: never stopped
    int periodMs = 150;
};
// The live view: snaps into the display buffer every period until a key
// comes or the view is stopped; the saved buffer back; 0, -1 without frame
// store.
int ip_live(const LiveViewEnd& end);
// The "screen" command of the older command shell.
int screen_command(int count, char** words);
