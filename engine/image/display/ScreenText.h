#pragma once
// Screen text of the older code: an 8 x 16 bitmap font loaded from a
// hexadecimal text file on the first glyph drawn, drawn point by point on
// the current display through the display API. The font scale (1-8 in x and
// y) and the text cursor persist between calls.

#include "engine/frame/legacy/config/DataFileNames.h"

inline constexpr int FONT_TABLE_BYTES = 16384;
inline constexpr int FONT_CELL_WIDTH = 8;
inline constexpr int FONT_CELL_HEIGHT = 16;

enum FontState : int
{
    FONT_NOT_LOADED = 0,
    FONT_LOADED = 1,
    FONT_UNAVAILABLE = 2,
};

// Draws text with its top-left corner at (x, y) (x below 1 becomes 2);
// recording of overlay graphics is suspended meanwhile. "^" breaks the line;
// a leading "_" is skipped; the text ends at the first code below 32 or from
// 128 up.
int dsp_str(const char* text, int x, int y);
int dsp_int(int value, int x, int y);
int dsp_int3(int value, int x, int y);
// Scale 1 x 1, centred in the viewport (a text wider than it starts at 0).
int dsp_str_centred(int y, const char* text);
int dsp_str_centred_at(const char* text, int centreX, int y);
// A non-zero argument replaces the current value; both are then clamped
// into 1-8. Returns sx + sy.
int set_font_scale(int sx, int sy);
void clamp_font_scale();

// The steps of dsp_str.
int draw_font_string(const char* text);
int draw_font_char(int code, int x, int y); // -1 when the font is unavailable
void advance_text_cursor(int code);
int load_font_file(); // 1 loaded, -1 unavailable

// The font file is the data-file name table's font_file() (an engine path
// relative to the working folder unless rooted); set_font_file sets it.

// Where the answer to the prompt for another font file comes from: the
// console's line reader, which in the engine answers at once with an empty
// line (the default). After FONT_PROMPT_ATTEMPTS answers that name no
// readable file, or an answer beginning with "x", the font is unavailable.
inline constexpr int FONT_PROMPT_ATTEMPTS = 3;
using FontNameReader = const char* (*)();
void set_font_name_reader(FontNameReader reader); // nullptr: the mute console

// State for callers and tests.
int font_state();
const unsigned char* font_table(); // null until loaded
void get_text_cursor(int& x, int& y);
void set_text_cursor(int x, int y);
void get_font_scale(int& sx, int& sy);
// Forgets the loaded font, the scale and the cursor (as at process start).
void reset_screen_text();
