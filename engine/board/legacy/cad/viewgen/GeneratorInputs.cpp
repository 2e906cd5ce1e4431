/*
 * Turns the lines of the generator's text inputs into records, one reader for each kind of text.
 * The camera view stands alone; the type sizes and the skip list must be read before the board
 * data, as ReadBoardData hands both to MakeDevice to size or drop each device. Lines are told
 * apart mostly by their first character, and a line that lacks needed fields is usually passed
 * over. Problems go to the GeneratorMessages passed in, while an empty optional tells the caller
 * that there is nothing to go on with.
 */
#include "engine/board/legacy/cad/viewgen/GeneratorInputs.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/plx/PlxLineFields.h"
#include "engine/frame/utilities/CheckedMath.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace kyv::viewgen
{
namespace
{

// Word lengths of the generator's fields.
constexpr std::size_t kWordLength = 127;
// One less than this is the cut for both the skip list and the device lines, so a designator over
// 48 characters still matches itself.
constexpr std::size_t kSkipKeyLength = 49; // designator and its blank
constexpr std::size_t kTypeLength = 49;
constexpr std::size_t kLibraryNameLength = 19;
constexpr std::size_t kBlockNameLength = 31;
constexpr std::size_t kOddListLength = 1024;
// A view size larger than this is no camera's: the scale file is wrong.
constexpr double kLargestViewMicrons = 10'000'000.0;

std::string Cut(std::string_view text, std::size_t length)
{
    return std::string(text.substr(0, length));
}

// "%*s %d %d": the two numbers after the tag word.
bool TwoNumbers(const std::string& line, int& a, int& b)
{
    PlxFieldScanner scan(line, 0);
    return scan.Word().has_value() && scan.Int(a) && scan.Int(b);
}

bool StartsWithText(const std::string& text, std::string_view start)
{
    return text.compare(0, start.size(), start) == 0;
}

} // namespace

void GeneratorMessages::Greedy(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    greedy += kyv::text::FormatV(format, args);
    va_end(args);
}

void GeneratorMessages::Engine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string line = kyv::text::FormatV(format, args);
    va_end(args);
    while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    engine.push_back(std::move(line));
}

std::optional<CameraView> ReadCameraView(const std::optional<std::vector<std::string>>& lines,
                                         const std::string& fileName, GeneratorMessages& log)
{
    if (!lines.has_value())
        return std::nullopt;
    int videoWidth = 768, videoHeight = 576, borderX = 0, borderY = 0;
    double scaleX = 0, scaleY = 0;
    // The size is worked out after the loop, so the lines may come in any order and the last of a
    // kind counts.
    for (const std::string& line : *lines)
    {
        int a = 0, b = 0;
        if (line.empty() || !TwoNumbers(line, a, b))
            continue;
        switch (line[0])
        {
        case 'B':
            borderX = a;
            borderY = b;
            break;
        case 'v':
            videoWidth = a;
            videoHeight = b;
            break;
        case 'x':
        case 'y':
            // A scale of nothing per nothing is no scale: the line is left out.
            if (b != 0)
                (line[0] == 'x' ? scaleX : scaleY) = static_cast<double>(a) / b;
            break;
        default:
            break;
        }
    }
    // A width of 768 with the line x 10 1 and a border of 100 gives 768 * 10 - 200 = 7480.
    const double xv = videoWidth * scaleX - 2.0 * borderX;
    const double yv = videoHeight * scaleY - 2.0 * borderY;
    // Written as a negated test so that a NaN fails too. A missing x or y line leaves its scale at
    // 0 and ends here, and the upper limit keeps the casts to int below in range.
    if (!(xv >= 1 && yv >= 1 && xv <= kLargestViewMicrons && yv <= kLargestViewMicrons))
    {
        log.Greedy("Error while trying to read camera size. Exiting...\n");
        return std::nullopt;
    }
    if (videoWidth == 768 || videoHeight == 576)
        log.Greedy("%s: Using default camera resolution (%3d x %3d).\n", fileName.c_str(), 768,
                   576);
    return CameraView{static_cast<int>(xv), static_cast<int>(yv)};
}

