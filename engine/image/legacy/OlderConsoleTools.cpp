/*
 * Provides text console dialogues: number prompts, a list to pick a name from, paged display of a
 * file, and frames made of line characters. sels hands its arguments to a Selection, whose loop
 * keeps the cursor on the page, redraws when the page moves, waits for a key and acts on it until
 * there is a result. Frames go from draw_text_box through draw_text_window to
 * draw_text_window_line, which gathers a row and prints it when complete. The gathered row, the
 * next row number and the last selected name live in one static state, so they carry over between
 * calls.
 */
#include "engine/image/legacy/OlderConsoleTools.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"
#include "engine/image/legacy/OlderUtilities.h"
#include "engine/image/links/AcquisitionLink.h"
#include "engine/image/links/OlderImageLinks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

constexpr int kEscape = 27;
// A little over 360 seconds, counted anew for each key.
constexpr long kSelsTimeoutCentiseconds = 36001;
constexpr int kSelsPollMilliseconds = 100;
// The caller's default name buffer must have this much room, because HandleKey copies names into
// it with this limit.
constexpr int kSelsNameRoom = 31;
constexpr int kPageLines = 23;
constexpr int kDisplayLineRoom = 256;
constexpr int kSelectionRoom = 260;
constexpr int kViewportAtPointer = 3;

// The older console's state: the name chosen last, the text window's next
// row and whether line graphics are on.
struct ConsoleToolsState
{
    char selectedName[kSelectionRoom] = "";
    int nextRow = 0;
    bool graphicsOn = true;
    // Row being put together by draw_text_window_line; text may wait here from one call to the
    // next until it is flushed.
    std::string pendingRow;
};

ConsoleToolsState& TheState()
{
    static ConsoleToolsState state;
    return state;
}

// The console's line reader: the mute console of the engine answers an empty
// line at once, and so does the end of a typed input.
std::string ReadConsoleLine()
{
    return console_input().ReadLine("").value_or(std::string());
}

// The companion matters only for the corners b and t: l gives the left one, anything else the
// right one. An unknown letter adds nothing to the row.
const char* LineCharacter(char letter, char companion)
{
    switch (letter)
    {
    case 'b':
        return companion == 'l' ? "\xC0" : "\xD9";
    case 'h':
        return "\xC4";
    case 'l':
        return "\xC3";
    case 'r':
        return "\xB4";
    case 't':
        return companion == 'l' ? "\xDA" : "\xBF";
    case 'v':
        return "\xB3";
    default:
        return "";
    }
}

void FlushRow()
{
    ConsoleToolsState& state = TheState();
    if (!state.pendingRow.empty())
        ConsolePuts(state.pendingRow.c_str());
    state.pendingRow.clear();
}

// One row of a frame, written with line graphics off and on around it.
void FrameRow(const std::string& spec)
{
    console_graphics_off();
    draw_text_window_line(spec.c_str());
    console_graphics_on();
}

// The dot fills the companion place that draw_text_window_line reads after each letter: 3 and h
// give "3h.", and a negative count gives "0h.", which draws nothing.
std::string Repeat(int count, char letter)
{
    return std::to_string(std::max(count, 0)) + letter + '.';
}

// Compares from the first dot to the end, so a.b.c and x.c differ; two names without a dot count
// as equal.
bool SameTextAfterDot(const char* a, const char* b)
{
    const char* dotA = std::strchr(a, '.');
    const char* dotB = std::strchr(b, '.');
    return std::strcmp(dotA ? dotA : "", dotB ? dotB : "") == 0;
}

// The selection loop of sels, one round per key.
class Selection
{
public:
    Selection(char** names, int n, int pageRows, int x, int y, int width, char* defaultName,
              SelsKeyHandler handler, SelsRedraw redraw)
        : names_(names), n_(n), rows_(std::min(pageRows, n)), x_(x), y_(y), width_(width),
          defaultName_(defaultName), handler_(handler), redraw_(redraw)
    {
    }

    int Run();

private:
    void KeepCursorOnPage();
    void DrawPage();
    // -1 while no key came; -2 after the time-out.
    int WaitForKey();
    // The result when the key ends the selection; nothing otherwise.
    bool HandleKey(int key, int& result);

    // Not owned. n_ bounds the cursor, but locate_in_list walks on to a null pointer, so one must
    // follow the last name.
    char** names_;
    int n_;
    int rows_;
    int x_;
    int y_;
    int width_;
    char* defaultName_;
    SelsKeyHandler handler_;
    SelsRedraw redraw_;
    int chop_ = 0;
    int cursor_ = 0;
    int top_ = 0;
    // No page starts at -1, so the first round draws one.
    int drawnTop_ = -1;
    std::string search_;
};

