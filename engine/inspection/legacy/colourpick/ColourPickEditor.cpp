/*
 * Edits the shared colour pick list from single key presses and replays recorded measurements from
 * a text file. The editor loop loads the list, hands each key to HandleKey, which changes the list
 * returned by colour_pick_list(), and saves on the way out. The replay goes through its input line
 * by line, either testing names or gathering sums per name, and writes its files once the input
 * ends. Nothing here keeps its own copy of the list, so edits show at once to other users of it.
 */
#include "engine/inspection/legacy/colourpick/ColourPickEditor.h"

#include "engine/inspection/legacy/colourpick/ColourPickList.h"

#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"
#include "engine/frame/log/Logger.h"
#include "platform/paths/Files.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace
{

constexpr kyv::log::Logger kEditorLog("colour pick list", LOG_LEVEL_GENERAL);
constexpr const char* kRetestLog = "log/col_retest.txt";
// Limits the distinct names summed in one replay; further lines for names already held are still
// added.
constexpr int kRetestNames = 32;
// The two presets share no bit: 7 sets bits 0 to 2 and 248 sets bits 3 to 7. Key m can store any
// other value.
constexpr int kModeRgb = 7;
constexpr int kModeHsi = 248;

// Running totals for one name. The sums are 64-bit because values go up to 1000000 in size: an int
// could overflow after 2147 such lines.
struct RetestSlot
{
    std::string name;
    std::string type;
    std::array<long long, 3> sums{};
    int count = 0;
};

// The typed whole number, or the default for an empty or unreadable answer.
int AskNumber(const char* prompt, int current)
{
    char text[160];
    // The prompt is used as the format, so it must hold exactly one %d for the default shown in
    // brackets.
    std::snprintf(text, sizeof text, prompt, current);
    const std::optional<std::string> line = console_input().ReadLine(text);
    if (!line)
        return current;
    std::istringstream in(*line);
    int value = current;
    // A failed read may overwrite value, so the default is returned from current. "12abc" reads as
    // 12.
    if (!(in >> value))
        return current;
    return value;
}

std::string AskText(const char* prompt, const std::string& current)
{
    char text[300];
    std::snprintf(text, sizeof text, prompt, current.c_str());
    const std::optional<std::string> line = console_input().ReadLine(text);
    if (!line)
        return current;
    std::istringstream in(*line);
    std::string word;
    // Only the first word counts, so a typed path ends at its first blank.
    return in >> word ? word : current;
}

// The first three whole numbers after two words of a "c" line.
bool ReadRetestLine(const std::string& line, std::string& name, std::string& type,
                    std::array<int, 3>& values)
{
    std::istringstream in(line);
    std::string keyword;
    if (!(in >> keyword >> name >> type))
        return false;
    // Cut to the same length as the names of the pick list, so a long name still compares equal to
    // its cut form there.
    name = name.substr(0, kColourPickNameRoom);
    type = type.substr(0, kColourPickNameRoom);
    values = {};
    for (int& v : values)
    {
        long long read = 0;
        // Fewer than three readable numbers reject the whole line, and the caller skips it.
        if (!(in >> read))
            return false;
        v = static_cast<int>(std::clamp<long long>(read, -1000000, 1000000));
    }
    return true;
}

// Applies one key to the list. The result tells the caller whether the key was a command; the menu
// is printed again only then. Distance, box size and mask are not part of the saved text, and
// changing them does not raise the change count.
bool HandleKey(int key)
{
    ColourPickList& list = colour_pick_list();
    switch (key)
    {
    case '.':
        ConsolePrintf("\x1b[2J\x1b[H");
        break;
    case 'D':
        list.maxDistance = AskNumber("\nType maximum_colour_distance [%d] : ", list.maxDistance);
        break;
    case 'R':
        prompt_colour_retest();
        break;
    case 'b':
        list.boxSize = AskNumber("\nType Box Size in Pixels [%d] : ", list.boxSize);
        break;
    case 'd':
        if (list.count > 0)
        {
            // Removes the last entry. The lowered count is the index of the removed one: from 3
            // entries, count becomes 2 and entries[2] is cleared. picked follows so that the name
            // search does not reach past the end.
            --list.count;
            list.entries[static_cast<std::size_t>(list.count)] = ColourPickEntry();
            list.picked = list.count;
            ++list.changed;
        }
        ConsolePrintf("\nColour Deleted\n");
        break;
    case 'h':
        list.mask = kModeHsi;
        ConsolePrintf("Mode = HSI\n");
        break;
    case 'l':
        load_colour_pick_list(kGlobalColourListFile);
        break;
    case 'm':
        list.mask = AskNumber("\nType Bitmask [%d] : ", list.mask);
        break;
    case 'p':
        list_colour_pick_names();
        break;
    case 'r':
        list.mask = kModeRgb;
        ConsolePrintf("Mode = RGB\n");
        break;
    case 's':
        save_colour_pick_list(kGlobalColourListFile);
        break;
    case 'z':
        zero_colour_pick_list();
        break;
    default:
        return false;
    }
    return true;
}

} // namespace