const LibraryEntry* TypeSizes::Find(const std::string& name) const
{
    const auto it =
        std::lower_bound(entries.begin(), entries.end(), name,
                         [](const LibraryEntry& e, const std::string& n) { return e.name < n; });
    return it != entries.end() && it->name == name ? &*it : nullptr;
}

TypeSizes ReadTypeSizes(const std::vector<std::string>& lines, GeneratorMessages& log)
{
    // The second pass looks only at first letters, so this count of exact DEVICE words limits how
    // many entries it can store.
    std::size_t counted = 0;
    for (const std::string& line : lines)
    {
        PlxFieldScanner scan(line, 0);
        const std::optional<std::string_view> first = scan.Word();
        if (first.has_value() && *first == "DEVICE")
            ++counted;
    }
    TypeSizes sizes;
    LibraryEntry entry;
    for (const std::string& line : lines)
    {
        if (sizes.entries.size() >= counted)
            break;
        if (line.empty())
            continue;
        PlxFieldScanner scan(line, 0);
        scan.Word();
        int a = 0, b = 0, c = 0;
        switch (line[0])
        {
        case 'D':
        {
            std::string name;
            if (scan.Text(name))
                entry.name = Cut(name, kLibraryNameLength);
            break;
        }
        case 'S':
            if (scan.Int(a) && scan.Int(b))
            {
                entry.searchX = a;
                entry.searchY = b;
            }
            break;
        case 'L':
            if (scan.Int(a) && scan.Int(b) && scan.Word() && scan.Word() && scan.Int(c))
            {
                entry.lead1 = a;
                entry.lead2 = b;
                entry.lead3 = c;
            }
            break;
        case 'F':
            // Filter numbers are read only for names starting with b; the others keep 1 and 1. A
            // line with 9 and 20 is stored as 5 rows and a count of 15.
            if (!entry.name.empty() && entry.name[0] == 'b' && scan.Int(a) && scan.Int(b))
            {
                entry.filterRows = std::clamp(a, 1, 5);
                entry.filterCount = std::clamp(b, 1, 15);
            }
            // The F line closes the entry, so the name, sizes and leads have to come before it.
            sizes.entries.push_back(entry);
            entry = LibraryEntry{};
            break;
        default:
            break;
        }
    }
    // Find depends on this order. Being stable, it keeps repeated names in file order, so the
    // first in the file is the one found.
    std::stable_sort(sizes.entries.begin(), sizes.entries.end(),
                     [](const LibraryEntry& x, const LibraryEntry& y) { return x.name < y.name; });
    // n0000 is the entry MakeDevice falls back on; without it, a device of unknown type is
    // dropped.
    if (sizes.entries.empty())
        log.Greedy("Couldn't find any component data. Exiting...\n");
    else if (sizes.Find("n0000") == nullptr)
        log.Greedy("Can't find device data for n0000\n");
    return sizes;
}

std::set<std::string> ReadSkipList(const std::optional<std::vector<std::string>>& lines,
                                   const std::string& fileName, GeneratorMessages& log)
{
    std::set<std::string> skip;
    if (!lines.has_value())
    {
        log.Greedy("Can't open skip file %s\n", fileName.c_str());
        return skip;
    }
    std::string joined;
    for (const std::string& line : *lines)
    {
        PlxFieldScanner scan(line, 0);
        std::string designator;
        if (line.empty() || line[0] != 's' || !scan.Word() || !scan.Text(designator))
            continue;
        designator = Cut(designator, kSkipKeyLength - 1);
        // The limit holds back only the logged text; the set goes on taking designators. A
        // repeated one is logged once.
        if (skip.insert(designator).second && joined.size() < 4096)
            joined += designator + " ";
    }
    log.Engine("skip: %s \n", joined.c_str());
    return skip;
}

bool OddPartRulers::Listed(const std::string& type) const
{
    return std::find(listed.begin(), listed.end(), type) != listed.end();
}

