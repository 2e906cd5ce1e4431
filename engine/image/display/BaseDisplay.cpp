/*
 * Rasterises overlay shapes into a caller-supplied image buffer and paints that buffer through a
 * CSharedDisplayBitmap. Each shape is first brought inside the image, by clamping its ends or by
 * testing its points, because the virtual PlotPixel and FillPixel need coordinates that lie
 * inside. A drawn shape then goes to the graphics list through Record. Drawing does not paint;
 * Refresh and SetZoom do. Pan, zoom, scroll and coordinate conversion work on the bitmap, so they
 * return 0 before one is created and again after Close.
 */
#include "engine/image/display/BaseDisplay.h"

#include "engine/frame/log/Log.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/display/ScreenText.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

CBaseDisplay::CBaseDisplay(int width, int height, int viewportWidth, int viewportHeight,
                           std::int32_t window, unsigned char* imageBuffer, int colourMode)
    : m_window(window), m_imageBuffer(imageBuffer), m_width(width), m_height(height),
      m_viewportWidth(viewportWidth), m_viewportHeight(viewportHeight), m_colourMode(colourMode)
{
}

// The unique_ptr releases the bitmap; m_imageBuffer is a borrowed pointer and is not freed here,
// so its owner must keep it alive while the display draws.
CBaseDisplay::~CBaseDisplay() = default;

int CBaseDisplay::InitialiseBitmap(const char* functionName, int bitsPerPixel, bool overlayColours,
                                   int paletteType)
{
    // Negative sizes become 0 before the cast, because -1 cast to unsigned would ask for a bitmap
    // 4294967295 pixels wide.
    m_pBitmap = std::make_unique<CSharedDisplayBitmap>(
        static_cast<unsigned>(std::max(m_width, 0)), static_cast<unsigned>(std::max(m_height, 0)),
        static_cast<unsigned>(std::max(m_viewportWidth, 0)),
        static_cast<unsigned>(std::max(m_viewportHeight, 0)), m_imageBuffer, m_window,
        bitsPerPixel);
    if (!m_pBitmap->Initialise(overlayColours, paletteType))
    {
        LogMessage(functionName, "initial", LOG_LEVEL_INITIAL, LOG_EXITING,
                   "m_pBitmap->Initialise() failed");
        return 0;
    }
    LogMessage(functionName, "initial", LOG_LEVEL_INITIAL, LOG_EXITING, nullptr);
    return 1;
}

int CBaseDisplay::Initialise()
{
    LogMessage("CBaseDisplay::Initialise", "initial", LOG_LEVEL_INITIAL, LOG_ENTERING, nullptr);
    // A bad mode is refused before InitialiseBitmap runs, so an existing bitmap stays as it was.
    // Modes 0 and 1 give 8 bits per pixel, 2 and 3 give 24.
    if (m_colourMode < 0 || m_colourMode > 3)
        return 0;
    const int bitsPerPixel = m_colourMode >= 2 ? 24 : 8;
    return InitialiseBitmap("CBaseDisplay::Initialise", bitsPerPixel, false, PALETTE_RGB332);
}

int CBaseDisplay::Close()
{
    m_pBitmap.reset();
    return 1;
}

int CBaseDisplay::NoOperation()
{
    return 0;
}

int CBaseDisplay::SetScroll(int x, int y)
{
    if (!m_pBitmap)
        return 0;
    return m_pBitmap->SetScroll(static_cast<unsigned>(std::max(x, 0)),
                                static_cast<unsigned>(std::max(y, 0)));
}

// The base has no separate source to convert into the buffer, so it reports 0; CColourDisplay
// overrides this to merge its planes.
int CBaseDisplay::UpdateAll()
{
    return 0;
}

int CBaseDisplay::UpdateRect(int, int, int, int)
{
    return 0;
}

int CBaseDisplay::Refresh()
{
    return m_pBitmap && m_pBitmap->Paint() ? 1 : 0;
}

int CBaseDisplay::SetColour(int index)
{
    // 255 would be a plain grey level to the pixel writers, so it is turned into the overlay
    // white, 7. CDirectDisplay::RecordedColour turns 7 back into 255 for the graphics list.
    m_colour = index == 255 ? DISPLAY_WHITE : index;
    return 1;
}

int CBaseDisplay::SetTextSize(int)
{
    return 1;
}

