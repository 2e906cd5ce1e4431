/*
 * Draws text point by point from a bitmap font loaded on first use: dsp_str sets the cursor,
 * draw_font_string walks the text, draw_font_char finds the glyph and PlotGlyphPoint enlarges its
 * set bits. One static record holds font, scale, cursor and text area for all these calls, so a
 * scale set for one text also applies to the next. A failed load is remembered and not tried again
 * until reset_screen_text.
 */
#include "engine/image/display/ScreenText.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/display/ImagePlanes.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace
{

constexpr int kReadChunk = 10240;
constexpr int kInitialAreaWidth = 768;
constexpr int kInitialAreaHeight = 576;

struct ScreenTextState
{
    FontState state = FONT_NOT_LOADED;
    std::unique_ptr<unsigned char[]> table;
    int scaleX = 1;
    int scaleY = 1;
    int cursorX = 0;
    int cursorY = 0;
    // Limits at which the cursor wraps. load_font_file replaces them with XS and YS if both are
    // positive at that moment; a later change of image size does not reach them.
    int areaWidth = kInitialAreaWidth;
    int areaHeight = kInitialAreaHeight;
    FontNameReader reader = nullptr;
};

ScreenTextState theText;

const char* MuteConsoleLine()
{
    return "";
}

// Reads at most the table's size of the file, in chunks, into the table.
std::size_t ReadFontText(std::FILE* file, unsigned char* table)
{
    std::size_t total = 0;
    while (total < FONT_TABLE_BYTES)
    {
        const std::size_t wanted = std::min<std::size_t>(kReadChunk, FONT_TABLE_BYTES - total);
        const std::size_t got = std::fread(table + total, 1, wanted, file);
        total += got;
        // A short read means end of file or a read error; either way the text read so far is used.
        if (got < wanted)
            break;
    }
    return total;
}

// Decodes the hexadecimal text in place: lower-case digits count as
// upper-case, anything but a digit is skipped, two digits make a byte (the
// first the high half). The rest of the table is cleared.
void DecodeFontText(unsigned char* table, std::size_t length)
{
    // Each output byte uses up two digits, so out stays behind i and no unread text is
    // overwritten. "4g1" gives 0x41: the g is skipped while high keeps the 4.
    std::size_t out = 0;
    int high = -1;
    for (std::size_t i = 0; i < length; ++i)
    {
        unsigned char c = table[i];
        if (c >= 97)
            c = static_cast<unsigned char>(c - 32);
        const int digit =
            kyv::text::HexDigitValue(static_cast<char>(c), kyv::text::HexLetters::UpperOnly);
        if (digit < 0)
            continue;
        if (high < 0)
        {
            high = digit;
            continue;
        }
        table[out++] = static_cast<unsigned char>(high * 16 + digit);
        high = -1;
    }
    std::fill(table + out, table + FONT_TABLE_BYTES, 0);
}

std::FILE* OpenFontFile()
{
    std::string name = font_file();
    for (int attempt = 0;; ++attempt)
    {
        if (std::FILE* file = std::fopen(kyv::paths::ToNative(name).c_str(), "rb"))
            return file;
        ConsolePrintf("\nCannot open <%s>", name.c_str());
        // Tested before the prompt, so with 3 attempts the configured name and two answers are
        // tried, and the third failure returns without asking.
        if (attempt + 1 >= FONT_PROMPT_ATTEMPTS)
            return nullptr;
        ConsolePrintf("\nFont File name : ");
        const char* answer = (theText.reader ? theText.reader : MuteConsoleLine)();
        name = answer ? answer : "";
        if (!name.empty() && name[0] == 'x')
            return nullptr;
    }
}

void PlotGlyphPoint(int x, int y)
{
    if (theText.scaleX == 1 && theText.scaleY == 1)
    {
        display_point(x, y);
        return;
    }
    // At scale 2 x 3 one font pixel becomes six points, with (x, y) at the top left.
    for (int j = 0; j < theText.scaleY; ++j)
        for (int i = 0; i < theText.scaleX; ++i)
            display_point(x + i, y + j);
}

} // namespace

void set_font_name_reader(FontNameReader reader)
{
    theText.reader = reader;
}

int load_font_file()
{
    if (theText.state == FONT_LOADED)
        return 1;
    if (theText.state == FONT_UNAVAILABLE)
        return -1;

    // Set before the work is done; both failure paths below change it to FONT_UNAVAILABLE, which
    // makes later calls return -1 without prompting again.
    theText.state = FONT_LOADED;
    theText.table.reset(new (std::nothrow) unsigned char[FONT_TABLE_BYTES]);
    if (!theText.table)
    {
        ConsolePrintf("\nError: cammot dmalloc font in font4\n");
        theText.state = FONT_UNAVAILABLE;
        return -1;
    }
    std::FILE* file = OpenFontFile();
    if (!file)
    {
        theText.table.reset();
        theText.state = FONT_UNAVAILABLE;
        return -1;
    }
    // Any file that opens counts as a font: an empty one leaves a cleared table, whose characters
    // draw nothing.
    const std::size_t length = ReadFontText(file, theText.table.get());
    std::fclose(file);
    DecodeFontText(theText.table.get(), length);
    // The text area becomes the image, once there is one.
    if (XS > 0 && YS > 0)
    {
        theText.areaWidth = XS;
        theText.areaHeight = YS;
    }
    return 1;
}

