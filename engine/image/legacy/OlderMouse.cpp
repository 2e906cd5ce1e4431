/*
 * Reads the mouse through one replaceable reader and clamps the position into the image. The
 * button test, the release wait and the stored last state all go through get_mouse_image_position,
 * so a reader given to set_mouse_reader serves each of them from its next call on.
 */
#include "engine/image/legacy/OlderMouse.h"

#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/image/display/ImagePlanes.h"

#include <algorithm>
#include <atomic>

namespace
{

constexpr int kReleasePolls = 1001;

std::atomic<MouseReader> theReader{nullptr};
MouseState theLastState;

} // namespace

int get_mouse_image_position(int* x, int* y, int* buttons)
{
    int mouseX = 0, mouseY = 0, pressed = 0;
    const MouseReader reader = theReader.load();
    (reader ? reader : get_mouse_wait)(&mouseX, &mouseY, &pressed);
    // std::clamp needs its low bound not above the high one, so a negative XS is raised to 0
    // first.
    if (x)
        *x = std::clamp(mouseX, 0, std::max(XS, 0));
    if (y)
        *y = std::clamp(mouseY, 0, std::max(YS, 0));
    if (buttons)
        *buttons = pressed;
    return 1;
}

int mouse_buttons()
{
    int buttons = 0;
    get_mouse_image_position(nullptr, nullptr, &buttons);
    return buttons;
}

int wait_mouse_release()
{
    // A result of 1001 means the button was still down at the last poll.
    int pressedPolls = 0;
    while (pressedPolls < kReleasePolls && mouse_buttons() != 0)
        ++pressedPolls;
    return pressedPolls;
}

void update_mouse_globals()
{
    get_mouse_image_position(&theLastState.x, &theLastState.y, &theLastState.buttons);
}

const MouseState& last_mouse_state()
{
    return theLastState;
}

void set_mouse_reader(MouseReader reader)
{
    theReader.store(reader);
}
