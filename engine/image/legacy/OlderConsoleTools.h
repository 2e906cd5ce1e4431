#pragma once
// The older code's console tools: number prompts, list selection, file
// paging and box-drawing frames. In the engine the console is the operator's
// message list; cursor positioning is a no-op and the key and line readers
// answer at once without input, so the interactive tools end by their
// time-outs or fall through with their defaults.

// Prompts.

// Writes the format with the current value and reads an int: a non-zero
// answer replaces the value, -1 stores 0. The answer.
int prompt_int(const char* format, int* value);
// Writes the prompt with both values and reads "%d %d"; each non-zero number
// read replaces its value.
void prompt_two_ints(const char* format, int* a, int* b);
// Reads a line and returns its integer value (0 for an empty line).
int read_console_int();

// Lists.

// Handler of the keys sels does not handle itself: the key and the name
// under the cursor; a result below -2 ends the selection with it.
using SelsKeyHandler = int (*)(int key, const char* name);
using SelsRedraw = void (*)();

// Keys sels understands besides Escape, line feed, carriage return and text.
enum SelsKey : int
{
    kSelsKeyDown = 14,
    kSelsKeyUp = 16,
    kSelsKeyFirst = 1011,
    kSelsKeyLast = 1012,
    kSelsKeyPageUp = 1500,
    kSelsKeyPageDown = 1501,
};

// Selection from n names: the chosen index; -1 for no names or Escape; -2
// when no key came for 36001 centiseconds; a handler's result below -2.
// `defaultName` (may be null; at least 31 bytes) receives the names handed
// to the handler.
int sels(int x, int y, char** names, int n, int width, int pageRows, char* defaultName,
         SelsKeyHandler handler, SelsRedraw redraw);
// The index of name in the null-ended list: for names longer than 3
// characters the first exact match, otherwise (or when none) the first entry
// that begins with it. Not found: logged, the name emptied, the bell rung, -1.
int locate_in_list(char** list, char* name);
// Writes entries first .. end - 1 padded and cut to width; with chop the
// extensions are left off.
void disp_list_of_files(int x, int y, int width, char** list, int first, int end, int chop);
// 1 when all n names have the same text after their first dot (or n <= 1).
int check_list_extensions(char** list, int n);
// The name sels had under its cursor at the last key.
const char* get_selected_name();
// Pages a text file on the console, 23 lines a page; the last key read.
int display_file(const char* path);

void console_put_string(const char* text);
void console_new_line();
void console_repeat_char(int c, int count);
void console_blank_lines(int count);

// Frames of code-page 437 line characters.

// Style letters: "t" top line, "m" separator, "v" side line, "b" bottom line
// (width inner characters each), "H" a line of width + 2 "-", "V" an empty
// row, "c" nothing. Each letter but "c" takes one row; returns (and keeps)
// the row after the frame.
int draw_text_window(int x, int y, const char* style, int width);
int draw_text_frame(int x, int y, const char* style);
void draw_text_box(int x1, int y1, int x2, int y2);
// Tokens of an optional count (default 1), a letter and its companion:
// "b" with "l" a bottom-left corner, else bottom-right; "h" a horizontal
// line; "l" a left tee; "r" a right tee; "t" with "l" a top-left corner,
// else top-right; "v" a vertical line; "e" flushes.
void draw_text_window_line(const char* spec);
void console_graphics_on();
void console_graphics_off();
// The row after the last frame drawn.
int text_window_next_row();
