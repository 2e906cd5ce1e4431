/*
 * Writes one byte per pixel straight into the image, at y * width + x, so overlay indices and grey
 * levels share the same values. Shapes come from the base class, which calls PlotPixel and
 * FillPixel with points already inside the image. Those two check nothing, while the rectangle and
 * single-pixel writers check their own input. Drawing replaces the grey values under it, and
 * nothing is kept here to restore them.
 */
#include "engine/image/display/DirectDisplay.h"

#include "engine/frame/log/Log.h"

#include <algorithm>
#include <cstring>

CDirectDisplay::CDirectDisplay(int width, int height, int viewportWidth, int viewportHeight,
                               std::int32_t window, unsigned char* imageBuffer, int colourMode)
    : CBaseDisplay(width, height, viewportWidth, viewportHeight, window, imageBuffer, colourMode)
{
}

int CDirectDisplay::Initialise()
{
    LogMessage("CDirectDisplay::Initialise", "initial", LOG_LEVEL_INITIAL, LOG_ENTERING, nullptr);
    // The colour mode is not consulted, unlike in the base version: the depth is 8 bits whatever
    // the constructor was given.
    return InitialiseBitmap("CDirectDisplay::Initialise", 8, true, PALETTE_GREY);
}

int CDirectDisplay::Clear()
{
    if (m_imageBuffer && m_width > 0 && m_height > 0)
        std::memset(m_imageBuffer, 0,
                    static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height));
    return 1;
}

void CDirectDisplay::PlotPixel(int x, int y)
{
    m_imageBuffer[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                  static_cast<std::size_t>(x)] = static_cast<unsigned char>(m_colour);
}

void CDirectDisplay::FillPixel(int x, int y, int colour)
{
    // The colour is stored as passed, without SetColour's mapping, so filling with 255 writes 255
    // and not the overlay white 7.
    m_imageBuffer[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                  static_cast<std::size_t>(x)] = static_cast<unsigned char>(colour);
}

int CDirectDisplay::RecordedColour() const
{
    // Reverses the mapping in SetColour: a caller's 255 is held as 7, drawn as 7 and recorded as
    // 255 again. A colour set directly as 7 is recorded as 255 too.
    return m_colour == DISPLAY_WHITE ? 255 : m_colour;
}

int CDirectDisplay::PutGreyRect(int x0, int y0, int x1, int y1, const unsigned char* grey)
{
    if (!grey || !m_imageBuffer || x0 < 0 || y0 < 0 || x1 < x0 || y1 < y0)
        return 0;
    const std::size_t sourceRow = static_cast<std::size_t>(x1 - x0);
    const int right = std::min(x1, m_width);
    const int bottom = std::min(y1, m_height);
    // Must precede the copy: with x0 = 120 in an image 100 wide, right - x0 is -20, which as a
    // size_t would be an enormous length. A rectangle fully to the right counts as done.
    if (right <= x0)
        return 1;
    for (int y = y0; y < bottom; ++y)
        std::memcpy(m_imageBuffer +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                        static_cast<std::size_t>(x0),
                    grey + static_cast<std::size_t>(y - y0) * sourceRow,
                    static_cast<std::size_t>(right - x0));
    return 1;
}

int CDirectDisplay::PutPixelRGB(int x, int y, int red, int /*green*/, int /*blue*/)
{
    if (!IsInside(x, y) || !m_imageBuffer)
        return 0;
    // One byte can hold a single component; for a grey pixel, where all three are equal, nothing
    // is lost.
    m_imageBuffer[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                  static_cast<std::size_t>(x)] = static_cast<unsigned char>(red);
    return 1;
}
