#pragma once
// The GUI side of the display surface, in place of the display-window
// library: binding a window creates the shared surface "ZqxImageMap" (large
// enough for the frame size given) and the event "EvZqxSubClass", which the
// engine signals whenever the surface holds a new picture to show.
//
// AttachWindow, GetViewPortWidth and GetViewPortHeight work on one
// process-wide host, as the GUI's windows call them. Binding another window
// keeps the surface (growing it when the frame got larger), so the engine's
// mapping stays valid.

#include "platform/display/SharedSurface.h"
#include "platform/kernel/SharedEvent.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace kyv::display
{

class DisplayHost
{
public:
    DisplayHost() = default;
    ~DisplayHost();
    DisplayHost(const DisplayHost&) = delete;
    DisplayHost& operator=(const DisplayHost&) = delete;

    // 1 when the window is bound and the surface and event exist, 0 for a
    // frame size that is not positive or a surface that cannot be made.
    int AttachWindow(std::int32_t window, std::int32_t deviceContext, std::int32_t width,
                     std::int32_t height, std::int32_t bytesPerPixel);

    // The viewport the engine shows (its header words), or the bound frame
    // size before the engine has written them.
    std::int32_t ViewPortWidth() const;
    std::int32_t ViewPortHeight() const;

    std::int32_t Window() const;
    // Null before the first successful AttachWindow.
    std::shared_ptr<SharedSurface> Surface() const;
    std::shared_ptr<kernel::SharedEvent> Event() const;

    // Drops the surface and the event (their names go with them).
    void Release();

private:
    mutable std::mutex mutex_;
    std::shared_ptr<SharedSurface> surface_;
    std::shared_ptr<kernel::SharedEvent> event_;
    std::int32_t window_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

// The process-wide host behind the functions below.
DisplayHost& TheDisplayHost();

std::int32_t AttachWindow(std::int32_t window, std::int32_t deviceContext, std::int32_t width,
                          std::int32_t height, std::int32_t bytesPerPixel);
std::int32_t GetViewPortWidth();
std::int32_t GetViewPortHeight();

} // namespace kyv::display
