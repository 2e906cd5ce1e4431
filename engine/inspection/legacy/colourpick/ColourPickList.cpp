/*
 * Keeps the one shared list of named reference colours, reads and writes it as text, and finds the
 * entry nearest to a measured colour. Loading parses the file into entries and copies them to the
 * front of the list; the search scores candidates, sorts them, lets the three nearest vote by
 * first letter and turns the chosen name into a colour code. Entries from kColourPickMainEntries
 * on form a second block, counted by sCount, which the text functions neither read nor write. The
 * functions take no lock around the shared list.
 */
#include "engine/inspection/legacy/colourpick/ColourPickList.h"

#include "engine/inspection/legacy/board/ScanContext.h"

#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Logger.h"
#include "platform/paths/Files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace
{

constexpr kyv::log::Logger kPickLog("colour pick list", LOG_LEVEL_GENERAL);
// 1 / pi with pi taken as 3.141593.
constexpr double kInversePi = 0.3183098510851024;

// An empty name gives '\0', which matches none of the colour letters.
char FirstLetter(const std::string& name)
{
    return name.empty() ? '\0' : name[0];
}

bool BlueOrLime(char c)
{
    return c == 'b' || c == 'l';
}

std::string CutName(std::string word, const char* what)
{
    if (word.size() > kColourPickNameRoom)
    {
        kPickLog.Line("read_colour_pick_lines", "%s \"%s\" cut to %zu characters", what,
                      word.c_str(), kColourPickNameRoom);
        word.resize(kColourPickNameRoom);
    }
    return word;
}

// A whole number as the line's number format reads it, held to int; false
// when the word is none.
bool ReadInt(const std::string& word, int& value)
{
    const char* begin = word.data();
    const char* end = begin + word.size();
    // from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over.
    if (begin != end && *begin == '+')
        ++begin;
    long long v = 0;
    const auto [next, error] = std::from_chars(begin, end, v);
    if (next == begin)
        return false;
    // On overflow from_chars leaves v unchanged, so the sign decides which limit to use.
    // 3000000000 still fits v and is held to the int limit by the clamp below. A word such as
    // "12x" reads as 12.
    if (error == std::errc::result_out_of_range)
        v = *begin == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    value = static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return true;
}

// The chosen entry among the sorted nearest: the nearest unless the second
// and third share a first letter the nearest lacks.
const ColourPickEntry* ChooseNearest(const std::vector<const ColourPickEntry*>& sorted)
{
    if (sorted.empty())
        return nullptr;
    // A vote needs three candidates. With nearest names starting p, b, b the second is chosen;
    // with p, b, p or p, b, l the nearest stays.
    if (sorted.size() < 3)
        return sorted[0];
    const char first = FirstLetter(sorted[0]->name);
    const char second = FirstLetter(sorted[1]->name);
    const char third = FirstLetter(sorted[2]->name);
    if (first == second || first == third)
        return sorted[0];
    if (second == third)
        return sorted[1];
    return sorted[0];
}

// The first n entries from `from`, sorted by ascending distance (stable).
template <typename Distance>
std::vector<const ColourPickEntry*> SortedByDistance(const ColourPickList& list, int from, int n,
                                                     Distance distance)
{
    std::vector<std::pair<long long, const ColourPickEntry*>> scored;
    for (int i = 0; i < n; ++i)
    {
        // The caller must keep from + n within the entries. The pointers refer to the shared list
        // itself, so they hold only while its entries are not replaced.
        const ColourPickEntry& e = list.entries[static_cast<std::size_t>(from + i)];
        scored.emplace_back(distance(e), &e);
    }
    // Stable, so entries at equal distance keep their list order and the earlier one wins.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const ColourPickEntry*> sorted;
    for (const auto& s : scored)
        sorted.push_back(s.second);
    return sorted;
}

long long Square(long long v)
{
    // The 64-bit product matters for large inputs: a difference of 50000 squares to 2500000000,
    // beyond an int.
    return v * v;
}

} // namespace

ColourPickList& colour_pick_list()
{
    static ColourPickList list;
    return list;
}

// Puts every field back to its default, the mask, box size and distance limit included;
// zero_colour_pick_list leaves those three alone and counts as a change.
void reset_colour_pick_list()
{
    colour_pick_list() = ColourPickList();
}

