#pragma once
// The older code's mouse in image coordinates. The engine has no mouse of its
// own: its reader reports (0, 0) and no button, so the waits return at once.

// Fills x, y (clamped into 0..XS and 0..YS) and the buttons; 1.
int get_mouse_image_position(int* x, int* y, int* buttons);
// The buttons of get_mouse_image_position.
int mouse_buttons();
// Polls mouse_buttons until no button is pressed, at most 1001 polls; the
// number of polls that found a button pressed.
int wait_mouse_release();
// Stores a fresh get_mouse_image_position as the last mouse state.
void update_mouse_globals();

struct MouseState
{
    int x = -1;
    int y = -1;
    int buttons = 0;
};
const MouseState& last_mouse_state();

// Where the mouse is read from: (x, y, buttons) -> 1. Null restores the
// engine's reader (get_mouse_wait).
using MouseReader = int (*)(int* x, int* y, int* buttons);
void set_mouse_reader(MouseReader reader);
