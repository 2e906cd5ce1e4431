/*
 * Keeps one window binding, a shared surface and an event behind a mutex. Attaching makes or grows
 * the surface, makes the event if there is none, and records the window and size last; the
 * viewport getters then prefer the sizes found in the surface. The free functions forward to one
 * process-wide host.
 */
#include "platform/display/DisplayHost.h"

#include "platform/display/SurfaceLayout.h"
#include "platform/kernel/NamedObjects.h"

namespace kyv::display
{

DisplayHost::~DisplayHost()
{
    Release();
}

int DisplayHost::AttachWindow(std::int32_t window, std::int32_t /*deviceContext*/,
                              std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel)
{
    // Any depth other than 3 counts as one byte per pixel: 640 x 480 at 3 needs 922720 bytes with
    // the header, at 1 or 4 it needs 308320.
    const std::size_t bytes = SurfaceBytes(width, height, bytesPerPixel == 3 ? 3 : 1);
    if (bytes == 0)
        return 0;

    std::lock_guard lock(mutex_);
    if (!surface_ || surface_->Size() < bytes)
    {
        // The same area, grown: what is already mapped stays valid, and an
        // engine sees the larger size at its next initialisation.
        std::shared_ptr<SharedSurface> grown =
            SharedSurface::Create(DisplayObjectName(kSurfaceName), bytes);
        if (!grown)
            return 0;
        // Both objects carry the same name, so without this the old one's destructor would remove
        // the name the new one relies on.
        if (surface_)
            surface_->Disown();
        surface_ = std::move(grown);
    }
    if (!event_)
    {
        event_ = kernel::CreateSharedEvent(DisplayObjectName(kSubClassEventName),
                                           kernel::EventReset::Auto, false)
                     .object;
        if (!event_)
            return 0;
    }
    // Reached only with surface and event in place, so a failed call leaves the previous window
    // and size.
    window_ = window;
    width_ = width;
    height_ = height;
    return 1;
}

std::int32_t DisplayHost::ViewPortWidth() const
{
    std::lock_guard lock(mutex_);
    const std::int32_t written = surface_ ? surface_->Word(kWordViewportWidth) : 0;
    return written > 0 ? written : width_;
}

std::int32_t DisplayHost::ViewPortHeight() const
{
    std::lock_guard lock(mutex_);
    const std::int32_t written = surface_ ? surface_->Word(kWordViewportHeight) : 0;
    return written > 0 ? written : height_;
}

std::int32_t DisplayHost::Window() const
{
    std::lock_guard lock(mutex_);
    return window_;
}

std::shared_ptr<SharedSurface> DisplayHost::Surface() const
{
    std::lock_guard lock(mutex_);
    return surface_;
}

std::shared_ptr<kernel::SharedEvent> DisplayHost::Event() const
{
    std::lock_guard lock(mutex_);
    return event_;
}

void DisplayHost::Release()
{
    std::lock_guard lock(mutex_);
    // Drops only the host's references; a caller still holding a pointer keeps the mapping.
    surface_.reset();
    event_.reset();
    window_ = width_ = height_ = 0;
}

DisplayHost& TheDisplayHost()
{
    static DisplayHost host;
    return host;
}

std::int32_t AttachWindow(std::int32_t window, std::int32_t deviceContext, std::int32_t width,
                          std::int32_t height, std::int32_t bytesPerPixel)
{
    return TheDisplayHost().AttachWindow(window, deviceContext, width, height, bytesPerPixel);
}

std::int32_t GetViewPortWidth()
{
    return TheDisplayHost().ViewPortWidth();
}

std::int32_t GetViewPortHeight()
{
    return TheDisplayHost().ViewPortHeight();
}

} // namespace kyv::display
