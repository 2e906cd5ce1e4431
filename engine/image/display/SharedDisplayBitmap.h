#pragma once
// CSharedDisplayBitmap: publishes the display image to the GUI through the
// shared display surface "ZqxImageMap" (created by the GUI side): the header
// words, the grey palette's bitmap header and the pixels, and signals the
// surface's event "EvZqxSubClass" whenever there is a new picture to show.
//
// Drawing straight into a GUI window cannot exist across processes: direct
// mode falls back to surface mode (the pixels always travel through the
// surface).

#include "engine/image/display/DisplayBitmap.h"

#include <memory>

namespace kyv::display
{
class SharedSurface;
}
namespace kyv::kernel
{
class SharedEvent;
}

class CSharedDisplayBitmap : public CDisplayBitmap
{
public:
    CSharedDisplayBitmap(unsigned width, unsigned height, unsigned viewportWidth,
                         unsigned viewportHeight, unsigned char* pixels, std::int32_t window,
                         int bitsPerPixel);
    ~CSharedDisplayBitmap() override;

    // The palette type argument is ignored (the surface carries the grey
    // palette). 0 when the surface does not exist or is too small for the
    // image; the object then stays busy and does not paint.
    int Initialise(bool overlayColours, int paletteType) override;
    int SetDirectDraw(bool on) override;
    int SetZoom(int factor) override;
    int SetPan(int x, int y) override;
    int Paint() override;

    // The mapped surface (null before a successful Initialise).
    kyv::display::SharedSurface* Surface() const { return m_surface.get(); }

private:
    void CopyPixelsToSurface();
    void Invalidate();

    std::unique_ptr<kyv::display::SharedSurface> m_surface;
    unsigned char* m_surfacePixels = nullptr;
    std::shared_ptr<kyv::kernel::SharedEvent> m_event;
};
