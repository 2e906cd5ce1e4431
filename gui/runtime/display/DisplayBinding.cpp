/*
 * Passes the window code's display calls on to the platform's display layer unchanged, and builds
 * the widget that shows its surface.
 */
#include "gui/runtime/display/DisplayBinding.h"

#include "platform/display/DisplayHost.h"
#include "platform/display/widget/DisplaySurfaceWidget.h"

namespace gui
{

std::int32_t AttachWindow(std::int32_t windowHandle, std::int32_t deviceContext, std::int32_t width,
                          std::int32_t height, std::int32_t bytesPerPixel)
{
    return kyv::display::AttachWindow(windowHandle, deviceContext, width, height, bytesPerPixel);
}

std::int32_t GetViewPortWidth()
{
    return kyv::display::GetViewPortWidth();
}

std::int32_t GetViewPortHeight()
{
    return kyv::display::GetViewPortHeight();
}

QWidget* NewDisplayPicture(const char* designName, QWidget* parent)
{
    auto* picture = new kyv::display::DisplaySurfaceWidget(kyv::display::TheDisplayHost(), parent);
    picture->setObjectName(QString::fromLatin1(designName));
    // Returned as a plain QWidget, so window code needs only the header's forward declaration and
    // not the platform's widget type.
    return picture;
}

} // namespace gui
