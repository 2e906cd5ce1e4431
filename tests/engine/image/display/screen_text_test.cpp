/*
 * Checks the screen text routines by the pixels they leave in a small in-memory display. Each test
 * starts with a generated font, in which most printable glyphs are one dot, selected by file name
 * and a fresh display attached over a byte buffer. Strings are drawn through the global text
 * functions, and the list of inked positions then shows where each character cell began. The font
 * file, name reader, scale and cursor are global state, so the fixture resets them before and
 * after each test.
 */
#include "DisplayTestSupport.h"
#include "engine/image/display/DirectDisplay.h"
#include "engine/image/display/ImagePlanes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace
{

// A font whose printable glyphs are a single ink dot at their top-left
// corner, except 'F', which is all ink.
std::string DotFontText()
{
    std::string text;
    // Room for two hex digits and the terminating zero, which is enough because the values used
    // are 0, 0x80 and 0xFF.
    char cell[4];
    for (int code = 0; code < 256; ++code)
    {
        for (int row = 0; row < 16; ++row)
        {
            int bits = 0;
            if (code == 'F')
                bits = 0xFF;
            else if (code >= 32 && code < 128 && row == 0)
                bits = 0x80;
            std::snprintf(cell, sizeof cell, "%02x", bits); // lower case is read as well
            text += cell;
            // Each code gives one line of 16 values, so the glyph of code n is line n counted from
            // 0. The font has 256 x 16 bytes in all.
            text += row == 15 ? "\n" : ", ";
        }
    }
    return text;
}

class ScreenTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes before the font is chosen, so that no font or cursor from an earlier
        // test is carried into this one.
        ResetOlderDisplayState();
        std::filesystem::create_directories(folder.DriveC() / "fonts");
        WriteFont("dots.fnt", DotFontText());
        set_font_file("c:\\fonts\\dots.fnt");
        Attach(64, 48);
    }
    void TearDown() override
    {
        ResetOlderDisplayState();
        set_font_name_reader(nullptr);
        set_font_file(nullptr);
    }

    void WriteFont(const char* name, const std::string& text)
    {
        std::ofstream out(folder.DriveC() / "fonts" / name, std::ios::binary);
        out << text;
    }
    void Attach(int width, int height)
    {
        // The display draws straight into this buffer through the pointer it is given, so the
        // buffer is sized first and must not be resized while that display is in use. A second
        // call replaces both.
        buffer.assign(static_cast<std::size_t>(width) * height, 0);
        display =
            std::make_unique<CDirectDisplay>(width, height, width, height, 0, buffer.data(), 0);
        // The new display has to be registered here, because the assignment above has just
        // destroyed any earlier one.
        set_frame_display(display.get());
        display_attach(0, 0, 0, 0);
        display_set_colour(2);
    }
    // Positions of ink, in drawing order of rows.
    std::vector<std::pair<int, int>> Ink() const
    {
        // Rows are scanned from the top and each from left to right, so a dot on a lower text line
        // comes after all dots above it, whatever the order of drawing.
        std::vector<std::pair<int, int>> points;
        for (int y = 0; y < display->Height(); ++y)
            for (int x = 0; x < display->Width(); ++x)
                if (buffer[static_cast<std::size_t>(y * display->Width() + x)])
                    points.emplace_back(x, y);
        return points;
    }

    DisplayTestFolder folder;
    std::vector<unsigned char> buffer;
    std::unique_ptr<CDirectDisplay> display;
};

using Points = std::vector<std::pair<int, int>>;

TEST_F(ScreenTextTest, CaretBreaksTheLineAndLeadingUnderscoreIsSkipped)
{
    // A takes the cell at x 8 and B the next one at 16. The caret returns to x 0 and moves down
    // one glyph height, 4 + 16 = 20, where C and D follow.
    ASSERT_EQ(dsp_str("_AB^CD", 8, 4), 0);
    EXPECT_EQ(Ink(), (Points{{8, 4}, {16, 4}, {0, 20}, {8, 20}}));
    EXPECT_EQ(graphics_list_count(), 0); // text is not recorded
}

TEST_F(ScreenTextTest, ControlAndHighCodesEndTheText)
{
    // The literal is split because a hex escape takes every hex digit after it: written together,
    // C would become part of the escape.
    dsp_str("AB\xC8"
            "C",
            0, 0);
    EXPECT_EQ(Ink(), (Points{{2, 0}, {10, 0}})); // x below 1 starts at 2
    std::fill(buffer.begin(), buffer.end(), 0);
    dsp_str("A\tB", 8, 0);
    EXPECT_EQ(Ink(), (Points{{8, 0}}));
}