int Selection::Run()
{
    log_printf("sels: about to check files for different bodies %d", n_);
    chop_ = check_list_extensions(names_, n_);
    log_printf("sels: Checked file_list for different bodies, chop=%d, defaul=%s", chop_,
               defaultName_ ? defaultName_ : "");
    // A default that is not in the list leaves the cursor on the first name, and locate_in_list
    // empties the caller's buffer.
    if (defaultName_ && *defaultName_)
        cursor_ = std::max(locate_in_list(names_, defaultName_), 0);
    log_printf("Sels: i=%3d for <%s> in list", cursor_, names_[cursor_]);
    if (redraw_)
        redraw_();
    // With x 10, y 5, width 20 and 8 rows the corners are 8, 4 and 31, 14, which draw_text_box
    // turns into 8 inner rows of 21 columns.
    draw_text_box(x_ - 2, y_ - 1, x_ + width_ + 1, y_ + rows_ + 1);
    for (;;)
    {
        KeepCursorOnPage();
        if (top_ != drawnTop_)
            DrawPage();
        const int key = WaitForKey();
        if (key == -2)
            return -2;
        int result = 0;
        if (HandleKey(key, result))
            return result;
    }
}

void Selection::KeepCursorOnPage()
{
    if (cursor_ >= top_ + rows_)
    {
        // Scrolls until the cursor is in the middle of the page or the last page is reached. With
        // 10 rows, 50 names and top_ 0, a cursor at 10 sets top_ to 5, while a jump to 49 sets it
        // to 40.
        while (top_ + rows_ < n_ && cursor_ > top_ + rows_ / 2)
            ++top_;
    }
    else if (cursor_ < top_)
    {
        top_ = cursor_;
    }
}

void Selection::DrawPage()
{
    disp_list_of_files(x_, y_, width_, names_, top_, std::min(top_ + rows_, n_), chop_);
    drawnTop_ = top_;
}

int Selection::WaitForKey()
{
    const long start = clock_centiseconds();
    for (;;)
    {
        // A waiting key is taken before the clock is looked at; without one, each round serves the
        // timed outputs and the mouse, then sleeps.
        if (wait_stub())
            return console_getch();
        older_image_services().UpdateTimedOutputs();
        int mouseX = 0, mouseY = 0, buttons = 0;
        get_mouse_now(&mouseX, &mouseY, &buttons);
        if (buttons)
            inspection_view_link().SetViewportByMode(kViewportAtPointer);
        if (clock_centiseconds() - start >= kSelsTimeoutCentiseconds)
            return -2;
        sleep_milliseconds(kSelsPollMilliseconds);
    }
}

bool Selection::HandleKey(int key, int& result)
{
    // Noted before the key acts, so a handler that calls get_selected_name finds the name under
    // the cursor, and after Return it is the chosen one.
    copy_bounded(TheState().selectedName, names_[cursor_]);
    const bool wholeListOnPage = rows_ >= n_;
    switch (key)
    {
    case kEscape:
        result = -1;
        return true;
    case '\n':
    case '\r':
        result = cursor_;
        return true;
    case kSelsKeyDown:
        // Wraps round only when the whole list fits on the page; in a longer list the cursor stops
        // at the end.
        cursor_ = cursor_ + 1 < n_ ? cursor_ + 1 : (wholeListOnPage ? 0 : cursor_);
        return false;
    case kSelsKeyUp:
        cursor_ = cursor_ > 0 ? cursor_ - 1 : (wholeListOnPage ? n_ - 1 : cursor_);
        return false;
    case kSelsKeyFirst:
        cursor_ = 0;
        return false;
    case kSelsKeyLast:
        cursor_ = n_ - 1;
        return false;
    case kSelsKeyPageUp:
        cursor_ = std::max(cursor_ - rows_, 0);
        return false;
    case kSelsKeyPageDown:
        cursor_ = std::min(cursor_ + rows_, n_ - 1);
        return false;
    default:
        break;
    }
    if (key == 11 || key == 12 || key == 15 || key >= 129)
    {
        if (!handler_)
        {
            ConsolePuts("\a");
            return false;
        }
        log_printf("SeS: cy=%3d, n=%2d cs= %s", cursor_ - top_, n_, names_[cursor_]);
        if (defaultName_)
            copy_bounded(defaultName_, kSelsNameRoom, names_[cursor_]);
        const int answer = handler_(key, names_[cursor_]);
        // -1 and -2 already stand for Escape and the time-out, so only a smaller answer ends the
        // selection; after any other it goes on.
        if (answer < -2)
        {
            result = answer;
            return true;
        }
        return false;
    }
    search_ += static_cast<char>(key);
    char wanted[kSelectionRoom];
    // locate_in_list empties its argument on a miss, so it gets a copy and search_ keeps what was
    // typed: a, then b looks for ab.
    copy_bounded(wanted, search_);
    const int found = locate_in_list(names_, wanted);
    log_printf("Sels Search <%s> in list, i= %d cy= %d", search_.c_str(), found, cursor_ - top_);
    if (found >= 0)
    {
        cursor_ = found;
        log_printf("Sels Locate <%s> in list, i= %d cy= %d", search_.c_str(), found,
                   cursor_ - top_);
    }
    return false;
}

} // namespace

