/*
 * Keeps the view state of an image buffer it does not own and draws the visible part into a
 * viewport-sized picture. Initialise has to run first: it limits the viewport, makes the palette
 * and marks the window ready, and until then Paint returns 0. Outside fit mode Paint hands the
 * image to the renderer with scroll, pan and zoom. In fit mode it first reduces the image into
 * m_fitBuffer and draws that instead. The reduction also sets m_fitScale, which the two point
 * conversions read, so they follow the last fitted picture.
 */
#include "engine/image/display/DisplayBitmap.h"

#include "platform/display/ViewportRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{

// Colours 1 to 15 count as graphics drawn over the image. 0 is left out, so black pixels take part
// in the averages like grey ones.
bool IsOverlayColour(unsigned char value)
{
    return value >= 1 && value <= 15;
}

} // namespace

CDisplayBitmap::CDisplayBitmap(unsigned width, unsigned height, unsigned viewportWidth,
                               unsigned viewportHeight, unsigned char* pixels, std::int32_t window,
                               int bitsPerPixel)
    : m_width(width), m_height(height), m_viewportWidth(viewportWidth),
      m_viewportHeight(viewportHeight), m_bitsPerPixel(bitsPerPixel),
      m_scrollBottom(viewportHeight), m_pixels(pixels), m_window(window)
{
}

CDisplayBitmap::~CDisplayBitmap() = default;

std::size_t CDisplayBitmap::ImageBytes() const
{
    return static_cast<std::size_t>(m_width) * m_height * static_cast<std::size_t>(BytesPerPixel());
}

// m_scrollBottom is the row just below the viewport, so it has to follow a change of the viewport
// height. An image 512 rows high cuts a 600-row viewport to 512.
void CDisplayBitmap::LimitViewportToImage()
{
    m_viewportWidth = std::min(m_viewportWidth, m_width);
    m_viewportHeight = std::min(m_viewportHeight, m_height);
    m_scrollBottom = m_scrollY + m_viewportHeight;
}

int CDisplayBitmap::Initialise(bool overlayColours, int paletteType)
{
    // Paint returns 0 while this is set, so nothing is drawn with a half-made palette.
    m_busy = true;
    m_overlayColours = overlayColours;
    LimitViewportToImage();
    m_windowReady = true;
    if (m_bitsPerPixel == 24)
        paletteType = PALETTE_NONE;
    // Creation comes first because SelectPalette refuses a type that has not been created.
    CreatePalette(paletteType);
    SelectPalette(paletteType);
    m_busy = false;
    return 1;
}

int CDisplayBitmap::CreatePalette(int type)
{
    if (type < 0 || type >= PALETTE_TYPE_COUNT)
        return 0;
    Palette& palette = m_palettes[static_cast<std::size_t>(type)];
    // An existing palette is kept as it is. A changed m_overlayColours therefore shows only after
    // DeletePalette and a new creation.
    if (palette.created)
        return 1;
    const PaletteColours colours = MakePaletteColours(type, m_overlayColours);
    palette.header = MakeBitmapHeader(static_cast<int>(m_width), static_cast<int>(m_height),
                                      m_bitsPerPixel, colours);
    palette.hasLogicalPalette = m_bitsPerPixel != 24;
    palette.created = true;
    return 1;
}

int CDisplayBitmap::DeletePalette(int type)
{
    if (type < 0 || type >= PALETTE_TYPE_COUNT ||
        !m_palettes[static_cast<std::size_t>(type)].created)
        return 0;
    // m_currentPalette is not changed here. If it names the deleted type, PaletteHeader returns
    // null and drawing goes on without a colour table.
    m_palettes[static_cast<std::size_t>(type)] = Palette{};
    return 1;
}

int CDisplayBitmap::SelectPalette(int type)
{
    if (type < 0 || type >= PALETTE_TYPE_COUNT ||
        !m_palettes[static_cast<std::size_t>(type)].created)
        return 0;
    m_previousPalette = m_currentPalette;
    m_currentPalette = type;
    return 1;
}

const BitmapHeaderBytes* CDisplayBitmap::PaletteHeader(int type) const
{
    if (type < 0 || type >= PALETTE_TYPE_COUNT ||
        !m_palettes[static_cast<std::size_t>(type)].created)
        return nullptr;
    return &m_palettes[static_cast<std::size_t>(type)].header;
}