int draw_font_char(int code, int x, int y)
{
    if (load_font_file() != 1)
        return -1;
    // The mask keeps the index within 1024 glyphs of 16 bytes, exactly FONT_TABLE_BYTES. Code 65
    // starts at byte 1040.
    const unsigned char* glyph = theText.table.get() + 16 * static_cast<std::size_t>(code & 0x3FF);
    for (int r = 0; r < FONT_CELL_HEIGHT; ++r)
    {
        const unsigned char bits = glyph[r];
        // Bit 0x80 is the leftmost column. Clear bits draw nothing, so the picture beneath shows
        // through.
        for (int c = 0; c < FONT_CELL_WIDTH; ++c)
            if (bits & (0x80 >> c))
                PlotGlyphPoint(x + theText.scaleX * c, y + theText.scaleY * r);
    }
    return 0;
}

void advance_text_cursor(int code)
{
    if (code == '\n')
    {
        theText.cursorX = 0;
        theText.cursorY += FONT_CELL_HEIGHT * theText.scaleY;
    }
    else if (code == '\b')
    {
        theText.cursorX -= FONT_CELL_WIDTH * theText.scaleX;
    }
    else if (code >= 32)
    {
        // The wrap follows the advance: in an area 768 wide at scale 1, a character drawn at 760
        // moves the cursor to 768 and so to x = 0 one line down.
        theText.cursorX += FONT_CELL_WIDTH * theText.scaleX;
        if (theText.cursorX >= theText.areaWidth)
        {
            theText.cursorX = 0;
            theText.cursorY += FONT_CELL_HEIGHT * theText.scaleY;
        }
    }
    // Wrap to the top (an empty area, before any image is known, cannot wrap).
    if (theText.areaHeight > 0)
        while (theText.cursorY >= theText.areaHeight)
            theText.cursorY -= theText.areaHeight;
}

int draw_font_string(const char* text)
{
    if (!text)
        return 0;
    if (*text == '_')
        ++text;
    // The cast makes codes from 128 up negative whether or not plain char is signed, so they end
    // the loop as the terminating zero does.
    for (; static_cast<signed char>(*text) >= 32; ++text)
    {
        if (*text == '^')
        {
            // The new line starts at x = 0, not at the x given to dsp_str.
            advance_text_cursor('\n');
            continue;
        }
        if (draw_font_char(static_cast<unsigned char>(*text), theText.cursorX, theText.cursorY) < 0)
            return -1;
        advance_text_cursor(static_cast<unsigned char>(*text));
    }
    return 0;
}

int dsp_str(const char* text, int x, int y)
{
    if (x < 1)
        x = 2;
    log_printf("dsp_str: x=%d, y=%d, str= <%s>", x, y, text ? text : "");
    theText.cursorX = x;
    theText.cursorY = y;
    suspend_graphics_recording();
    // Failure comes back as a value, so recording is resumed in that case too.
    const int result = draw_font_string(text);
    resume_graphics_recording();
    return result;
}

int dsp_int(int value, int x, int y)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return dsp_str(text, x, y);
}

int dsp_int3(int value, int x, int y)
{
    char text[16];
    std::snprintf(text, sizeof text, "%3d", value);
    return dsp_str(text, x, y);
}

int dsp_str_centred(int y, const char* text)
{
    // Comes first because the width below assumes unscaled cells. The scale stays at 1 x 1 for
    // later text, even when text is null.
    set_font_scale(1, 1);
    if (!text)
        return 0;
    const int width = FONT_CELL_WIDTH * static_cast<int>(std::strlen(text));
    // Ten characters in a viewport 640 wide give x = 280. Text wider than the viewport gives 0,
    // which dsp_str then turns into 2.
    const int x = std::max((viewport_width - width) / 2, 0);
    return dsp_str(text, x, y);
}

int dsp_str_centred_at(const char* text, int centreX, int y)
{
    if (!text)
        return 0;
    set_font_scale(1, 1);
    return dsp_str(text, centreX - FONT_CELL_WIDTH * static_cast<int>(std::strlen(text)) / 2, y);
}

void clamp_font_scale()
{
    theText.scaleX = std::clamp(theText.scaleX, 1, 8);
    theText.scaleY = std::clamp(theText.scaleY, 1, 8);
}

int set_font_scale(int sx, int sy)
{
    // Zero keeps the current factor: (0, 12) on a 1 x 1 scale leaves x at 1, clamps y to 8 and
    // returns 9.
    if (sx != 0)
        theText.scaleX = sx;
    if (sy != 0)
        theText.scaleY = sy;
    clamp_font_scale();
    return theText.scaleX + theText.scaleY;
}

int font_state()
{
    return theText.state;
}

const unsigned char* font_table()
{
    return theText.state == FONT_LOADED ? theText.table.get() : nullptr;
}

void get_text_cursor(int& x, int& y)
{
    x = theText.cursorX;
    y = theText.cursorY;
}

void set_text_cursor(int x, int y)
{
    theText.cursorX = x;
    theText.cursorY = y;
}

void get_font_scale(int& sx, int& sy)
{
    sx = theText.scaleX;
    sy = theText.scaleY;
}

void reset_screen_text()
{
    // The reader survives the reset. Assigning a fresh state frees the table, so pointers obtained
    // from font_table() become invalid.
    const FontNameReader reader = theText.reader;
    theText = ScreenTextState{};
    theText.reader = reader;
}
