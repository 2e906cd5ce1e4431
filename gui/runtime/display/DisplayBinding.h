#pragma once
// Binds the engine's frame display to a window: the shared display surface
// is sized for the frame (zero sizes are accepted: nothing is shown), and the
// window's picture box shows what the engine paints into it. A window binds
// again whenever it becomes active.

#include <cstdint>

class QWidget;

namespace gui
{

// Binds the display to the window of a handle (Form::Handle; the device
// context has no counterpart and is passed on as given). Its result is not
// used by the window code.
std::int32_t AttachWindow(std::int32_t windowHandle, std::int32_t deviceContext, std::int32_t width,
                          std::int32_t height, std::int32_t bytesPerPixel);
std::int32_t GetViewPortWidth();
std::int32_t GetViewPortHeight();

// A picture box that shows the display surface.
QWidget* NewDisplayPicture(const char* designName, QWidget* parent);

} // namespace gui
