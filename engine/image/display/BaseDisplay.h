#pragma once
// CBaseDisplay: the engine's display object. It draws the older code's
// overlay graphics (lines, boxes, points, ellipses, filled rectangles, text)
// and images into an image buffer and shows that buffer in the GUI's picture
// window through a CSharedDisplayBitmap. Every overlay primitive is recorded
// in the overlay graphics list. CDirectDisplay draws colour indices into an
// 8-bit image; CColourDisplay keeps a 24-bit blue-green-red buffer.
//
// The drawing algorithms are shared here; a display supplies how a pixel is
// set. No locking: one thread drives the display at a time.

#include "engine/image/display/SharedDisplayBitmap.h"

#include <cstdint>
#include <memory>
#include <vector>

enum DisplayColourIndex : int
{
    DISPLAY_BLACK = 0,
    DISPLAY_RED = 1,
    DISPLAY_GREEN = 2,
    DISPLAY_BLUE = 3,
    DISPLAY_YELLOW = 4,
    DISPLAY_MAGENTA = 5,
    DISPLAY_CYAN = 6,
    DISPLAY_WHITE = 7,
};

class CBaseDisplay
{
public:
    CBaseDisplay(int width, int height, int viewportWidth, int viewportHeight, std::int32_t window,
                 unsigned char* imageBuffer, int colourMode);
    virtual ~CBaseDisplay();
    CBaseDisplay(const CBaseDisplay&) = delete;
    CBaseDisplay& operator=(const CBaseDisplay&) = delete;

    // Creates and initialises the bitmap (no overlay colours, palette type
    // 2; 24 bits for colour modes 2 and 3). 0 for a colour mode above 3 or
    // when the bitmap cannot reach the shared surface.
    virtual int Initialise();
    virtual int Close();
    virtual int NoOperation();
    virtual int SetScroll(int x, int y);
    virtual int UpdateAll();
    virtual int UpdateRect(int x0, int y0, int x1, int y1);
    // Paints the bitmap; 1 when the paint succeeded.
    virtual int Refresh();
    virtual int Clear() = 0;
    virtual int FillRect(int x0, int y0, int x1, int y1, int colour);
    virtual int DrawLine(int x0, int y0, int x1, int y1);
    virtual int DrawBox(int x0, int y0, int x1, int y1);
    virtual int DrawPoint(int x, int y);
    virtual int DrawPolyline(const std::vector<int>& xs, const std::vector<int>& ys, bool closed);
    // Stores the index, 255 becoming 7; 1.
    virtual int SetColour(int index);
    virtual int DrawEllipse(int cx, int cy, int rx, int ry);
    virtual int DrawText(int x, int y, const char* text);
    virtual int PutGreyRect(int x0, int y0, int x1, int y1, const unsigned char* grey) = 0;
    virtual int PutPixelRGB(int x, int y, int red, int green, int blue) = 0;
    virtual int SetTextSize(int size);
    virtual int SetImageBuffer(unsigned char* buffer);

    int GetColour() const { return m_colour; }
    // Draws the point in colour 0 and restores the colour.
    int ErasePoint(int x, int y);
    // Clamps both ends into the image; 0 when they then coincide.
    int ClipLine(int& x0, int& y0, int& x1, int& y1) const;
    bool IsInside(int x, int y) const { return x >= 0 && x < m_width && y >= 0 && y < m_height; }
    // Negative values become 0; the bitmap's pan.
    int SetPan(int x, int y);
    // The bitmap's zoom, then a paint; 0 when the bitmap refuses.
    int SetZoom(int factor);
    // Pans to the centre quarter (factor 2) or eighth (factor 4), then zooms.
    int ZoomCentre(int factor);
    int ViewToImage(int& x, int& y) const;
    int ImageToView(int& x, int& y) const;
    int FitToWindow();
    // Colour value 0x00BBGGRR to a colour index.
    static int ColourIndexFromRGB(std::uint32_t colour);

    void EnableDrawing(bool on) { m_drawingEnabled = on; }
    bool IsDrawingEnabled() const { return m_drawingEnabled; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int ViewportWidth() const { return m_viewportWidth; }
    int ViewportHeight() const { return m_viewportHeight; }
    int ColourMode() const { return m_colourMode; }
    unsigned char* ImageBuffer() const { return m_imageBuffer; }
    std::int32_t Window() const { return m_window; }
    CSharedDisplayBitmap* Bitmap() const { return m_pBitmap.get(); }

protected:
    // Sets a pixel inside the image to the current colour.
    virtual void PlotPixel(int x, int y) = 0;
    // Sets a pixel inside the image for FillRect's colour.
    virtual void FillPixel(int x, int y, int colour) = 0;
    // The colour recorded in the graphics list for the current colour.
    virtual int RecordedColour() const { return m_colour; }

    int InitialiseBitmap(const char* functionName, int bitsPerPixel, bool overlayColours,
                         int paletteType);
    void PlotIfInside(int x, int y);
    void DrawHorizontal(int x0, int x1, int y);
    void DrawVertical(int x, int y0, int y1);
    void Record(int x0, int y0, int x1, int y1, char kind, int colour);

    std::int32_t m_window;
    std::unique_ptr<CSharedDisplayBitmap> m_pBitmap;
    unsigned char* m_imageBuffer;
    int m_width;
    int m_height;
    int m_viewportWidth;
    int m_viewportHeight;
    int m_colourMode;
    int m_colour = DISPLAY_BLACK;
    bool m_drawingEnabled = true;
};
