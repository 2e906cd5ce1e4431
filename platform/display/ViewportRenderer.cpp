/*
 * Turns a shared surface into a picture in two steps: ReadSurfaceView checks the header words and
 * fills a view and an image that point into the mapping, and RenderViewport samples that image
 * once per viewport pixel, rounding down to a source pixel without blending. PixelColour does the
 * lookup and leaves bounds to its caller.
 */
#include "platform/display/ViewportRenderer.h"

#include "platform/display/SurfaceLayout.h"

#include <algorithm>
#include <cstring>

namespace kyv::display
{

namespace
{

std::uint32_t PixelColour(const ImageView& image, int x, int y)
{
    const std::uint8_t* p =
        image.pixels + static_cast<std::size_t>(y) * image.rowBytes +
        static_cast<std::size_t>(x) * static_cast<std::size_t>(image.bytesPerPixel);
    std::uint8_t blue, green, red;
    if (image.bytesPerPixel == 3)
    {
        blue = p[0];
        green = p[1];
        red = p[2];
    }
    else if (image.colourTable)
    {
        const std::uint8_t* entry = image.colourTable + 4 * static_cast<std::size_t>(*p);
        blue = entry[0];
        green = entry[1];
        red = entry[2];
    }
    else
    {
        blue = green = red = *p;
    }
    return 0xFF000000u | (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
}

} // namespace

void RenderViewport(const ViewState& view, const ImageView& image, std::vector<std::uint32_t>& out)
{
    const int vw = std::max(view.viewportWidth, 0);
    const int vh = std::max(view.viewportHeight, 0);
    // Everything starts opaque black, so the points skipped below need no write.
    out.assign(static_cast<std::size_t>(vw) * static_cast<std::size_t>(vh), 0xFF000000u);
    if (vw == 0 || vh == 0 || !image.pixels)
        return;

    const int zoom = std::max(view.zoom, 1);
    // Pan counts only when zoomed in. The sum is 64-bit, so two large header values cannot
    // overflow it.
    const long long originX = static_cast<long long>(view.scrollX) + (zoom > 1 ? view.panX : 0);
    const long long originY = static_cast<long long>(view.scrollY) + (zoom > 1 ? view.panY : 0);
    // Source rectangle of the stretch; at least one pixel.
    const long long sourceWidth = zoom > 1 ? std::max(vw / zoom, 1) : vw;
    // With a viewport height of 480 and zoom 7 the source spans 68 rows, and viewport row 479
    // reads offset 479 * 68 / 480 = 67.
    const long long sourceHeight = zoom > 1 ? std::max(vh / zoom, 1) : vh;

    for (int y = 0; y < vh; ++y)
    {
        const long long sy = originY + (y * sourceHeight) / vh;
        if (sy < 0 || sy >= view.imageHeight)
            continue;
        std::uint32_t* row =
            out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(vw);
        for (int x = 0; x < vw; ++x)
        {
            const long long sx = originX + (x * sourceWidth) / vw;
            if (sx < 0 || sx >= view.imageWidth)
                continue;
            row[x] = PixelColour(image, static_cast<int>(sx), static_cast<int>(sy));
        }
    }
}

bool ReadSurfaceView(const SharedSurface& surface, ViewState& view, ImageView& image)
{
    // The header words and the colour table lie below kPixelOffset, so this check covers the reads
    // made before the pixels.
    if (surface.Size() < kPixelOffset)
        return false;
    view.imageWidth = surface.Word(kWordImageWidth);
    view.imageHeight = surface.Word(kWordImageHeight);
    view.viewportWidth = surface.Word(kWordViewportWidth);
    view.viewportHeight = surface.Word(kWordViewportHeight);
    view.scrollX = surface.Word(kWordScrollX);
    view.scrollY = surface.Word(kWordScrollY);
    view.zoom = surface.Word(kWordZoom);
    view.panX = surface.Word(kWordPanX);
    view.panY = surface.Word(kWordPanY);

    std::uint16_t bitCount = 0;
    // The 16-bit depth sits 14 bytes into the bitmap header; 24 gives 3 bytes per pixel, any other
    // value 1.
    std::memcpy(&bitCount, surface.Data() + kBitmapHeaderOffset + 14, sizeof bitCount);
    const int bytesPerPixel = BytesPerPixel(bitCount);
    const std::size_t needed = SurfaceBytes(view.imageWidth, view.imageHeight, bytesPerPixel);
    // On this return view is already filled in while image is untouched, so callers must go by the
    // result.
    if (needed == 0 || needed > surface.Size() || view.viewportWidth < 0 ||
        view.viewportHeight < 0 || view.viewportWidth > view.imageWidth ||
        view.viewportHeight > view.imageHeight)
        return false;

    // Borrowed pointers: the surface must stay mapped while image is in use.
    image.pixels = surface.Data() + kPixelOffset;
    image.bytesPerPixel = bytesPerPixel;
    image.rowBytes =
        static_cast<std::size_t>(view.imageWidth) * static_cast<std::size_t>(bytesPerPixel);
    image.colourTable = surface.Data() + kBitmapHeaderOffset + kBitmapInfoBytes;
    return true;
}

} // namespace kyv::display
