/*
 * Draws a string with FreeType into a byte page and copies the page into a grey CImage. Measure
 * adds up the glyph advances first to fix the page size and baseline; the drawing loop then moves
 * its pen by the same advances, so both must round them alike. The mutex is held for the whole
 * render, and the font is opened anew on each call. When the library or font fails, a log entry is
 * written and the image is left as it was.
 */
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/frame/log/Log.h"
#include "engine/image/ImageOperations.h"

namespace
{

// Bold "Courier New" is drawn with Liberation Mono Bold, which has the same
// metrics.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf";
constexpr const char* kCategory = "OCV/OCR Layout";

struct LibraryDeleter
{
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter
{
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryHandle = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using FaceHandle = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

// FreeType faces are not safe to share between threads: one render at a time.
std::mutex g_renderMutex;

// Sizes in pixels; ascent is the distance from the top edge down to the baseline.
struct TextBox
{
    int width = 0;
    int height = 0;
    int ascent = 0;
};

// Line height from the font's Windows ascent and descent, as a text
// extent of the screen font measures it; width from the glyph advances.
TextBox Measure(FT_Face face, const std::string& text, int pixelHeight)
{
    TextBox box;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Font units to pixels: with 2048 units per em and a height of 32, an ascent of 1706 units
    // gives 26.7, rounded to 27.
    const double scale = static_cast<double>(pixelHeight) / face->units_per_EM;
    if (os2)
    {
        box.ascent = static_cast<int>(std::lround(os2->usWinAscent * scale));
        box.height = box.ascent + static_cast<int>(std::lround(os2->usWinDescent * scale));
    }
    else
    {
        // FreeType gives these sizes in 1/64 pixel, hence the shift. The descender is negative
        // below the baseline, so subtracting it adds to the height.
        box.ascent = static_cast<int>(face->size->metrics.ascender >> 6);
        box.height = box.ascent - static_cast<int>(face->size->metrics.descender >> 6);
    }
    for (unsigned char c : text)
    {
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0)
        {
            // Adding 32 rounds to the nearest pixel: 1229 / 64 = 19.2 gives 19, 1250 / 64 = 19.5
            // gives 20.
            box.width += static_cast<int>((face->glyph->advance.x + 32) >> 6);
        }
    }
    // Empty text has no advances, yet still yields a page 2 pixels wide.
    box.width = std::max(box.width, 2);
    box.height = std::max(box.height, 2);
    return box;
}

} // namespace

void RenderText(CImage& image, const std::string& text, int height)
{
    LogMessage("RenderText", kCategory, LOG_LEVEL_GENERAL, LOG_ENTERING, "String : %s",
               text.c_str());
    std::lock_guard lock(g_renderMutex);
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
    {
        LogMessage("RenderText", kCategory, LOG_LEVEL_GENERAL, LOG_EXITING,
                   "Font library not available");
        return;
    }
    const LibraryHandle library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), kFontFile, 0, &rawFace) != 0)
    {
        LogMessage("RenderText", kCategory, LOG_LEVEL_GENERAL, LOG_EXITING, "Cannot open font %s",
                   kFontFile);
        return;
    }
    // Declared after library, so the face is released before the library it belongs to, and both
    // before the lock.
    const FaceHandle face(rawFace);
    const int pixelHeight = std::max(height, 1);
    if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(pixelHeight)) != 0)
    {
        LogMessage("RenderText", kCategory, LOG_LEVEL_GENERAL, LOG_EXITING,
                   "Cannot size font to %d", pixelHeight);
        return;
    }
    const TextBox box = Measure(face.get(), text, pixelHeight);

    // White page, black antialiased ink.
    std::vector<std::uint8_t> page(static_cast<std::size_t>(box.width) * box.height, 255);
    int pen = 0;
    // Each byte is taken as one character code, so a multi-byte UTF-8 character is looked up as
    // several characters.
    for (unsigned char c : text)
    {
        if (FT_Load_Char(face.get(), c, FT_LOAD_RENDER) != 0)
        {
            continue;
        }
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        // Control characters draw nothing but still move the pen, as Measure counted them too; a
        // line feed starts no new line.
        if (c >= 0x20 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
        {
            const int left = pen + glyph->bitmap_left;
            // bitmap_top counts up from the baseline while page rows count down: ascent 27 and
            // bitmap_top 20 put the glyph's first row at 7.
            const int top = box.ascent - glyph->bitmap_top;
            for (int r = 0; r < static_cast<int>(bitmap.rows); ++r)
            {
                const int y = top + r;
                if (y < 0 || y >= box.height)
                {
                    continue;
                }
                const unsigned char* src =
                    bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
                for (int col = 0; col < static_cast<int>(bitmap.width); ++col)
                {
                    const int x = left + col;
                    if (x < 0 || x >= box.width || src[col] == 0)
                    {
                        continue;
                    }
                    std::uint8_t& p = page[static_cast<std::size_t>(y) * box.width + x];
                    // Coverage 55 gives grey 200 and 255 gives black; the minimum keeps the darker
                    // value where glyphs overlap.
                    p = static_cast<std::uint8_t>(std::min<int>(p, 255 - src[col]));
                }
            }
        }
        pen += static_cast<int>((glyph->advance.x + 32) >> 6);
    }

    if (!image.IsEmpty())
    {
        image.Free();
    }
    if (image.Create(box.width, box.height, IMAGE_OWNS_DATA | IMAGE_GRAY_8U) == IMAGE_STATE_VALID)
    {
        for (int y = 0; y < box.height; ++y)
        {
            for (int x = 0; x < box.width; ++x)
            {
                image.PutPixel(
                    x, y, CImage::Pixel{page[static_cast<std::size_t>(y) * box.width + x], 0, 0});
            }
        }
    }
    LogMessage("RenderText", kCategory, LOG_LEVEL_GENERAL, LOG_EXITING, "String : %s",
               text.c_str());
}
