#pragma once
// The display viewport: the part of the camera image the display window
// shows. Its origin is where the display is scrolled to.

// The viewport origin in image pixels; (0, 0) without a display.
void get_viewport(int* x, int* y);
