/*
 * Turns the text of a pad file into one process-wide table and answers type lookups and box
 * geometry from it. Loading runs from the board name through the file to the line parser, which
 * empties the table before it fills it. A type owns no pads itself: it holds the index of its
 * first pad and a count, so the pads of a type must stay contiguous and in file order. Sizes stay
 * in microns in the table and become pixels only when a box is worked out, with a separate scale
 * for each axis.
 */
#include "engine/components/pads/PadTable.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/paste/calibration/Scales.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>

namespace
{

// Longer lines are cut to this many bytes before parsing, so fields beyond the cut are lost while
// the line itself is still read.
constexpr std::size_t kPadLineLimit = 199;

template <std::size_t N>
void CopyPadField(std::array<char, N>& to, const std::string& word, const char* what,
                  const std::string& path)
{
    // Zeros first and at most N - 1 characters after: the last element stays '\0', so the field is
    // terminated even when the word is cut. A word of 45 characters in a field of 40 keeps its
    // first 39.
    to.fill('\0');
    if (word.size() > N - 1)
        log_printf("pad table %s: %s \"%s\" longer than %d characters: cut", path.c_str(), what,
                   word.c_str(), static_cast<int>(N - 1));
    std::copy_n(word.data(), std::min(word.size(), N - 1), to.data());
}

// A whole number of int range; false for anything else.
bool ReadPadInt(std::istringstream& in, int& value)
{
    // Read as 64 bits so that a number outside int is refused by the range test. On failure the
    // target keeps the value it had, which the callers use as their default.
    long long v = 0;
    if (!(in >> v) || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

// Adds a to b within int range.
int PadSum(int a, int b)
{
    // Summed in 64 bits and held to the int limits, since the operands come from a text file and a
    // signed overflow would be undefined.
    const long long s = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(s, INT_MIN, INT_MAX));
}

int PadPixelsX(int microns)
{
    return static_cast<int>(std::lround(microns_to_pixels_x(microns)));
}

int PadPixelsY(int microns)
{
    return static_cast<int>(std::lround(microns_to_pixels_y(microns)));
}

std::string_view PadName(const std::array<char, 40>& field)
{
    // Ends at the first '\0', or at the full 40 characters if there is none, so that comparisons
    // ignore the zero padding.
    return {field.data(),
            static_cast<std::size_t>(std::find(field.begin(), field.end(), '\0') - field.begin())};
}

} // namespace

PadTable& pad_table()
{
    static PadTable table;
    return table;
}

// Line order carries meaning: a bias applies to the pad lines after it, and a pad line belongs to
// the type line most recently stored.
int parse_pad_table(std::istream& in, PadTable& table, const std::string& path)
{
    table.pads.clear();
    table.types.clear();
    // A bias holds for the pad lines of its own file only.
    table.bias = 0;
    table.pads.reserve(kMaxPads);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.size() > kPadLineLimit)
            line.resize(kPadLineLimit);
        if (line.empty())
            continue;
        std::istringstream fields(line);
        std::string keyword;
        fields >> keyword;
        // Only the first character selects the kind of line. The whole first word was read above
        // merely to step over it, and a line starting with a space falls to the default case.
        switch (line[0])
        {
        case 'b':
        {
            int bias = 0;
            if (ReadPadInt(fields, bias))
                table.bias = bias;
            break;
        }
        case 't':
        {
            if (static_cast<int>(table.types.size()) >= kMaxPadTypes)
                break;
            PadType t;
            std::string name;
            fields >> name;
            CopyPadField(t.name, name, "type name", path);
            int orientation = -1;
            if (ReadPadInt(fields, orientation))
                t.orientation = orientation;
            // The index the next pad will get. A type with no pad lines keeps a count of 0.
            t.firstPad = static_cast<int>(table.pads.size());
            table.types.push_back(t);
            break;
        }
        case 'p':
        {
            if (static_cast<int>(table.pads.size()) >= kMaxPads)
                break;
            Pad p;
            std::string name, code;
            if (!ReadPadInt(fields, p.dx) || !ReadPadInt(fields, p.dy) ||
                !ReadPadInt(fields, p.x) || !ReadPadInt(fields, p.y) ||
                !ReadPadInt(fields, p.enabled))
            {
                log_printf("pad table %s: pad line without its five numbers skipped: %s",
                           path.c_str(), line.c_str());
                break;
            }
            fields >> name >> code;
            CopyPadField(p.name, name, "pad name", path);
            CopyPadField(p.classCode, code, "class code", path);
            // A bias outside 1..99 is ignored. It is added to the half sizes, so a bias of 25
            // turns a half width of 300 into 325 and widens the box by 50 microns.
            if (table.bias > 0 && table.bias < 100)
            {
                p.dx = PadSum(p.dx, table.bias);
                p.dy = PadSum(p.dy, table.bias);
            }
            table.pads.push_back(p);
            // Pads ahead of the first type line are stored but belong to no type. The count is
            // recomputed after each pad: first pad 12 with 15 pads stored gives 3.
            if (!table.types.empty())
            {
                PadType& t = table.types.back();
                t.padCount = static_cast<int>(table.pads.size()) - t.firstPad;
            }
            break;
        }
        default: // 'v' (the version, not used), comments and blank lines
            break;
        }
    }
    const int types = static_cast<int>(table.types.size());
    const int pads = static_cast<int>(table.pads.size());
    ConsolePrintf("%d Types and %d Pads loaded from %s", types, pads, path.c_str());
    log_printf("%d Types and %d Pads loaded from %s", types, pads, path.c_str());
    return pads;
}