// An answer of 0, which is also what an empty line or a line without a number gives, keeps the old
// value, so the operator types -1 to store 0. With 7 stored, 12 gives 12, an empty line leaves 7
// and -1 gives 0. The raw answer is returned, not the stored value.
int prompt_int(const char* format, int* value)
{
    if (!format || !value)
        return 0;
    ConsolePrintf(format, *value);
    const int answer = read_console_int();
    if (answer == -1)
        *value = 0;
    else if (answer != 0)
        *value = answer;
    return answer;
}

void prompt_two_ints(const char* format, int* a, int* b)
{
    if (!format || !a || !b)
        return;
    ConsolePrintf(format, *a, *b);
    int first = 0, second = 0;
    const std::string line = ReadConsoleLine();
    const int read = std::sscanf(line.c_str(), "%d %d", &first, &second);
    // Zero or a missing number keeps the old one: "5" changes only the first value, "0 8" only the
    // second. Here -1 is stored like any other number.
    if (read >= 1 && first != 0)
        *a = first;
    if (read >= 2 && second != 0)
        *b = second;
}

int read_console_int()
{
    const std::string line = ReadConsoleLine();
    int value = 0;
    // Only the start of the line has to be a number: "12abc" gives 12, "abc" gives 0.
    return std::sscanf(line.c_str(), "%d", &value) == 1 ? value : 0;
}

int sels(int x, int y, char** names, int n, int width, int pageRows, char* defaultName,
         SelsKeyHandler handler, SelsRedraw redraw)
{
    // Gives the same result as Escape. Selection needs at least one name, since it reads
    // names_[cursor_] before the first key.
    if (!names || n < 1 || pageRows < 1)
        return -1;
    Selection selection(names, n, pageRows, x, y, width, defaultName, handler, redraw);
    return selection.Run();
}

int locate_in_list(char** list, char* name)
{
    if (!list || !name)
        return -1;
    const std::size_t length = std::strlen(name);
    // An exact match is tried first for names longer than 3 characters, so that part1 finds itself
    // even when part10 stands before it in the list.
    if (length > 3)
        for (int i = 0; list[i]; ++i)
            if (std::strcmp(list[i], name) == 0)
                return i;
    // Shorter names, and longer ones without an exact match, take the first entry that starts with
    // them; an empty name therefore matches the first entry.
    for (int i = 0; list[i]; ++i)
        if (std::strncmp(list[i], name, length) == 0)
            return i;
    log_printf("ltil Cant find <%s>%d in list [ %s ]", name, static_cast<int>(length),
               list[0] ? list[0] : "");
    // Writes into the caller's buffer, so the name must be in writable memory and must be copied
    // first if it is still needed.
    name[0] = '\0';
    ConsolePuts("\a");
    return -1;
}

void disp_list_of_files(int x, int y, int width, char** list, int first, int end, int chop)
{
    log_printf("disp_list_of_files ( %d, %d, %d, %d, %d )", x, y, width, first, end);
    for (int i = std::max(first, 0); list && i < end && list[i]; ++i)
    {
        std::string name = list[i];
        if (chop)
        {
            // The search starts at the third character, so leading dots as in "../a.txt" stay and
            // only ".txt" is cut off.
            const std::size_t dot = name.size() > 2 ? name.find('.', 2) : std::string::npos;
            if (dot != std::string::npos)
                name.erase(dot);
        }
        // Pads short names with spaces and cuts long ones, so that each takes exactly width
        // characters.
        name.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
        ConsolePrintf(" %s", name.c_str());
    }
}

int check_list_extensions(char** list, int n)
{
    // Each name is compared with the first one; a list of one name, or none, counts as having a
    // common extension. sels uses the answer as the chop flag for drawing.
    for (int i = 1; list && i < n; ++i)
    {
        if (!SameTextAfterDot(list[0], list[i]))
        {
            log_printf("Different extensions found at %d out of %d", i, n);
            return 0;
        }
    }
    return 1;
}

// Points into the static state, so the text changes with the next key handled by a selection; copy
// it to keep it.
const char* get_selected_name()
{
    return TheState().selectedName;
}

