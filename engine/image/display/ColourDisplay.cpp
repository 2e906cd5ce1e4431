/*
 * Draws into a buffer of three bytes per pixel, stored blue, green, red with no padding between
 * rows. Pixels come from overlay indices through ColourBytes, from a grey source, or from three
 * separate planes that UpdateAll and UpdateRect interleave. SetPlanes has to come before those
 * two, which return 0 while a plane is absent. All these routes write the same buffer, so a later
 * one replaces what an earlier one left, overlay included. Nothing here paints; the inherited
 * Refresh does.
 */
#include "engine/image/display/ColourDisplay.h"

#include "platform/paths/Paths.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{

// Blue, green, red of the overlay colour indices 0-7.
constexpr std::array<std::array<unsigned char, 3>, 8> kOverlayColours = {{
    {0, 0, 0},       // black
    {0, 0, 255},     // red
    {0, 255, 0},     // green
    {255, 0, 0},     // blue
    {0, 255, 255},   // yellow
    {255, 0, 255},   // magenta
    {255, 255, 0},   // cyan
    {255, 255, 255}, // white
}};

// Serves the debug text only. Where pointers are wider than int, just the low part of the address
// is kept, so the number can identify a buffer but cannot be turned back into a pointer.
int AddressNumber(const void* pointer)
{
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(pointer));
}

} // namespace

CColourDisplay::CColourDisplay(int width, int height, int viewportWidth, int viewportHeight,
                               std::int32_t window, unsigned char* imageBuffer, int colourMode)
    : CBaseDisplay(width, height, viewportWidth, viewportHeight, window, imageBuffer, colourMode)
{
}

std::array<unsigned char, 3> CColourDisplay::ColourBytes(int index) const
{
    // Indices outside the table become grey from their low byte: 128 gives (128, 128, 128), and
    // 300 gives 44. Grey levels 0 to 7 cannot be reached this way, since the table takes those
    // indices.
    if (index >= 0 && index < static_cast<int>(kOverlayColours.size()))
        return kOverlayColours[static_cast<std::size_t>(index)];
    const auto grey = static_cast<unsigned char>(index);
    return {grey, grey, grey};
}

void CColourDisplay::WritePixel(int x, int y, const std::array<unsigned char, 3>& bgr)
{
    // The offset is counted in pixels and then tripled: in an image 100 wide, (2, 1) is pixel 102
    // and starts at byte 306. Nothing is checked here, so callers must pass a point inside the
    // image and have a buffer.
    unsigned char* p =
        m_imageBuffer + 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                             static_cast<std::size_t>(x));
    p[0] = bgr[0];
    p[1] = bgr[1];
    p[2] = bgr[2];
}

void CColourDisplay::PlotPixel(int x, int y)
{
    WritePixel(x, y, ColourBytes(m_colour));
}

void CColourDisplay::FillPixel(int x, int y, int colour)
{
    WritePixel(x, y, ColourBytes(colour));
}

int CColourDisplay::Clear()
{
    // The sizes are tested before the casts because a negative one would become a huge byte count.
    // The result is 1 even when there was nothing to clear.
    if (m_imageBuffer && m_width > 0 && m_height > 0)
        std::memset(m_imageBuffer, 0,
                    3 * static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height));
    return 1;
}

// x1 and y1 are exclusive. The planes must have the same row length as the image, because one row
// offset serves all three, tripled for the buffer.
void CColourDisplay::PlanesToBuffer(int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; ++y)
    {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
        const unsigned char* red = m_red + row;
        const unsigned char* green = m_green + row;
        const unsigned char* blue = m_blue + row;
        unsigned char* out = m_imageBuffer + 3 * row;
        for (int x = x0; x < x1; ++x)
        {
            out[3 * x] = blue[x];
            out[3 * x + 1] = green[x];
            out[3 * x + 2] = red[x];
        }
    }
}

int CColourDisplay::UpdateAll()
{
    if (!m_red || !m_green || !m_blue || !m_imageBuffer)
        return 0;
    PlanesToBuffer(0, 0, m_width, m_height);
    return 1;
}

int CColourDisplay::UpdateRect(int x0, int y0, int x1, int y1)
{
    if (!m_red || !m_green || !m_blue || !m_imageBuffer)
        return 0;
    ClipLine(x0, y0, x1, y1);
    // The corners may arrive in any order; PlanesToBuffer counts upwards, so a reversed pair would
    // copy nothing.
    PlanesToBuffer(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    return 1;
}

int CColourDisplay::PutGreyRect(int x0, int y0, int x1, int y1, const unsigned char* grey)
{
    if (!grey || !m_imageBuffer || x0 < 0 || y0 < 0 || x1 < x0 || y1 < y0)
        return 0;
    // The source rows keep the full requested width even when the right side is cut off. With x0 =
    // 95, x1 = 105 and an image 100 wide, 5 pixels are written per row but the source still
    // advances by 10.
    const std::size_t sourceRow = static_cast<std::size_t>(x1 - x0);
    const int right = std::min(x1, m_width);
    const int bottom = std::min(y1, m_height);
    for (int y = y0; y < bottom; ++y)
    {
        const unsigned char* source = grey + static_cast<std::size_t>(y - y0) * sourceRow;
        for (int x = x0; x < right; ++x)
        {
            const unsigned char g = source[x - x0];
            WritePixel(x, y, {g, g, g});
        }
    }
    return 1;
}

int CColourDisplay::PutPixelRGB(int x, int y, int red, int green, int blue)
{
    if (!IsInside(x, y) || !m_imageBuffer)
        return 0;
    // The order is turned round from the red, green, blue arguments to the stored blue, green,
    // red. Values are not clamped: the cast keeps the low byte, so 256 becomes 0.
    WritePixel(x, y,
               {static_cast<unsigned char>(blue), static_cast<unsigned char>(green),
                static_cast<unsigned char>(red)});
    return 1;
}

int CColourDisplay::SetImageBuffer(unsigned char*)
{
    // Returns 1 so that display_set_buffer still reports success to callers that do not know which
    // kind of display is attached.
    return 1;
}

void CColourDisplay::SetPlanes(unsigned char* red, unsigned char* green, unsigned char* blue)
{
    // Only the pointers are kept, so the planes must stay valid for as long as UpdateAll or
    // UpdateRect may run. They are stored before the debug file is opened; failing to open it
    // loses only the text.
    m_red = red;
    m_green = green;
    m_blue = blue;
    std::FILE* file = std::fopen(kyv::paths::ToNative("/tmp/display.txt").c_str(), "w");
    if (!file)
        return;
    std::fprintf(file, "CColourDisplay debug data\n");
    std::fprintf(file, "Red = %7d, Green = %7d, Blue = %7d\n", AddressNumber(red),
                 AddressNumber(green), AddressNumber(blue));
    std::fprintf(file, "DIB = %7d\n\n", AddressNumber(m_imageBuffer));
    std::fprintf(file, "Width = %4d, Height = %4d, VPWidth = %4d, VPHeight = %4d, Depth = %4d\n",
                 m_width, m_height, m_viewportWidth, m_viewportHeight, m_colourMode);
    std::fclose(file);
}

// The grey plane must hold width times height bytes. The stored colour planes are left alone, so
// the next UpdateAll brings the colour picture back.
void CColourDisplay::ShowGrey(const unsigned char* grey)
{
    if (!grey || !m_imageBuffer)
        return;
    const std::size_t pixels =
        static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    for (std::size_t i = 0; i < pixels; ++i)
    {
        unsigned char* p = m_imageBuffer + 3 * i;
        p[0] = p[1] = p[2] = grey[i];
    }
}