std::optional<OddPartRulers::Ruler> OddPartRulers::Find(const std::string& type) const
{
    bool found = false;
    Ruler ruler;
    for (const std::string& line : lines)
    {
        if (line.empty())
            continue;
        PlxFieldScanner scan(line, 0);
        scan.Word();
        if (!found && line[0] == 't')
        {
            std::string name;
            if (scan.Text(name) && name == type)
            {
                found = true;
                // The angle is optional on the type line and counts as 0 when it cannot be read.
                if (!scan.Int(ruler.oddAngle))
                    ruler.oddAngle = 0;
            }
        }
        else if (found && line[0] == 'r')
        {
            // All five numbers must be there, though only the third and fourth are kept: r 1 2 30
            // 40 5 gives a 30 and b 40. A shorter r line is passed over and the search goes on.
            int values[5] = {};
            if (scan.Int(values[0]) && scan.Int(values[1]) && scan.Int(values[2]) &&
                scan.Int(values[3]) && scan.Int(values[4]))
            {
                ruler.a = values[2];
                ruler.b = values[3];
                return ruler;
            }
        }
    }
    return std::nullopt;
}

OddPartRulers ReadOddParts(const std::optional<std::vector<std::string>>& lines,
                           GeneratorMessages& log)
{
    OddPartRulers odd;
    if (!lines.has_value())
    {
        log.Greedy("No odd parts file\n");
        return odd;
    }
    // Find works on these lines later, so a type left off the list for want of room can still have
    // its ruler found.
    odd.lines = *lines;
    std::size_t used = 0;
    for (const std::string& line : *lines)
    {
        PlxFieldScanner scan(line, 0);
        const std::optional<std::string_view> tag = scan.Word();
        std::string name;
        if (!tag.has_value() || !StartsWithText(line, "type") || !scan.Text(name))
            continue;
        // Each name costs its length and one blank. Names of 10 characters cost 11, so 93 of them
        // fit at 1023 and the next is refused; a shorter one after it may still fit.
        if (used + name.size() + 1 >= kOddListLength)
        {
            log.Greedy("get_odd_part_list: overran buffer of size %d",
                       static_cast<int>(kOddListLength));
            continue;
        }
        used += name.size() + 1;
        odd.listed.push_back(name);
    }
    return odd;
}

namespace
{

// The split-part size rule of a designator with a "_": the first character
// from '1' to '8' or '*' after the "_" ('9' and '0' start no number).
void SplitPartSize(const std::string& designator, const LibraryEntry& entry, Device& device)
{
    // The caller has made sure that there is an underscore and has set the library sizes, which
    // stay wherever no rule below replaces them.
    const std::size_t underscore = designator.find('_');
    const std::string tail = designator.substr(underscore + 1);
    if (!device.type.empty() && device.type[0] == 'l')
    {
        const std::string fromUnderscore = designator.substr(underscore);
        const long long length = 1000LL * barcode_split_size(fromUnderscore.c_str(), device.angle);
        const int held = kyv::checked::ClampToInt(length);
        // Only the side along the part changes: the width at 0 or 180 degrees, the height
        // otherwise.
        const bool along = device.angle % 180 == 0;
        (along ? device.width : device.height) = held;
        return;
    }
    if (inspection_run_link().IsFfpComponent(designator).value_or(false))
    {
        // Copies, so a call that gives no size leaves the device untouched and the number rule
        // below takes over.
        int w = device.width, h = device.height;
        if (inspection_run_link().FfpComponentSize(designator, device.angle, &w, &h).has_value())
        {
            device.width = w;
            device.height = h;
            return;
        }
    }
    const std::size_t start = tail.find_first_of("12345678*");
    // No number or a star: a filterCount of 3 and filterRows of 2 give 2400 by 4000.
    if (start == std::string::npos || tail[start] == '*')
    {
        device.width = entry.filterCount * 800;
        device.height = entry.filterRows * 2000;
        return;
    }
    long long n = 0;
    // 0 and 9 count once a number has begun, so 19 is read as 19. The limit on n stops after six
    // digits at most, which keeps the product below within 64 bits.
    for (std::size_t i = start; i < tail.size() && tail[i] >= '0' && tail[i] <= '9' && n < 100000;
         ++i)
        n = n * 10 + (tail[i] - '0');
    // For u1_4 with lead1 100, lead2 900 and lead3 500, the height is 5 * 500 - 100 = 2400 and the
    // width 1800.
    device.height = kyv::checked::ClampToInt((n + 1) * entry.lead3 - entry.lead1);
    device.width = kyv::checked::ClampToInt(2LL * entry.lead2);
}

// A device record of a "d" line; nothing when it is dropped (said in the log).
std::optional<Device> MakeDevice(Device device, const TypeSizes& types,
                                 const std::set<std::string>& skip, GeneratorMessages& log)
{
    const LibraryEntry* entry = types.Find(device.type);
    if (entry == nullptr)
    {
        log.Greedy("Can't find device data for %7s, type %s. Setting to n0000\n",
                   device.designator.c_str(), device.type.c_str());
        // The device keeps the name n0000 from here on, so the split rules see that type too.
        device.type = "n0000";
        entry = types.Find(device.type);
    }
    if (skip.count(device.designator) != 0)
    {
        log.Greedy("Skipping %s\n", device.designator.c_str());
        return std::nullopt;
    }
    if (entry == nullptr)
    {
        log.Greedy("Dropped %s: no library entry for its type\n", device.designator.c_str());
        return std::nullopt;
    }
    device.width = entry->searchX;
    device.height = entry->searchY;
    if (device.designator.find('_') != std::string::npos)
        SplitPartSize(device.designator, *entry, device);
    return device;
}

std::optional<Device> ReadDeviceLine(const std::string& line)
{
    PlxFieldScanner scan(line, 0);
    Device d;
    int x = 0, y = 0;
    std::string designator, type, seventh, eighth, tenth;
    // The ninth word is required but not kept. If a field is missing the line is dropped without a
    // message.
    if (!scan.Word() || !scan.Int(x) || !scan.Int(y) || !scan.Text(designator) ||
        !scan.Text(type) || !scan.Int(d.angle) || !scan.Text(seventh) || !scan.Text(eighth) ||
        !scan.Word() || !scan.Text(tenth))
        return std::nullopt;
    d.x = x;
    d.y = y;
    d.designator = Cut(designator, kSkipKeyLength - 1);
    d.type = Cut(type, kTypeLength);
    d.partNumber = Cut(seventh, kWordLength);
    d.eighth = Cut(eighth, kWordLength);
    d.tenth = Cut(tenth, kWordLength);
    // u7_2 gives u7; without an underscore find gives npos and the whole designator is kept.
    d.base = Cut(d.designator.substr(0, d.designator.find('_')), kWordLength);
    return d;
}

} // namespace