int CBaseDisplay::SetImageBuffer(unsigned char* buffer)
{
    if (!buffer)
        return 0;
    m_imageBuffer = buffer;
    // The bitmap must follow the new buffer too, otherwise drawing would go to one block of memory
    // and painting would read another.
    if (m_pBitmap)
        m_pBitmap->SetPixels(buffer);
    return 1;
}

int CBaseDisplay::ErasePoint(int x, int y)
{
    // DrawPoint takes its colour from m_colour, so the current colour is swapped out for the call
    // and put back whatever the result. The erased point is recorded like any other, with black as
    // its colour.
    const int saved = m_colour;
    m_colour = DISPLAY_BLACK;
    const int result = DrawPoint(x, y);
    m_colour = saved;
    return result;
}

// Each coordinate is clamped on its own, with no intersection computed: in a 100 by 100 image
// (-10, 5) becomes (0, 5) and (120, 130) becomes (99, 99). The size must be at least 1, since a
// size of 0 would clamp to -1; DrawLine and DrawBox check that first.
int CBaseDisplay::ClipLine(int& x0, int& y0, int& x1, int& y1) const
{
    auto clamp = [](int& v, int size)
    {
        if (v < 0)
            v = 0;
        if (v >= size)
            v = size - 1;
    };
    clamp(x0, m_width);
    clamp(x1, m_width);
    clamp(y0, m_height);
    clamp(y1, m_height);
    return x0 == x1 && y0 == y1 ? 0 : 1;
}

int CBaseDisplay::SetPan(int x, int y)
{
    if (!m_pBitmap)
        return 0;
    return m_pBitmap->SetPan(std::max(x, 0), std::max(y, 0));
}

int CBaseDisplay::SetZoom(int factor)
{
    // A refused zoom returns before the paint, so the picture is repainted only for an accepted
    // factor. The result of the paint itself is not reported.
    if (!m_pBitmap || !m_pBitmap->SetZoom(factor))
        return 0;
    m_pBitmap->Paint();
    return 1;
}

// The offsets centre a view of half or a quarter of the image: for a width of 512, factor 2 pans
// to 128 and factor 4 to 192, leaving equal margins on both sides. Other factors pan to the
// origin. The pan comes first so that the paint in SetZoom follows both settings, and a refused
// pan leaves the zoom alone.
int CBaseDisplay::ZoomCentre(int factor)
{
    int x = 0;
    int y = 0;
    if (factor == 2)
    {
        x = m_width / 4;
        y = m_height / 4;
    }
    else if (factor == 4)
    {
        x = 3 * m_width / 8;
        y = 3 * m_height / 8;
    }
    if (!SetPan(x, y))
        return 0;
    return SetZoom(factor);
}

int CBaseDisplay::ViewToImage(int& x, int& y) const
{
    return m_pBitmap ? m_pBitmap->ViewToImage(x, y) : 0;
}

int CBaseDisplay::ImageToView(int& x, int& y) const
{
    return m_pBitmap ? m_pBitmap->ImageToView(x, y) : 0;
}

int CBaseDisplay::FitToWindow()
{
    return m_pBitmap ? m_pBitmap->FitToWindow() : 0;
}

int CBaseDisplay::ColourIndexFromRGB(std::uint32_t colour)
{
    switch (colour)
    {
    case 0xFFFFFF:
        return DISPLAY_WHITE;
    case 0xFFFF00:
        return DISPLAY_CYAN;
    case 0xFF00FF:
        return DISPLAY_MAGENTA;
    case 0x00FFFF:
        return DISPLAY_YELLOW;
    case 0xFF0000:
        return DISPLAY_BLUE;
    // Mid grey has no overlay entry, so the grey level itself serves as the index;
    // CColourDisplay::ColourBytes turns 128 into three bytes of 128.
    case 0x808080:
        return 128;
    default:
        return DISPLAY_RED;
    }
}

// The meaning of the four numbers depends on kind: corners or ends for 'l', 'b' and 'f', the same
// point twice for 'p', and centre then radii for 'e'.
void CBaseDisplay::Record(int x0, int y0, int x1, int y1, char kind, int colour)
{
    add_graphic(x0, y0, x1, y1, kind, colour);
}

// Used for curves, which are not clamped: points outside are dropped one by one, so the visible
// part keeps its true shape.
void CBaseDisplay::PlotIfInside(int x, int y)
{
    if (IsInside(x, y))
        PlotPixel(x, y);
}

