#pragma once
// CDisplayBitmap: what is needed to show an 8-bit or 24-bit image buffer in
// a window: bitmap headers with 256-colour palettes, the view state (scroll
// position, integer zoom with a pan origin, fit-to-window) and the drawing of
// the visible part. The engine has no window of its own: the "window" here is
// a viewport-sized picture kept by the object (WindowPicture); the display
// classes use CSharedDisplayBitmap, which publishes the image to the GUI.

#include "engine/image/display/DisplayPalette.h"

#include <array>
#include <cstdint>
#include <vector>

class CDisplayBitmap
{
public:
    CDisplayBitmap(unsigned width, unsigned height, unsigned viewportWidth, unsigned viewportHeight,
                   unsigned char* pixels, std::int32_t window, int bitsPerPixel);
    virtual ~CDisplayBitmap();
    CDisplayBitmap(const CDisplayBitmap&) = delete;
    CDisplayBitmap& operator=(const CDisplayBitmap&) = delete;

    // Selects the palette of a created type and makes it current; 0 for a
    // type above 3 or not created.
    virtual int SelectPalette(int type);
    // Limits the viewport to the image, gets the window, creates and selects
    // the palette (a 24-bit bitmap always uses type 1); 1.
    virtual int Initialise(bool overlayColours, int paletteType);
    // Scroll position limited so that the viewport stays inside the image; 1.
    virtual int SetScroll(unsigned x, unsigned y);
    // Drawing straight into the window; nothing to do in the base class (0).
    virtual int SetDirectDraw(bool on);
    // Below 1: 0. Otherwise leaves fit mode and stores the factor; 1.
    virtual int SetZoom(int factor);
    // Outside the image: 0 and the pan is kept; 1.
    virtual int SetPan(int x, int y);
    // Enters fit mode and paints; 0 when already in it or the buffer cannot
    // be allocated.
    virtual int FitToWindow();
    // Draws the viewport into the window; 0 while busy.
    virtual int Paint();

    int CreatePalette(int type);
    int DeletePalette(int type);
    int GetScroll(unsigned& x, unsigned& y) const;
    // Renders the image reduced to the viewport and copies it into
    // `destination` (rows a full image row apart); 0 for a null pointer or
    // outside fit mode.
    int RenderFitted(const unsigned char* source, unsigned char* destination);
    // Viewport point to image point; 1.
    int ViewToImage(int& x, int& y) const;
    // Image point to viewport point, the inverse of ViewToImage; 1.
    int ImageToView(int& x, int& y) const;

    // The image buffer shown (not owned).
    void SetPixels(unsigned char* pixels) { m_pixels = pixels; }
    unsigned char* Pixels() const { return m_pixels; }

    unsigned Width() const { return m_width; }
    unsigned Height() const { return m_height; }
    unsigned ViewportWidth() const { return m_viewportWidth; }
    unsigned ViewportHeight() const { return m_viewportHeight; }
    int BitsPerPixel() const { return m_bitsPerPixel; }
    int BytesPerPixel() const { return m_bitsPerPixel == 24 ? 3 : 1; }
    unsigned ScrollBottom() const { return m_scrollBottom; }
    unsigned Zoom() const { return m_zoom; }
    bool IsFitMode() const { return m_fitMode; }
    double FitScale() const { return m_fitScale; }
    unsigned PanX() const { return m_panX; }
    unsigned PanY() const { return m_panY; }
    int CurrentPaletteType() const { return m_currentPalette; }
    bool IsBusy() const { return m_busy; }
    bool HasOverlayColours() const { return m_overlayColours; }
    std::int32_t Window() const { return m_window; }
    // The bitmap header with colour table of a created palette type; null otherwise.
    const BitmapHeaderBytes* PaletteHeader(int type) const;
    // What the last Paint drew into the window: viewport-sized 0xAARRGGBB values.
    const std::vector<std::uint32_t>& WindowPicture() const { return m_windowPicture; }

protected:
    struct Palette
    {
        bool created = false;
        bool hasLogicalPalette = false; // no palette object for 24-bit bitmaps
        BitmapHeaderBytes header{};
    };

    std::size_t ImageBytes() const;
    void LimitViewportToImage();
    void FreeFitBuffer();
    // Step 1-4 of the reduction into the fit buffer.
    void RenderFitBuffer(const unsigned char* source);
    void DrawIntoWindow(const unsigned char* pixels, unsigned imageWidth, unsigned imageHeight,
                        unsigned scrollX, unsigned scrollY);

    unsigned m_width;
    unsigned m_height;
    unsigned m_viewportWidth;
    unsigned m_viewportHeight;
    int m_bitsPerPixel;
    unsigned m_scrollX = 0;
    unsigned m_scrollY = 0;
    unsigned m_scrollBottom;
    unsigned m_zoom = 1;
    bool m_fitMode = false;
    double m_fitScale = 0.0;
    std::vector<unsigned char> m_fitBuffer;
    unsigned m_panX = 0;
    unsigned m_panY = 0;
    std::array<Palette, PALETTE_TYPE_COUNT> m_palettes{};
    int m_currentPalette = PALETTE_GREY;
    bool m_overlayColours = false;
    unsigned char* m_pixels;
    int m_previousPalette = -1;
    std::int32_t m_window;
    bool m_busy = false;

private:
    bool m_windowReady = false;
    std::vector<std::uint32_t> m_windowPicture;
};
