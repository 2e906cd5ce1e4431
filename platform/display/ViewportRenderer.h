#pragma once
// Draws the visible part of a display image into a viewport-sized buffer of
// 0xAARRGGBB values, as the picture window shows it: at zoom 1 the viewport
// shows the image from the scroll position; at zoom z > 1 the source
// rectangle (scroll + pan, viewport / z) is stretched over the viewport.
// 8-bit pixels go through the colour table; 24-bit pixels are blue, green,
// red. Points outside the image are black.

#include "platform/display/SharedSurface.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kyv::display
{

struct ViewState
{
    int imageWidth = 0;
    int imageHeight = 0;
    int viewportWidth = 0;
    int viewportHeight = 0;
    int scrollX = 0;
    int scrollY = 0;
    int zoom = 1;
    int panX = 0;
    int panY = 0;
};

struct ImageView
{
    const std::uint8_t* pixels = nullptr;
    int bytesPerPixel = 1;
    std::size_t rowBytes = 0;                  // bytes from one row to the next
    const std::uint8_t* colourTable = nullptr; // 256 entries of blue, green, red, 0 (8-bit only)
};

// `out` receives viewportWidth x viewportHeight values (nothing for an empty
// viewport).
void RenderViewport(const ViewState& view, const ImageView& image, std::vector<std::uint32_t>& out);

// The view and image described by a surface's header words and bitmap
// header. False when the words do not describe an image that fits in the
// surface (nothing written yet, or a corrupt header).
bool ReadSurfaceView(const SharedSurface& surface, ViewState& view, ImageView& image);

} // namespace kyv::display