int CDisplayBitmap::SetScroll(unsigned x, unsigned y)
{
    // A viewport wider than the image (before Initialise limits it) scrolls to 0.
    const unsigned maxX = m_width > m_viewportWidth ? m_width - m_viewportWidth : 0;
    const unsigned maxY = m_height > m_viewportHeight ? m_height - m_viewportHeight : 0;
    // With an image 1024 wide and a viewport of 512 the limit is 512, so a request for 700 is
    // stored as 512. The request is reduced, not refused.
    m_scrollX = std::min(x, maxX);
    m_scrollY = std::min(y, maxY);
    m_scrollBottom = m_viewportHeight + m_scrollY;
    return 1;
}

int CDisplayBitmap::GetScroll(unsigned& x, unsigned& y) const
{
    x = m_scrollX;
    y = m_scrollY;
    return 1;
}

int CDisplayBitmap::SetDirectDraw(bool /*on*/)
{
    return 0;
}

void CDisplayBitmap::FreeFitBuffer()
{
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<unsigned char>().swap(m_fitBuffer);
}

int CDisplayBitmap::SetZoom(int factor)
{
    if (factor < 1)
        return 0;
    // A fixed zoom and fit mode exclude each other, so the reduced picture is dropped. Nothing is
    // repainted here; the new factor shows at the next Paint.
    m_fitMode = false;
    FreeFitBuffer();
    m_zoom = static_cast<unsigned>(factor);
    return 1;
}

int CDisplayBitmap::SetPan(int x, int y)
{
    // The negative test stands before the casts, since a negative value cast to unsigned would
    // become a huge one. The pan is the image point at the viewport origin, to which the scroll
    // position is added.
    if (x < 0 || y < 0 || static_cast<unsigned>(x) >= m_width ||
        static_cast<unsigned>(y) >= m_height)
        return 0;
    m_panX = static_cast<unsigned>(x);
    m_panY = static_cast<unsigned>(y);
    return 1;
}

