#include "engine/image/display/SharedDisplayBitmap.h"

#include "platform/display/SharedSurface.h"
#include "platform/display/SurfaceLayout.h"
#include "platform/kernel/NamedObjects.h"

#include <cstring>
#include <thread>

namespace display = kyv::display;

CSharedDisplayBitmap::CSharedDisplayBitmap(unsigned width, unsigned height, unsigned viewportWidth,
                                           unsigned viewportHeight, unsigned char* pixels,
                                           std::int32_t window, int bitsPerPixel)
    : CDisplayBitmap(width, height, viewportWidth, viewportHeight, pixels, window, bitsPerPixel)
{
}

CSharedDisplayBitmap::~CSharedDisplayBitmap()
{
    m_surface.reset();
    FreeFitBuffer();
    for (int type = 0; type < PALETTE_TYPE_COUNT; ++type)
        DeletePalette(type);
}

int CSharedDisplayBitmap::Initialise(bool overlayColours, int /*paletteType*/)
{
    m_overlayColours = overlayColours;
    m_busy = true;
    LimitViewportToImage();
    CreatePalette(PALETTE_GREY);

    std::unique_ptr<display::SharedSurface> surface =
        display::SharedSurface::OpenExisting(display::DisplayObjectName(display::kSurfaceName));
    // A surface too small for the image would be written past its end.
    const std::size_t needed = display::SurfaceBytes(static_cast<int>(m_width),
                                                     static_cast<int>(m_height), BytesPerPixel());
    if (!surface || needed == 0 || surface->Size() < needed)
        return 0;
    m_surface = std::move(surface);
    m_surfacePixels = m_surface->Data() + display::kPixelOffset;

    display::SharedSurface& s = *m_surface;
    s.SetWord(display::kWordReacquire, 0);
    s.SetWord(display::kWordImageWidth, static_cast<std::int32_t>(m_width));
    s.SetWord(display::kWordImageHeight, static_cast<std::int32_t>(m_height));
    s.SetWord(display::kWordViewportWidth, static_cast<std::int32_t>(m_viewportWidth));
    s.SetWord(display::kWordViewportHeight, static_cast<std::int32_t>(m_viewportHeight));
    s.SetWord(display::kWordScrollX, static_cast<std::int32_t>(m_scrollX));
    s.SetWord(display::kWordScrollY, static_cast<std::int32_t>(m_scrollY));
    s.SetWord(display::kWordZoom, static_cast<std::int32_t>(m_zoom));
    s.SetWord(display::kWordPanX, static_cast<std::int32_t>(m_panX));
    s.SetWord(display::kWordPanY, static_cast<std::int32_t>(m_panY));
    s.SetWord(display::kWordWindow, m_window);
    const BitmapHeaderBytes& header = *PaletteHeader(PALETTE_GREY);
    std::memcpy(s.Data() + display::kBitmapHeaderOffset, header.data(), header.size());

    // The event is kept open for the invalidations that follow; a missing
    // event is not an error.
    m_event = kyv::kernel::OpenSharedEvent(display::DisplayObjectName(display::kSubClassEventName));
    if (m_event)
    {
        m_event->Set();
        std::this_thread::yield();
    }
    m_busy = false;
    return 1;
}

// The surface shows only what the bitmap accepted (a refused value would
// leave the GUI drawing a view the engine does not have).
int CSharedDisplayBitmap::SetZoom(int factor)
{
    if (!CDisplayBitmap::SetZoom(factor))
        return 0;
    if (m_surface)
        m_surface->SetWord(display::kWordZoom, factor);
    return 1;
}

int CSharedDisplayBitmap::SetPan(int x, int y)
{
    if (!CDisplayBitmap::SetPan(x, y))
        return 0;
    if (m_surface)
    {
        m_surface->SetWord(display::kWordPanX, x);
        m_surface->SetWord(display::kWordPanY, y);
    }
    return 1;
}

int CSharedDisplayBitmap::SetDirectDraw(bool on)
{
    if (!m_surface)
        return 0;
    if (on)
    {
        // No window of the GUI process can be drawn into from here: zoom 1
        // as direct mode wants, and the picture keeps coming through the
        // surface.
        SetZoom(1);
        m_surface->SetWord(display::kWordReacquire, 0);
    }
    else
    {
        CopyPixelsToSurface();
    }
    m_surface->SetWord(display::kWordDirectMode, 0);
    return 1;
}

void CSharedDisplayBitmap::CopyPixelsToSurface()
{
    if (m_pixels && m_surfacePixels)
        std::memcpy(m_surfacePixels, m_pixels, ImageBytes());
}

void CSharedDisplayBitmap::Invalidate()
{
    if (!m_event)
        m_event =
            kyv::kernel::OpenSharedEvent(display::DisplayObjectName(display::kSubClassEventName));
    if (m_event)
        m_event->Set();
}

int CSharedDisplayBitmap::Paint()
{
    if (m_busy || !m_surface)
        return 0;
    // Direct mode (word 44) asks for drawing into the GUI's window, which
    // cannot be done from this process: the picture goes through the surface.
    if (m_fitMode)
    {
        if (m_pixels)
            RenderFitted(m_pixels, m_surfacePixels);
        m_surface->SetWord(display::kWordScrollX, 0);
        m_surface->SetWord(display::kWordScrollY, 0);
    }
    else
    {
        CopyPixelsToSurface();
        m_surface->SetWord(display::kWordScrollX, static_cast<std::int32_t>(m_scrollX));
        m_surface->SetWord(display::kWordScrollY, static_cast<std::int32_t>(m_scrollY));
    }
    Invalidate();
    return 1;
}