TEST_F(ScreenTextTest, ScaledGlyphsCoverTheirBlockAndAdvanceByIt)
{
    // The result is the sum of the two scales in force, 2 + 3. An 8 x 16 glyph then covers 16 x 48
    // pixels, from x 4 to 19, and the cursor ends at 20.
    EXPECT_EQ(set_font_scale(2, 3), 5);
    dsp_str("F", 4, 0);
    EXPECT_EQ(Ink().size(), 16u * 48u);
    EXPECT_EQ(Ink().front(), std::make_pair(4, 0));
    EXPECT_EQ(Ink().back(), std::make_pair(19, 47));
    int x = 0, y = 0;
    get_text_cursor(x, y);
    EXPECT_EQ(x, 20);

    // A zero leaves that scale as it was, here 2, and 12 is limited to 8. Below, -4 is raised to 1
    // while the zero keeps the 8.
    EXPECT_EQ(set_font_scale(0, 12), 2 + 8);
    int sx = 0, sy = 0;
    get_font_scale(sx, sy);
    EXPECT_EQ(sx, 2);
    EXPECT_EQ(sy, 8);
    EXPECT_EQ(set_font_scale(-4, 0), 1 + 8);
}

TEST_F(ScreenTextTest, TextWrapsAtTheImageWidthAndBackToTheTop)
{
    Attach(768, 576);
    // A fills the last cell, 760 to 767. B no longer fits and starts the next text line at x 0, y
    // 16.
    dsp_str("AB", 760, 0);
    EXPECT_EQ(Ink(), (Points{{760, 0}, {0, 16}}));

    // One line down from 570 is 586, past the height of 576, so the cursor reappears at the top
    // with the remainder, 10.
    set_text_cursor(0, 570);
    advance_text_cursor('\n');
    int x = 0, y = 0;
    get_text_cursor(x, y);
    EXPECT_EQ(y, 586 - 576);
}

TEST_F(ScreenTextTest, HexTextIsDecodedSkippingEverythingElse)
{
    WriteFont("small.fnt", "00 80,\n40 -- 20");
    set_font_file("c:\\fonts\\small.fnt");
    ASSERT_EQ(load_font_file(), 1);
    const unsigned char* table = font_table();
    ASSERT_NE(table, nullptr);
    const unsigned char expected[] = {0x00, 0x80, 0x40, 0x20, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), table));
    // A glyph takes 16 bytes, so the glyph of a code starts at 16 times the code.
    EXPECT_EQ(table[16 * 'A'], 0); // the rest of the table is empty, not text
}

TEST_F(ScreenTextTest, AMissingFontAsksForAnotherNameAndGivesUpInTheEnd)
{
    set_font_file("c:\\fonts\\missing.fnt");
    // A static variable can be used in the lambdas without a capture. It is set again on the next
    // line because its initialiser runs only once, even if the test is repeated in one process.
    static int asked = 0;
    asked = 0;
    set_font_name_reader(
        []() -> const char*
        {
            ++asked;
            return "c:\\fonts\\dots.fnt";
        });
    EXPECT_EQ(load_font_file(), 1);
    EXPECT_EQ(asked, 1);

    // The dots font is loaded by now. Without the reset the drawing below would find it and never
    // ask for a name.
    reset_screen_text();
    asked = 0;
    set_font_name_reader(
        []() -> const char*
        {
            ++asked;
            return "xit";
        });
    // No explicit load comes first: drawing a character tries to load the font itself and reports
    // the failure as -1.
    EXPECT_EQ(draw_font_char('A', 0, 0), -1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(font_state(), FONT_UNAVAILABLE);

    reset_screen_text();
    set_font_name_reader(nullptr); // the engine's console answers with nothing
    EXPECT_EQ(dsp_str("AB", 4, 4), -1);
    EXPECT_EQ(font_state(), FONT_UNAVAILABLE);
    EXPECT_TRUE(Ink().empty());
}

TEST_F(ScreenTextTest, CentredTextIsPlacedAroundTheCentre)
{
    dsp_str_centred(10, "AB"); // viewport 64: x = (64 - 16) / 2
    dsp_str_centred_at("AB", 40, 30);
    // Two characters are 16 pixels wide, so centring on 40 starts them at 40 - 8 = 32. The y value
    // is not centred: 30 is the top row of the glyphs.
    EXPECT_EQ(Ink(), (Points{{24, 10}, {32, 10}, {32, 30}, {40, 30}}));
}

TEST_F(ScreenTextTest, TheProjectFontHasTheLatinCapitals)
{
    ASSERT_TRUE(UseProjectFont(folder));
    ASSERT_EQ(load_font_file(), 1);
    const unsigned char a[16] = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                                 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};
    EXPECT_TRUE(std::equal(std::begin(a), std::end(a), font_table() + 16 * 'A'));
    for (int code = 'B'; code <= 'Z'; ++code)
        EXPECT_TRUE(std::any_of(font_table() + 16 * code, font_table() + 16 * code + 16,
                                [](unsigned char row) { return row != 0; }))
            << char(code);
}

} // namespace