int edit_global_colour_list()
{
    ConsolePrintf("Colour List Picker test Code Ver 0.98\n\n");
    load_colour_pick_list(kGlobalColourListFile);
    const char* commands = "\nCmds: l(oad, s(ave, t(rain, c(heck, b(oxSize, d(el, D(ist, m(ask, "
                           "p(rint\nz(ero, R(eload, ex(it : ";
    ConsolePrintf("%s", commands);
    ConsoleInput& input = console_input();
    while (input.HasKeySource())
    {
        const int key = input.ReadKey();
        // A negative key means the input has ended; like x it leaves the loop, so the saving below
        // still runs.
        if (key < 0 || key == 'x')
            break;
        // Echoes printable ASCII only, codes 32 to 126, so control keys do not disturb the
        // console.
        if (key >= ' ' && key < 127)
            con_putch(key);
        if (HandleKey(key))
            ConsolePrintf("%s", commands);
    }
    // An empty list is refused by the save, so leaving after z does not overwrite the file with
    // nothing.
    if (colour_pick_list().changed != 0)
        save_colour_pick_list(kGlobalColourListFile);
    return 0;
}

int retest_colour_list(const std::string& input, const std::string& output, int mode)
{
    std::ifstream in(input, std::ios::binary);
    if (!in)
    {
        kEditorLog.Line("retest_colour_list", "cannot read %s", input.c_str());
        return -1;
    }
    const ColourPickList& list = colour_pick_list();
    std::string log;
    std::vector<RetestSlot> slots;
    // "*" lets every type through. A t line replaces the filter for the lines after it, and an x
    // line does not reset it. Only mode 1 looks at the filter.
    std::string typeFilter = "*";
    int tested = 0;
    int failed = 0;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty())
            continue;
        std::istringstream words(line);
        std::string keyword, word;
        words >> keyword;
        switch (line[0])
        {
        case 'c':
        {
            std::string name, type;
            std::array<int, 3> v{};
            // This break leaves the switch, so an incomplete line is skipped and the replay goes
            // on.
            if (!ReadRetestLine(line, name, type, v))
                break;
            if (mode == 1)
            {
                if (typeFilter != "*" && type != typeFilter)
                    break;
                ++tested;
                const bool matched = list.count > 0 && name == list.entries[0].name;
                if (!matched)
                    ++failed;
                char text[256];
                std::snprintf(text, sizeof text,
                              "c %-12s %-12s [ %3d %3d %3d ] Matched to %3d at %3d Res= %s\n",
                              name.c_str(), type.c_str(), v[0], v[1], v[2], 0, 0,
                              matched ? "P" : "F");
                log += text;
                break;
            }
            // The name alone is the key: lines with the same name and different types share one
            // slot, which keeps the type seen last.
            auto slot = std::find_if(slots.begin(), slots.end(),
                                     [&](const RetestSlot& s) { return s.name == name; });
            if (slot == slots.end())
            {
                if (slots.size() >= static_cast<std::size_t>(kRetestNames))
                {
                    kEditorLog.Line("retest_colour_list", "more than %d names: %s left out",
                                    kRetestNames, name.c_str());
                    break;
                }
                // Inserting may move the vector's storage, so slot is taken from the result; the
                // old iterator would no longer be valid.
                slot = slots.insert(slots.end(), RetestSlot{name, type, {}, 0});
            }
            for (std::size_t i = 0; i < 3; ++i)
                slot->sums[i] += v[i];
            ++slot->count;
            slot->type = type;
            break;
        }
        case 't':
            if (words >> word)
                typeFilter = word.substr(0, kColourPickNameRoom);
            break;
        case 'x':
            // Drops the sums and counts gathered so far. The log keeps its earlier lines and gains
            // a mark where the counting began anew.
            slots.clear();
            ConsolePrintf("\nResettng the Colour tables\n");
            log += "!\n! Reset\n!\n";
            tested = failed = 0;
            break;
        default: // "m" lines carry a mode that nothing uses
            break;
        }
    }
    std::error_code error;
    // Written in each mode; without tests it holds only the reset marks, if there were any.
    if (!kyv::files::WriteFileAtomic(kRetestLog, log, error))
        kEditorLog.Line("retest_colour_list", "cannot write %s", kRetestLog);
    if (tested > 0)
        ConsolePrintf("\n%d Types measures, %d failed, results in log/col_retest.txt\n", tested,
                      failed);
    else
    {
        std::string lines;
        char text[256];
        for (const RetestSlot& s : slots)
        {
            // Whole-number averages, cut toward zero: sums of 10 and 11 give 21 / 2 = 10. The
            // averages fill the first three of the six values and the rest are 0, a line layout
            // the pick list reader accepts.
            const long long n = std::max(s.count, 1);
            std::snprintf(text, sizeof text, "colour %-12s %-12s %3lld %3lld %3lld %3d %3d %3d\n",
                          s.name.c_str(), s.type.c_str(), s.sums[0] / n, s.sums[1] / n,
                          s.sums[2] / n, 0, 0, 0);
            lines += text;
        }
        if (!kyv::files::WriteFileAtomic(output, lines, error))
            kEditorLog.Line("retest_colour_list", "cannot write %s", output.c_str());
    }
    ConsolePrintf("\nNew Colour lines are in %s\n", output.c_str());
    return mode == 1 ? 0 : static_cast<int>(slots.size());
}

int prompt_colour_retest()
{
    const std::string input = AskText("\nType Test Data To Reload [%s] : ", "log/col_test_raw.txt");
    const std::string output =
        AskText("\nType Colour Output File  [%s] : ", "colour/new_colours.txt");
    const int mode = AskNumber("\nType test Mode 0=load 1=test [%d] : ", 0);
    return retest_colour_list(input, output, mode);
}