void rg_to_hsl_arrays(const int* red, const int* green, int* hue, int* saturation, int* lightness,
                      int count)
{
    for (int i = 0; i < count; ++i)
    {
        const int r = red[i];
        const int g = green[i];
        const int mx = std::max(r, g);
        const int mn = std::min(r, g);
        // Equal channels have no hue. Leaving here also avoids dividing by a zero length when both
        // are 0. Hue 0 belongs to this case alone, since the computed hue is at least 10.
        if (mx == mn)
        {
            hue[i] = 0;
            saturation[i] = 0;
            lightness[i] = mx;
            continue;
        }
        lightness[i] = (mx + mn) / 2;
        // Saturation is the spread relative to the room at that lightness. Red 100 and green 50
        // give lightness 75, d = 150 and 50 * 256 / 150 = 85. Red 250 and green 200 give lightness
        // 225, d = 512 - 450 = 62 and saturation 206.
        const int d = lightness[i] > 128 ? 512 - mn - mx : mx + mn;
        saturation[i] = d == 0 ? 0 : static_cast<int>(static_cast<double>(mx - mn) * 256.0 / d);
        const double length = std::sqrt(static_cast<double>(g) * g + static_cast<double>(r) * r);
        const double angle = std::asin(std::clamp(g / length, -1.0, 1.0));
        // The angle runs from 0 for pure red to a quarter turn for pure green, so channels that
        // are not negative reach at most 127. Red 100 with green 50 gives about 0.4636 and hue 37;
        // pure red computes 0 and is raised to 10.
        hue[i] = std::clamp(static_cast<int>(angle * 255.0 * kInversePi), 10, 255);
    }
}

int colour_code_of_name(const std::string& name)
{
    // The first letter decides before any full name is compared, so "blue2" is blue. The two
    // silver names get through because s is not among the letters; plain "silver" stays unnamed.
    switch (FirstLetter(name))
    {
    case 'b':
        return COLOUR_BLUE;
    case 'l':
        return COLOUR_LIME;
    case 'p':
        return COLOUR_PINK;
    default:
        break;
    }
    if (name == "silverlime")
        return COLOUR_GREEN;
    if (name == "silverpink")
        return COLOUR_PURPLE;
    return COLOUR_UNNAMED;
}

int nearest_colour_name(int red, int /*blue*/, int hue, int /*saturation*/, int lightness,
                        int green)
{
    const ColourPickList& list = colour_pick_list();
    const std::string& device = scan_context().road.component.name;
    std::vector<const ColourPickEntry*> sorted;
    // Devices whose name starts with s are compared with the second block only, other devices with
    // the main block only.
    if (FirstLetter(device) == 's')
    {
        const int n = std::clamp(list.sCount, 0, kColourPickMainEntries);
        sorted = SortedByDistance(list, kColourPickMainEntries, n,
                                  [&](const ColourPickEntry& e) {
                                      // Red and green outweigh hue a hundredfold: a green
                                      // difference of 1 costs as much as a hue difference of 10.
                                      return (Square(red - e.red) + Square(green - e.green)) * 100 +
                                             Square(hue - e.hue);
                                  });
    }
    else
    {
        // The smaller of picked and count is used, and the clamp keeps a wrong count from reading
        // into the second block.
        const int n = std::clamp(std::min(list.picked, list.count), 0, kColourPickMainEntries);
        const bool deviceBlueOrLime = BlueOrLime(FirstLetter(device));
        sorted = SortedByDistance(list, 0, n,
                                  [&](const ColourPickEntry& e)
                                  {
                                      // When device and entry are both blue or lime, hue replaces
                                      // lightness and green weighs more: a green difference of 2
                                      // costs 1600 here and 1000 below. The choice is made per
                                      // entry, so distances from both formulas can meet in one
                                      // sort.
                                      if (deviceBlueOrLime && BlueOrLime(FirstLetter(e.name)))
                                          return Square(red - e.red) + Square(hue - e.hue) +
                                                 400 * Square(green - e.green);
                                      return Square(red - e.red) + Square(lightness - e.lightness) +
                                             250 * Square(green - e.green);
                                  });
    }
    const ColourPickEntry* chosen = ChooseNearest(sorted);
    const int code = chosen ? colour_code_of_name(chosen->name) : COLOUR_UNNAMED;
    // Indexed by the colour code, so the order must follow the COLOUR_ constants.
    static constexpr const char* kNames[] = {nullptr, "Lime", "Pink", "Blue", "Green", "Purple"};
    if (code != COLOUR_UNNAMED)
        ConsolePrintf("colour is %s\n", kNames[code]);
    return code;
}