std::optional<BoardData> ReadBoardData(const std::optional<std::vector<std::string>>& lines,
                                       const std::string& fileName, const TypeSizes& types,
                                       const std::set<std::string>& skip, GeneratorMessages& log)
{
    if (!lines.has_value())
    {
        log.Greedy("Can't open board data file %s. Exiting...\n", fileName.c_str());
        return std::nullopt;
    }
    BoardData board;
    for (const std::string& line : *lines)
    {
        // Empty lines count too, so only a file with no lines at all ends in nothing below.
        ++board.linesRead;
        if (line.empty())
            continue;
        PlxFieldScanner scan(line, 0);
        switch (line[0])
        {
        case 'd':
            if (std::optional<Device> read = ReadDeviceLine(line))
                if (std::optional<Device> made = MakeDevice(std::move(*read), types, skip, log))
                    board.devices.push_back(std::move(*made));
            break;
        case 'f':
        case 'l':
        {
            int x = 0, y = 0, n = 0;
            if (!scan.Word() || !scan.Int(x) || !scan.Int(y))
                break;
            const bool local = line[0] == 'l';
            // Only an l line keeps its number; an f line is set to 0 even when it has one, as is
            // an l line without one.
            if (!scan.Int(n) || !local)
                n = 0;
            board.fiducials.push_back(Point{x, y, n, local});
            break;
        }
        case 'o':
        {
            int x = 0, y = 0;
            if (TwoNumbers(line, x, y))
                board.panelOrigins.push_back(Point{x, y, 0, false});
            break;
        }
        case 'B':
        {
            int x = 0, y = 0;
            std::string name;
            if (scan.Word() && scan.Int(x) && scan.Int(y) && scan.Text(name))
                board.blockSkips.push_back(BlockSkipMark{x, y, Cut(name, kBlockNameLength)});
            break;
        }
        default:
            break;
        }
    }
    if (board.linesRead == 0)
        return std::nullopt;
    return board;
}

} // namespace kyv::viewgen