int CDisplayBitmap::FitToWindow()
{
    if (m_fitMode)
        return 0;
    try
    {
        m_fitBuffer.assign(static_cast<std::size_t>(m_viewportWidth) * m_viewportHeight *
                               static_cast<std::size_t>(BytesPerPixel()),
                           0);
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    // The mode is set before Paint so that Paint takes the fitted branch. Its result is not passed
    // on: 1 is returned even if Paint was busy and drew nothing.
    m_fitMode = true;
    Paint();
    return 1;
}

void CDisplayBitmap::RenderFitBuffer(const unsigned char* source)
{
    // Pixels outside the fitted rectangle are not written below, so clearing gives the border
    // value 0 and removes the previous picture.
    std::fill(m_fitBuffer.begin(), m_fitBuffer.end(), 0);
    const int d = BytesPerPixel();
    const int width = static_cast<int>(m_width);
    const int height = static_cast<int>(m_height);
    const int vw = static_cast<int>(m_viewportWidth);
    const int vh = static_cast<int>(m_viewportHeight);
    // Keeps the divisions below away from zero. m_fitScale then holds its earlier value.
    if (width <= 0 || height <= 0 || vw <= 0 || vh <= 0)
        return;

    // Image pixels per viewport pixel, leaving a 10-pixel border; a viewport
    // too small for the border is used whole.
    const int borderedWidth = vw > 10 ? vw - 10 : vw;
    const int borderedHeight = vh > 10 ? vh - 10 : vh;
    // The longer image side sets the scale. A 1024 x 512 image in a 522 x 522 viewport gives 1024
    // / 512 = 2.0, and the picture covers columns 5 to 516 and rows 133 to 388.
    const double s = width > height ? static_cast<double>(width) / borderedWidth
                                    : static_cast<double>(height) / borderedHeight;
    m_fitScale = s;

    int t = static_cast<int>((vh - height / s) * 0.5);
    int b = static_cast<int>(height / s + t);
    int l = static_cast<int>((vw - width / s) * 0.5);
    int r = static_cast<int>(width / s + l);
    // In a viewport that is not square the other side can come out larger than the viewport. These
    // limits keep the writes inside m_fitBuffer; r and b are exclusive.
    t = std::max(t, 0);
    l = std::max(l, 0);
    r = std::min(r, vw - 1);
    b = std::min(b, vh - 1);

    // The block size is the scale rounded up, so 2.0 gives 2 and both 2.5 and 3.0 give 3. It
    // selects the reduction method below.
    const int m = static_cast<int>(std::ceil(s));
    // The scale in 1/128 steps, so that each source position needs only a multiplication and a
    // shift. Scale 2.5 gives 320, and column 3 of the picture reads image column (3 * 320) >> 7 =
    // 7.
    const long long q = static_cast<long long>(s * 128);

    auto at = [&](int x, int y) -> unsigned char
    {
        x = std::min(x, width - 1); // blocks at the right and bottom edge stay inside
        y = std::min(y, height - 1);
        return source[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)) *
                      static_cast<std::size_t>(d)];
    };

    for (int y = t; y < b; ++y)
    {
        const int sy = std::min(static_cast<int>(((y - t) * q) >> 7), height - 1);
        unsigned char* out =
            m_fitBuffer.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(vw)) *
                                     static_cast<std::size_t>(d);
        for (int x = l; x < r; ++x)
        {
            const int sx = std::min(static_cast<int>(((x - l) * q) >> 7), width - 1);
            unsigned char* target = out + static_cast<std::size_t>(x) * static_cast<std::size_t>(d);
            // Without a reduction there is nothing to average. 24-bit pixels are copied whole at
            // every scale, because the overlay test and the sums below work on single-byte pixels.
            if (m <= 1 || d == 3)
            {
                std::memcpy(target,
                            source +
                                (static_cast<std::size_t>(sy) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(sx)) *
                                    static_cast<std::size_t>(d),
                            static_cast<std::size_t>(d));
                continue;
            }
            if (m <= 3)
            {
                // 2 x 2 block: an overlay colour wins, else the mean.
                const unsigned char block[4] = {at(sx, sy), at(sx + 1, sy), at(sx, sy + 1),
                                                at(sx + 1, sy + 1)};
                // Averaging would turn a thin line into a grey between its colour index and the
                // image, so the first overlay value found is taken unchanged.
                const unsigned char* overlay = std::find_if(block, block + 4, IsOverlayColour);
                *target = overlay != block + 4
                              ? *overlay
                              : static_cast<unsigned char>(
                                    (block[0] + block[1] + block[2] + block[3]) / 4);
                continue;
            }
            if (m == 4)
            {
                // Only 3 x 3 pixels are sampled, although the block size is 4. The order decides
                // which overlay colour wins when several are present: the inner 2 x 2 pixels come
                // first.
                static constexpr int kOrder[9][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0},
                                                     {2, 1}, {0, 2}, {1, 2}, {2, 2}};
                int sum = 0;
                int overlay = -1;
                for (const auto& step : kOrder)
                {
                    const unsigned char v = at(sx + step[0], sy + step[1]);
                    if (overlay < 0 && IsOverlayColour(v))
                        overlay = v;
                    // The shifts below multiply by 57/512, close to 1/9, without a division. Nine
                    // pixels of 200 give the sum 1800 and 3 + 225 - 28 = 200; nine of 255 give 255
                    // again, so the byte does not overflow.
                    sum += v;
                }
                *target = overlay >= 0
                              ? static_cast<unsigned char>(overlay)
                              : static_cast<unsigned char>((sum >> 9) + (sum >> 3) - (sum >> 6));
                continue;
            }
            // Larger reductions: the m x m block, an overlay colour first
            // (row by row), else the mean.
            long long sum = 0;
            int overlay = -1;
            for (int j = 0; j < m && overlay < 0; ++j)
                for (int i = 0; i < m; ++i)
                {
                    const unsigned char v = at(sx + i, sy + j);
                    if (IsOverlayColour(v))
                    {
                        overlay = v;
                        // This leaves only the inner loop; the test of overlay in the outer one
                        // ends the search. The partial sum is then unused.
                        break;
                    }
                    sum += v;
                }
            *target = overlay >= 0
                          ? static_cast<unsigned char>(overlay)
                          : static_cast<unsigned char>(sum / (static_cast<long long>(m) * m));
        }
    }
}