int display_file(const char* path)
{
    std::FILE* file = path ? open_older_file(path, "r") : nullptr;
    if (!file)
    {
        ConsolePrintf("\nSorry, cannot open %s for reading ! \n\a", path ? path : "");
        return console_getch();
    }
    char line[kDisplayLineRoom];
    int shown = 0;
    int pageEnd = kPageLines;
    bool stopped = false;
    // A line longer than 255 characters arrives in several pieces, and each piece counts as a line
    // of the page.
    while (!stopped && std::fgets(line, sizeof line, file))
    {
        ConsolePuts(line);
        if (++shown < pageEnd)
            continue;
        const int key = console_getch();
        if (key == 'q' || key == 'x')
            stopped = true;
        pageEnd = shown + (key == '\n' ? 1 : kPageLines);
    }
    std::fclose(file);
    ConsolePrintf("\nFinished display of file %s, strike any key !", path);
    return console_getch();
}

void console_put_string(const char* text)
{
    if (text && *text)
        ConsolePuts(text);
}

void console_new_line()
{
    ConsolePuts("");
}

void console_repeat_char(int c, int count)
{
    if (count > 0)
        ConsolePuts(std::string(static_cast<std::size_t>(count), static_cast<char>(c)).c_str());
}

void console_blank_lines(int count)
{
    for (int i = 0; i < count; ++i)
        console_new_line();
}

// Each letter of the style draws one row, and the result is the row after the last: "tvvb" at y 5
// returns 9.
int draw_text_window(int x, int y, const char* style, int width)
{
    (void)x; // the console has no cursor to place
    int row = y;
    for (const char* letter = style; letter && *letter; ++letter)
    {
        switch (*letter)
        {
        case 't':
            FrameRow("tl" + Repeat(width, 'h') + "tr");
            break;
        case 'm':
            FrameRow("l." + Repeat(width, 'h') + "r.");
            break;
        case 'v':
            console_graphics_off();
            // The left edge and the blank inside are put into the pending row directly; the call
            // below adds the right edge and its e prints the row.
            TheState().pendingRow = std::string("\xB3") +
                                    std::string(static_cast<std::size_t>(std::max(width, 0)), ' ');
            draw_text_window_line("v.e.");
            console_graphics_on();
            break;
        case 'b':
            FrameRow("bl" + Repeat(width, 'h') + "br");
            break;
        case 'H':
            // Two more than the inner width, to match rows that have an edge character on either
            // side.
            ConsolePuts(std::string(static_cast<std::size_t>(std::max(width + 2, 0)), '-').c_str());
            break;
        case 'V':
            console_new_line();
            break;
        default:
            // Goes on with the next letter of the style, so an unknown letter does not count as a
            // row.
            continue;
        }
        ++row;
    }
    TheState().nextRow = row;
    return row;
}

int draw_text_frame(int x, int y, const char* style)
{
    return draw_text_window(x, y, style, 77);
}

void draw_text_box(int x1, int y1, int x2, int y2)
{
    // The inner width and the number of side rows leave out the borders; when y2 - y1 is 2 or
    // less, only the top and bottom rows are drawn.
    const int width = x2 - x1 - 2;
    int row = draw_text_window(x1, y1, "t", width);
    for (int i = 0; i < y2 - y1 - 2; ++i)
        row = draw_text_window(x1, row, "v", width);
    draw_text_window(x1, row, "b", width);
}

// Reads items of an optional count, a letter and a companion character: "tl3h.tr" gives a left
// corner, three h characters and a right corner. The letter e prints the row gathered so far, and
// its companion is skipped.
void draw_text_window_line(const char* spec)
{
    std::string& row = TheState().pendingRow;
    for (const char* c = spec; c && *c;)
    {
        int count = 0;
        bool counted = false;
        while (*c >= '0' && *c <= '9')
        {
            // The limit of 1000 keeps a long run of digits from overflowing the count.
            count = std::min(count * 10 + (*c++ - '0'), 1000);
            counted = true;
        }
        const char letter = *c ? *c++ : '\0';
        const char companion = *c ? *c++ : '\0';
        if (letter == '\0')
            break;
        if (letter == 'e')
        {
            FlushRow();
            continue;
        }
        for (int i = 0; i < (counted ? count : 1); ++i)
            row += LineCharacter(letter, companion);
    }
    // Without an e in the spec the row is printed here; with one, whatever follows the last e
    // waits for the next call.
    if (!row.empty() && (!spec || std::strchr(spec, 'e') == nullptr))
        FlushRow();
}

void console_graphics_on()
{
    TheState().graphicsOn = true;
}

void console_graphics_off()
{
    TheState().graphicsOn = false;
}

// The row after the last one drawn by draw_text_window, or 0 before the first call.
int text_window_next_row()
{
    return TheState().nextRow;
}