void CBaseDisplay::DrawHorizontal(int x0, int x1, int y)
{
    if (x0 > x1)
        std::swap(x0, x1);
    // y is passed as both ends by reference; the second clamp finds it already in range and
    // changes nothing. A row outside the image is moved to the nearest edge row.
    ClipLine(x0, y, x1, y);
    for (int x = x0; x <= x1; ++x)
        PlotPixel(x, y);
}

void CBaseDisplay::DrawVertical(int x, int y0, int y1)
{
    if (y0 > y1)
        std::swap(y0, y1);
    ClipLine(x, y0, x, y1);
    for (int y = y0; y <= y1; ++y)
        PlotPixel(x, y);
}

int CBaseDisplay::DrawLine(int x0, int y0, int x1, int y1)
{
    // Switched-off drawing counts as success: nothing is plotted or recorded, and callers do not
    // see a failure.
    if (!m_drawingEnabled)
        return 1;
    if (m_width <= 0 || m_height <= 0)
        return 0;
    if (y0 == y1)
    {
        if (x0 > x1)
            std::swap(x0, x1);
        // DrawHorizontal orders and clamps its own copies. Doing it here as well gives Record the
        // ordered, clamped ends.
        ClipLine(x0, y0, x1, y1);
        DrawHorizontal(x0, x1, y0);
    }
    else if (x0 == x1)
    {
        if (y0 > y1)
            std::swap(y0, y1);
        ClipLine(x0, y0, x1, y1);
        DrawVertical(x0, y0, y1);
    }
    else
    {
        // A sloping line whose ends clamp to the same pixel is neither drawn nor recorded: (-5,
        // -3) to (-1, -1) collapses to (0, 0). A horizontal or vertical line in that position
        // still plots one pixel.
        if (!ClipLine(x0, y0, x1, y1))
            return 0;
        // Integer Bresenham along the major axis, both ends drawn.
        const int dx = std::abs(x1 - x0);
        const int dy = std::abs(y1 - y0);
        const int sx = x1 > x0 ? 1 : -1;
        const int sy = y1 > y0 ? 1 : -1;
        const bool xMajor = dx >= dy;
        const int major = xMajor ? dx : dy;
        const int minor = xMajor ? dy : dx;
        // The sign tells whether the next step also moves along the minor axis. For (0, 0) to (5,
        // 2) it starts at 2 * 2 - 5 = -1 and the rows for x = 0 to 5 are 0, 0, 1, 1, 2, 2.
        // Integers suffice because everything is doubled.
        int decision = 2 * minor - major;
        int x = x0;
        int y = y0;
        for (int i = 0; i <= major; ++i)
        {
            PlotPixel(x, y);
            if (decision > 0)
            {
                if (xMajor)
                    y += sy;
                else
                    x += sx;
                decision -= 2 * major;
            }
            decision += 2 * minor;
            if (xMajor)
                x += sx;
            else
                y += sy;
        }
    }
    Record(x0, y0, x1, y1, 'l', RecordedColour());
    return 1;
}

int CBaseDisplay::DrawBox(int x0, int y0, int x1, int y1)
{
    if (!m_drawingEnabled)
        return 1;
    if (m_width <= 0 || m_height <= 0)
        return 0;
    // The helpers take the corners by value and order them themselves, so the corners may come in
    // any order and are still unclipped for the next side. Only the recorded corners are clamped,
    // after the sides are drawn.
    DrawHorizontal(x0, x1, y0);
    DrawHorizontal(x0, x1, y1);
    DrawVertical(x0, y0, y1);
    DrawVertical(x1, y0, y1);
    ClipLine(x0, y0, x1, y1);
    Record(x0, y0, x1, y1, 'b', RecordedColour());
    return 1;
}

int CBaseDisplay::DrawPoint(int x, int y)
{
    if (!m_drawingEnabled)
        return 1;
    if (!IsInside(x, y))
        return 0;
    PlotPixel(x, y);
    Record(x, y, x, y, 'p', RecordedColour());
    return 1;
}

int CBaseDisplay::FillRect(int x0, int y0, int x1, int y1, int colour)
{
    if (!m_drawingEnabled)
        return 1;
    // The right and bottom edges are exclusive: 0 to 10 fills columns 0 to 9. A rectangle wholly
    // outside gives empty loops, yet it is still recorded, with the corners as they were passed.
    const int left = std::max(x0, 0);
    const int top = std::max(y0, 0);
    const int right = std::min(x1, m_width);
    const int bottom = std::min(y1, m_height);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            FillPixel(x, y, colour);
    Record(x0, y0, x1, y1, 'f', colour);
    return 1;
}

