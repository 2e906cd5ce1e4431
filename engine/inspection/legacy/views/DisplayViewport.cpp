#include "engine/inspection/legacy/views/DisplayViewport.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/OlderMouse.h"

#include <algorithm>
#include <atomic>

namespace
{

// Set from the scan thread and from bus requests (the image services read
// it): each coordinate on its own is enough for a display position.
struct ViewportOrigin
{
    std::atomic<int> x{0};
    std::atomic<int> y{0};
};

ViewportOrigin& Viewport()
{
    static ViewportOrigin origin;
    return origin;
}

// The origin of one axis towards a pointer position: the far end beyond
// 5/6 of the viewport, the near end below 1/6, else the centre.
int ViewportTowardsPointer(int pointer, int viewport, int image)
{
    if (pointer > viewport * 5 / 6)
        return image - viewport;
    if (pointer < viewport / 6)
        return 0;
    return (image - viewport) / 2;
}

// The origin of one axis that keeps [low, high] in view; the far-edge rule
// wins.
int ViewportKeeping(int origin, int low, int high, int viewport, int image)
{
    int o = origin;
    if (low < origin + kViewportBoxMargin)
        o = 0;
    if (high > origin + viewport - kViewportBoxMargin)
        o = image - viewport;
    return o;
}

} // namespace

void get_viewport(int* x, int* y)
{
    *x = Viewport().x;
    *y = Viewport().y;
}

int set_viewport(int x, int y, int mode)
{
    Viewport().x = x;
    Viewport().y = y;
    SCAN_LOG("set_viewport", "viewport set at %3d %3d, Mode %d", x, y, mode);
    return display_set_scroll(x, y);
}

int centre_viewport_on(int x, int y)
{
    if (x < 1 || y < 1)
        return 0;
    const int ox = std::clamp(x - viewport_width / 2, 0, std::max(XS - viewport_width, 0));
    const int oy = std::clamp(y - viewport_height / 2, 0, std::max(YS - viewport_height, 0));
    return set_viewport(ox, oy, 2);
}

void set_viewport_by_mode(int mode)
{
    const CurrentComponent& c = scan_context().road.component;
    switch (mode)
    {
    case 0:
        set_viewport(0, 0, 0);
        break;
    case 1:
        set_viewport((XS - viewport_width) / 2, (YS - viewport_height) / 2, 1);
        break;
    case 2:
        centre_viewport_on((c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2);
        break;
    case 3:
    {
        int px = 0;
        int py = 0;
        int buttons = 0;
        get_mouse_image_position(&px, &py, &buttons);
        set_viewport(ViewportTowardsPointer(px, viewport_width, XS),
                     ViewportTowardsPointer(py, viewport_height, YS), 3);
        break;
    }
    case 4:
        keep_box_in_viewport(c.x1, c.y1, c.x2, c.y2);
        break;
    default:
        break;
    }
}

void keep_box_in_viewport(int x1, int y1, int x2, int y2)
{
    const ViewportOrigin& v = Viewport();
    set_viewport(ViewportKeeping(v.x, x1, x2, viewport_width, XS),
                 ViewportKeeping(v.y, y1, y2, viewport_height, YS), 3);
}