std::vector<ColourPickEntry> read_colour_pick_lines(std::string_view text)
{
    std::vector<ColourPickEntry> entries;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(start, end - start));
        // Moved on before the tests below, so a skipped line cannot be read again.
        start = end + 1;
        // A NUL ends no word of the file's text: it reads as a blank.
        std::replace(line.begin(), line.end(), '\0', ' ');
        // Only the first letter is tested: "c" and "colour" lines are both taken, "!" lines and
        // indented ones are not.
        if (line.empty() || line[0] != 'c')
            continue;
        // Checked only when a further colour line turns up, so a file with exactly the full number
        // of colours logs nothing. The limit also lets the loader copy the result without a check
        // of its own.
        if (entries.size() >= static_cast<std::size_t>(kColourPickMainEntries))
        {
            kPickLog.Line("read_colour_pick_lines",
                          "the list is full at %d colours: the further lines are ignored",
                          kColourPickMainEntries);
            break;
        }
        std::istringstream words(line);
        std::string word;
        words >> word; // the line's keyword
        // The entry exists before its words are read, so a bare "colour" line still adds a
        // nameless entry.
        ColourPickEntry& entry = entries.emplace_back();
        if (words >> word)
            entry.name = CutName(word, "name");
        if (words >> word)
            entry.type = CutName(word, "type");
        // Stops at the first missing or unreadable number; the values before it are kept and the
        // rest keep their defaults.
        for (int& value : entry.values)
            if (!(words >> word) || !ReadInt(word, value))
                break;
    }
    return entries;
}

std::string colour_pick_list_text(const ColourPickList& list, const std::string& when)
{
    std::string text = "!\n! Kyv Colour picker list saved at " + when + "\n!\n";
    char line[256];
    const int count = std::clamp(list.count, 0, kColourPickMainEntries);
    for (int i = 0; i < count; ++i)
    {
        const ColourPickEntry& e = list.entries[static_cast<std::size_t>(i)];
        std::snprintf(line, sizeof line, "colour %-12s %-12s %3d %3d %3d %3d %3d %3d\n",
                      e.name.c_str(), e.type.c_str(), e.values[0], e.values[1], e.values[2],
                      e.values[3], e.values[4], e.values[5]);
        text += line;
    }
    return text;
}

int load_colour_pick_list(const std::string& path)
{
    ColourPickList& list = colour_pick_list();
    list.changed = 1;
    std::ifstream file(path, std::ios::binary);
    // A failed open leaves the entries and counts from before in place.
    if (!file)
    {
        kPickLog.Line("load_colour_pick_list", "cannot read %s", path.c_str());
        return -1;
    }
    std::ostringstream content;
    content << file.rdbuf();
    const std::vector<ColourPickEntry> read = read_colour_pick_lines(content.str());
    // Overwrites only the front of the list. After loading 5 colours over 8, entries 5 to 7 still
    // hold old data, but count and picked, both 5, keep the list functions from reaching them.
    std::copy(read.begin(), read.end(), list.entries.begin());
    list.count = static_cast<int>(read.size());
    list.picked = list.count;
    ConsolePrintf("\nLoaded %d Colours from the Pick List\n", list.count);
    return list.count;
}

int save_colour_pick_list(const std::string& path)
{
    ColourPickList& list = colour_pick_list();
    // Refusing an empty list keeps the file on disk. -1 means nothing to save and -2 a failed
    // write; the change count is cleared only after a successful one.
    if (list.count <= 0)
        return -1;
    std::error_code error;
    if (!kyv::files::WriteFileAtomic(path, colour_pick_list_text(list, current_date_time()), error))
    {
        ConsolePrintf("Error: Cannot Open colour list file <%s> to write\n", path.c_str());
        return -2;
    }
    ConsolePrintf("\nSaved %d Colours in the Pick List\n", list.count);
    list.changed = 0;
    return 0;
}

void list_colour_pick_names()
{
    const ColourPickList& list = colour_pick_list();
    ConsolePrintf("\n\nList Of Colours in the Colour Picker System\n\n");
    for (int i = 0; i < list.count; ++i)
    {
        const ColourPickEntry& e = list.entries[static_cast<std::size_t>(i)];
        ConsolePrintf("Colour %2d is called %20s  %s\n", i, e.name.c_str(), e.type.c_str());
    }
}

void zero_colour_pick_list()
{
    ColourPickList& list = colour_pick_list();
    // The loop covers the second block as well, which is why sCount goes to 0 with the other
    // counts.
    for (ColourPickEntry& e : list.entries)
        e = ColourPickEntry();
    list.count = 0;
    list.sCount = 0;
    list.picked = 0;
    ++list.changed;
    ConsolePrintf("\nColour List Zeroed [OK]\n");
}
