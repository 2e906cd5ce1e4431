// RenderText: black antialiased text on white whose size and ink follow the
// font's own metrics.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <climits>

#include "ImageTestSupport.h"
#include "engine/image/ImageOperations.h"

namespace
{

// The expected box is measured from this file, so it matches only while RenderText draws with the
// same face. A machine without the font fails at FT_New_Face.
constexpr const char* kFont = "/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf";

// Bounds are inclusive. They start inside out, so the first pixel or glyph sets all four, and a
// box without ink keeps left greater than right.
struct InkBox
{
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MIN;
};

} // namespace

TEST(RenderText, InkBoxMatchesTheFontMetrics)
{
    const std::string text = "AB";
    const int height = 24;
    CImage image;
    image.Create(3, 3, IMAGE_GRAY_8U);
    RenderText(image, text, height);
    ASSERT_FALSE(image.IsEmpty());
    EXPECT_EQ(image.Flags(), IMAGE_GRAY_8U | IMAGE_OWNS_DATA);

    // The same measurements straight from FreeType.
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, kFont, 0, &face), 0);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, height), 0);
    InkBox expected;
    int pen = 0;
    // The baseline row, counted from the bottom of the page. The descender is negative and in font
    // units: -512 of 2048 at height 24 would put the baseline 6 rows above the bottom.
    const int ascent =
        image.Height() - static_cast<int>(std::lround(-static_cast<double>(face->descender) *
                                                      height / face->units_per_EM));
    for (char c : text)
    {
        ASSERT_EQ(FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER), 0);
        const FT_GlyphSlot g = face->glyph;
        expected.left = std::min(expected.left, pen + g->bitmap_left);
        expected.right =
            std::max(expected.right, pen + g->bitmap_left + static_cast<int>(g->bitmap.width) - 1);
        expected.top = std::min(expected.top, ascent - g->bitmap_top);
        expected.bottom = std::max(expected.bottom,
                                   ascent - g->bitmap_top + static_cast<int>(g->bitmap.rows) - 1);
        // The advance is in 64ths of a pixel, so adding 32 before the shift rounds to the nearest:
        // 922 is 14.4 pixels and gives 14.
        pen += static_cast<int>((g->advance.x + 32) >> 6);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    EXPECT_EQ(image.Width(), pen); // the advances of a monospaced font
    InkBox ink;
    for (int y = 0; y < image.Height(); ++y)
    {
        for (int x = 0; x < image.Width(); ++x)
        {
            // Anything below pure white counts as ink, so the faint antialiased edges belong to
            // the box.
            if (image.GetPixel(x, y)[0] < 255)
            {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    EXPECT_EQ(ink.left, expected.left);
    EXPECT_EQ(ink.right, expected.right);
    EXPECT_EQ(ink.top, expected.top);
    EXPECT_EQ(ink.bottom, expected.bottom);
    EXPECT_EQ(image.GetPixel(0, 0)[0], 255); // white page
}

TEST(RenderText, EmptyTextGivesTheSmallestPage)
{
    CImage image;
    RenderText(image, "", 11);
    // Even without text the page keeps two columns and is not empty.
    EXPECT_EQ(image.Width(), 2);
    EXPECT_GE(image.Height(), 2);
}