int read_pad_table(const std::string& path)
{
    PadTable& table = pad_table();
    std::ifstream in(kyv::paths::ToNative(path), std::ios::binary);
    if (!in)
        return static_cast<int>(table.pads.size());
    return parse_pad_table(in, table, path);
}

int load_pad_table()
{
    const char* board = get_board_name();
    const std::string path = std::string("cad/") + (board != nullptr ? board : "") + ".tpp";
    PadTable& table = pad_table();
    // The same board again leaves the table alone, along with the extents extend_image has cached
    // in it.
    if (path == table.lastPath)
        return -1;
    table.lastPath = path;
    return read_pad_table(path);
}

// Both name and orientation must match exactly, and the earliest of duplicate types wins. The
// outputs are left untouched when nothing matches.
int find_pad_type(std::string_view name, int orientation, int* firstPad, int* padCount)
{
    const PadTable& table = pad_table();
    for (std::size_t i = 0; i < table.types.size(); ++i)
    {
        const PadType& t = table.types[i];
        if (t.orientation != orientation || PadName(t.name) != name)
            continue;
        if (firstPad != nullptr)
            *firstPad = t.firstPad;
        if (padCount != nullptr)
            *padCount = t.padCount;
        return static_cast<int>(i);
    }
    return -1;
}

int extend_image(std::string_view type, int orientation, std::string_view component, int* x1,
                 int* y1, int* x2, int* y2)
{
    const int w = *x2 - *x1;
    const int h = *y2 - *y1;
    const int cx = (*x1 + *x2) / 2;
    const int cy = (*y1 + *y2) / 2;
    const int index = find_pad_type(type, orientation, nullptr, nullptr);
    if (index < 0 || component.find('_') != std::string_view::npos)
        return 0;
    PadTable& table = pad_table();
    PadType& t = table.types[static_cast<std::size_t>(index)];
    // Computed once per type and kept in the table; a new parse creates fresh types with 0 and so
    // forces it again. A type without pads gets -99990 - 99990 = -199980, which is never wider
    // than a box, so nothing grows.
    if (t.extentWidth < 1)
    {
        int minX = 99990, maxX = -99990, minY = 99990, maxY = -99990;
        for (int i = t.firstPad; i < t.firstPad + t.padCount; ++i)
        {
            const Pad& p = table.pads[static_cast<std::size_t>(i)];
            minX = std::min(minX, PadSum(p.x, -p.dx));
            maxX = std::max(maxX, PadSum(p.x, p.dx));
            minY = std::min(minY, PadSum(p.y, -p.dy));
            maxY = std::max(maxY, PadSum(p.y, p.dy));
        }
        t.extentWidth = PadSum(maxX, -minX);
        t.extentHeight = PadSum(maxY, -minY);
    }
    const int wide = PadPixelsX(t.extentWidth);
    const int high = PadPixelsY(t.extentHeight);
    log_printf("extend_image: %s %s %d : was %5d %5d Now %5d %5d", std::string(component).c_str(),
               std::string(type).c_str(), orientation, w, h, wide, high);
    int result = 0;
    // Each axis is judged alone and grows about the old centre. With centre 200, width 100 and a
    // pad extent of 131 pixels, the half is 65 and the box becomes 135..265.
    if (w < wide)
    {
        *x1 = cx - wide / 2;
        *x2 = cx + wide / 2;
        result |= 1;
    }
    if (h < high)
    {
        *y1 = cy - high / 2;
        *y2 = cy + high / 2;
        result |= 2;
    }
    return result;
}

void pad_box_pixels(const Pad& pad, int cx, int cy, int* x1, int* y1, int* x2, int* y2)
{
    *x1 = cx + PadPixelsX(PadSum(pad.x, -pad.dx));
    *x2 = cx + PadPixelsX(PadSum(pad.x, pad.dx));
    *y1 = cy + PadPixelsY(PadSum(pad.y, -pad.dy));
    *y2 = cy + PadPixelsY(PadSum(pad.y, pad.dy));
}

void draw_pad_box(const Pad& pad, int cx, int cy, int colour)
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    pad_box_pixels(pad, cx, cy, &x1, &y1, &x2, &y2);
    // The colour set here stays the display's current colour after the call.
    display_set_colour(colour);
    display_line(x1, y1, x2, y2);
    display_line(x1, y2, x2, y1);
}