int CDisplayBitmap::RenderFitted(const unsigned char* source, unsigned char* destination)
{
    if (!source || !destination || !m_fitMode)
        return 0;
    RenderFitBuffer(source);
    const std::size_t rowBytes =
        static_cast<std::size_t>(m_viewportWidth) * static_cast<std::size_t>(BytesPerPixel());
    const std::size_t imageRowBytes =
        static_cast<std::size_t>(m_width) * static_cast<std::size_t>(BytesPerPixel());
    // The destination has the image's row length, so only the first m_viewportWidth pixels of each
    // row are replaced and the rest keep their contents. The viewport must be no wider than the
    // image, which Initialise ensures.
    for (unsigned y = 0; y < m_viewportHeight; ++y)
        std::memcpy(destination + y * imageRowBytes, m_fitBuffer.data() + y * rowBytes, rowBytes);
    return 1;
}

int CDisplayBitmap::ViewToImage(int& x, int& y) const
{
    if (m_fitMode)
    {
        // The scale is 0 until a first fitted picture has been made; the point then stays
        // unchanged and the result is still 1. Points in the border give coordinates outside the
        // image, as nothing is limited here.
        const double s = m_fitScale;
        if (s > 0.0)
        {
            x = static_cast<int>(s * (x - (m_viewportWidth - m_width / s) * 0.5));
            y = static_cast<int>(s * (y - (m_viewportHeight - m_height / s) * 0.5));
        }
        return 1;
    }
    const int zoom = static_cast<int>(std::max(m_zoom, 1u));
    // With zoom 2, pan 100 and scroll 50, viewport column 31 gives 15 + 100 + 50 = image column
    // 165.
    x = x / zoom + static_cast<int>(m_panX) + static_cast<int>(m_scrollX);
    y = y / zoom + static_cast<int>(m_panY) + static_cast<int>(m_scrollY);
    return 1;
}

int CDisplayBitmap::ImageToView(int& x, int& y) const
{
    if (m_fitMode)
    {
        const double s = m_fitScale;
        if (s > 0.0)
        {
            x = static_cast<int>(x / s + (m_viewportWidth - m_width / s) * 0.5);
            y = static_cast<int>(y / s + (m_viewportHeight - m_height / s) * 0.5);
        }
        return 1;
    }
    const int zoom = static_cast<int>(std::max(m_zoom, 1u));
    // Gives the first viewport pixel of the enlarged image pixel: with zoom 2, pan 100 and scroll
    // 50, column 165 returns to 30, also when it came from 31.
    x = (x - static_cast<int>(m_panX) - static_cast<int>(m_scrollX)) * zoom;
    y = (y - static_cast<int>(m_panY) - static_cast<int>(m_scrollY)) * zoom;
    return 1;
}

void CDisplayBitmap::DrawIntoWindow(const unsigned char* pixels, unsigned imageWidth,
                                    unsigned imageHeight, unsigned scrollX, unsigned scrollY)
{
    kyv::display::ViewState view;
    view.imageWidth = static_cast<int>(imageWidth);
    view.imageHeight = static_cast<int>(imageHeight);
    view.viewportWidth = static_cast<int>(m_viewportWidth);
    view.viewportHeight = static_cast<int>(m_viewportHeight);
    view.scrollX = static_cast<int>(scrollX);
    view.scrollY = static_cast<int>(scrollY);
    // The fitted picture already has its final size, so a stored zoom factor must not enlarge it
    // again.
    view.zoom = m_fitMode ? 1 : static_cast<int>(m_zoom);
    view.panX = static_cast<int>(m_panX);
    view.panY = static_cast<int>(m_panY);

    kyv::display::ImageView image;
    image.pixels = pixels;
    image.bytesPerPixel = BytesPerPixel();
    image.rowBytes =
        static_cast<std::size_t>(imageWidth) * static_cast<std::size_t>(BytesPerPixel());
    const BitmapHeaderBytes* header = PaletteHeader(m_currentPalette);
    // The colour table starts after the 40 header bytes.
    image.colourTable = header ? header->data() + 40 : nullptr;
    kyv::display::RenderViewport(view, image, m_windowPicture);
}

int CDisplayBitmap::Paint()
{
    if (m_busy || !m_windowReady || !m_pixels)
        return 0;
    if (m_fitMode)
    {
        // Made anew at each Paint, so changes in the image buffer show up and m_fitScale matches
        // what is drawn.
        RenderFitBuffer(m_pixels);
        // The fitted picture is viewport-sized and shown from its origin.
        DrawIntoWindow(m_fitBuffer.data(), m_viewportWidth, m_viewportHeight, 0, 0);
        return 1;
    }
    DrawIntoWindow(m_pixels, m_width, m_height, m_scrollX, m_scrollY);
    return 1;
}