int CBaseDisplay::DrawPolyline(const std::vector<int>& xs, const std::vector<int>& ys, bool closed)
{
    if (xs.size() != ys.size() || xs.empty())
        return 0;
    for (std::size_t i = 1; i < xs.size(); ++i)
        DrawLine(xs[i - 1], ys[i - 1], xs[i], ys[i]);
    // The closing side runs from the first point to the last. Each side is recorded as its own 'l'
    // entry, and a single point draws nothing but still returns 1.
    if (closed && xs.size() >= 2)
        DrawLine(xs.front(), ys.front(), xs.back(), ys.back());
    return 1;
}

int CBaseDisplay::DrawEllipse(int cx, int cy, int rx, int ry)
{
    if (!m_drawingEnabled)
        return 1;
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (rx == ry)
    {
        // Midpoint circle, eight symmetric points.
        auto plot8 = [&](int x, int y)
        {
            PlotIfInside(cx + x, cy + y);
            PlotIfInside(cx - x, cy + y);
            PlotIfInside(cx + x, cy - y);
            PlotIfInside(cx - x, cy - y);
            PlotIfInside(cx + y, cy + x);
            PlotIfInside(cx - y, cy + x);
            PlotIfInside(cx + y, cy - x);
            PlotIfInside(cx - y, cy - x);
        };
        // Walks one eighth of the circle, from the top to the diagonal, and mirrors it. Radius 3
        // starts with decision -2 and visits (0, 3), (1, 3), (2, 2). Radius 0 plots just the
        // centre and skips the loop.
        int x = 0;
        int y = rx;
        int decision = 1 - rx;
        plot8(x, y);
        while (x < y)
        {
            if (decision < 0)
            {
                decision += 2 * x + 3;
            }
            else
            {
                decision += 2 * (x - y) + 5;
                --y;
            }
            ++x;
            plot8(x, y);
        }
    }
    else if (rx == 0 || ry == 0)
    {
        // A flat ellipse is its axis.
        for (int i = -rx; i <= rx; ++i)
            PlotIfInside(cx + i, cy);
        for (int j = -ry; j <= ry; ++j)
            PlotIfInside(cx, cy + j);
    }
    else
    {
        // Two-region midpoint ellipse, four symmetric points.
        auto plot4 = [&](long long x, long long y)
        {
            const int px = static_cast<int>(x);
            const int py = static_cast<int>(y);
            PlotIfInside(cx + px, cy + py);
            PlotIfInside(cx - px, cy + py);
            PlotIfInside(cx + px, cy - py);
            PlotIfInside(cx - px, cy - py);
        };
        // The products need 64 bits: with radii 2000 and 1000 the term 4 * a2 * ry is already
        // 16,000,000,000.
        const long long a2 = static_cast<long long>(rx) * rx;
        const long long b2 = static_cast<long long>(ry) * ry;
        long long x = 0;
        long long y = ry;
        // Region 1: slope above -1; decisions scaled by 4.
        long long decision = 4 * b2 - 4 * a2 * ry + a2;
        // x advances every time here, and y drops only when the midpoint is not inside the curve.
        // Radii 4 and 2 start at decision -96 and visit (0, 2), (1, 2), (2, 2), (3, 1), leaving x
        // = 4, y = 0.
        while (b2 * x <= a2 * y)
        {
            plot4(x, y);
            if (decision < 0)
            {
                decision += 4 * b2 * (2 * x + 3);
            }
            else
            {
                decision += 4 * b2 * (2 * x + 3) + 4 * a2 * (2 - 2 * y);
                --y;
            }
            ++x;
        }
        // Region 2: from the remaining y down to 0.
        decision = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
        // Now y drops every time and x advances only when the decision is not positive. The
        // example above enters with decision 132, plots (4, 0) and ends.
        while (y >= 0)
        {
            plot4(x, y);
            if (decision > 0)
            {
                decision += 4 * a2 * (3 - 2 * y);
            }
            else
            {
                decision += 4 * b2 * (2 * x + 2) + 4 * a2 * (3 - 2 * y);
                ++x;
            }
            --y;
        }
    }
    Record(cx, cy, rx, ry, 'e', RecordedColour());
    return 1;
}

int CBaseDisplay::DrawText(int x, int y, const char* text)
{
    dsp_str(text, x, y);
    return 1;
}
