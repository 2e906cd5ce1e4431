#pragma once
// The display viewport: the part of the camera image the display window
// shows, by its origin in image pixels. The older code moves it so that the
// current component or the pointer stays in view.

// The box margin of keep_box_in_viewport, in pixels.
inline constexpr int kViewportBoxMargin = 10;

// The viewport origin in image pixels ((0, 0) until it is set).
void get_viewport(int* x, int* y);
// Stores the origin and scrolls the display there: the display's answer
// (-1 without a display).
int set_viewport(int x, int y, int mode);
// Centres the viewport on the point, held inside the image: 0 (nothing
// done) when x or y is below 1, else set_viewport's answer.
int centre_viewport_on(int x, int y);
// 0 the image origin, 1 the image centre, 2 centred on the current
// component box, 3 towards the pointer, 4 the component box kept in view;
// other modes do nothing.
void set_viewport_by_mode(int mode);
void keep_box_in_viewport(int x1, int y1, int x2, int y2);

#include "engine/image/links/AcquisitionLink.h"

// The image code's viewport by mode, answered by the older code's viewport.
class ViewportForImage final : public InspectionViewLink
{
public:
    void SetViewportByMode(int mode) override { set_viewport_by_mode(mode); }
};
