/*
 * Keeps the component library, a table of device types and a table of part numbers linked to them,
 * and converts it from and to its text file. Reading clears both tables, feeds each line to
 * parse_library_line with the index of the current type, adds a default type if none was seen and
 * rewrites the file. Line order matters: comment and USER lines are held back until the next
 * DEVICE line, and value lines go to the type opened last. Saving writes the same line kinds in a
 * fixed order and refuses when the library was not read whole.
 */
#include "engine/board/legacy/library/ComponentLibrary.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/LightingLink.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/frame/utilities/CheckedMath.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

using namespace dev_param;
using legacy_text::Format;

// These pointers refer to the storage of the two vectors below. The vectors are sized once and not
// grown afterwards, since a reallocation would leave every pointer and reference into the tables
// dangling.
DeviceTypeRecord* dev_types = nullptr;
int n_dev_types = 0;
PartNumberEntry* part_number_table = nullptr;
int part_number_count = 0;

std::string library_file_name = "data/dizovid.dat";
std::string database_name = "none";
std::string default_database_name = "data/dizovid.dat";
bool default_database_file_read = false;

int cur_dev_addr = -1;
char cur_dev_type_name[kTypeNameLength] = "r0805";
char cur_dev_comp_name[kTypeNameLength] = "r1234";
CurrentTypeLimits cur_dev_limits;

// Not 0 while there are unsaved changes; a successful save sets it back to 0.
int library_changed = 0;
// Cleared when types or parts of lines were lost in reading. Saving is then refused, as it would
// replace the fuller file with the shortened table.
bool library_read_whole = true;
int library_debug_level = 0;
int legacy_start_mode = 0;

namespace
{

std::vector<DeviceTypeRecord> typeStorage;
std::vector<PartNumberEntry> partNumberStorage;

// Seen-marks of the DEVICE, SEARCH, BODY and THRESH lines: set once in a run
// of the engine and never cleared.
bool seenDevice = false;
bool seenSearch = false;
bool seenBody = false;
bool seenThresh = false;

// Comment of the next type ("#" line), stored by the next DEVICE line.
std::string pendingComment;
// Part-number slots waiting for the next DEVICE line.
std::vector<int> waitingPartNumbers;

// Rest of the line after its first word and the blanks behind it.
std::string_view LineValues(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
        ++i;
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
        ++i;
    return line.substr(i);
}

// Reads up to count decimal integers, stopping at the first word that is not
// one, or is one that int cannot hold.
int ReadInts(std::string_view text, int* values, int count)
{
    // strtol needs a terminating zero, which a string_view does not promise.
    std::string copy(text);
    const char* p = copy.c_str();
    int n = 0;
    while (n < count)
    {
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(p, &end, 10);
        // strtol reports through end that no digits were found and through errno that long
        // overflowed. The comparison catches values that fit a 64-bit long but not int. Places
        // after the last good value are left untouched.
        if (end == p || errno == ERANGE || v != kyv::checked::ClampToInt(v))
            break;
        values[n++] = static_cast<int>(v);
        p = end;
    }
    return n;
}

// Limits derived from values of the file are held to the range of int.
int Clamped(long long value)
{
    return kyv::checked::ClampToInt(value);
}

void ReadRange(DeviceTypeRecord& r, std::string_view values, int first, int count)
{
    // The array has 16 places, so count must not exceed that. Values missing from the line leave
    // their parameters as they were.
    std::array<int, 16> v{};
    const int n = ReadInts(values, v.data(), count);
    for (int k = 0; k < n; ++k)
        r.params[first + k] = v[static_cast<std::size_t>(k)];
}

// The integer that follows the first `from` character of a type name, when
// the `to` character also occurs after it; 0 when a delimiter is missing.
int NameSize(std::string_view name, char from, char to)
{
    // For "pa_20x30f5" the pair '_' and 'x' gives 20, and 'x' and 'f' gives 30. A name such as
    // "r0805" has neither pair and gives 0.
    const std::size_t a = name.find(from);
    if (a == std::string_view::npos)
        return 0;
    if (name.find(to, a + 1) == std::string_view::npos)
        return 0;
    return legacy_text::LeadingInt(name.substr(a + 1));
}

// The search window is never smaller than the size in the type's name: "SEARCH 10 10" for
// "pa_20x30f5" becomes 20 by 30. The name must already be set, so the DEVICE line has to come
// first.
void ApplySearch(DeviceTypeRecord& r, std::string_view values)
{
    ReadRange(r, values, kSearchW, 2);
    const std::string_view name = legacy_text::View(r.name);
    r.params[kSearchW] = std::max(r.params[kSearchW], NameSize(name, '_', 'x'));
    r.params[kSearchH] = std::max(r.params[kSearchH], NameSize(name, 'x', 'f'));
}

void ApplyThresh(DeviceTypeRecord& r, std::string_view values)
{
    std::array<int, 12> v{};
    const int n = ReadInts(values, v.data(), 12);
    static constexpr std::array<int, 12> order = {kPresence, kThresh2, kThresh3,  kSkew,
                                                  kLower1,   kLower2,  kLower3,   kUpper1,
                                                  kUpper2,   kUpper3,  kVertical, kHorizontal};
    // Values missing from a short line are treated by position: the three upper limits become 0,
    // which asks for the derivation below, vertical and horizontal become -200, and the first
    // seven stay as they were.
    for (int k = 0; k < 12; ++k)
    {
        if (k < n)
            r.params[order[static_cast<std::size_t>(k)]] = v[static_cast<std::size_t>(k)];
        else if (k >= 7 && k <= 9)
            r.params[order[static_cast<std::size_t>(k)]] = 0;
        else if (k >= 10)
            r.params[order[static_cast<std::size_t>(k)]] = -200;
    }
    if (r.name[0] != 'e')
    {
        if (r.params[kVertical] == 200)
            r.params[kVertical] = -200;
        if (r.params[kHorizontal] == 200)
            r.params[kHorizontal] = -200;
    }
    const std::optional<bool> pasteMachine = lighting_link().IsLightTypeOne();
    // Without an answer about the light type the limits keep the form they have in the file. The
    // static flag holds the log to one line however many types are read.
    if (!pasteMachine.has_value())
    {
        static bool reported = false;
        if (!reported)
            legacy_output::Log("library: light type not available, THRESH limits not derived");
        reported = true;
        return;
    }
    if (*pasteMachine)
    {
        // An upper limit of 0 means that the lower one is a tolerance around 100: 30 becomes the
        // range 70 to 130. The upper limit must be worked out first because the next statement
        // overwrites the tolerance. Once saved, the upper limit is no longer 0 and the step is not
        // repeated.
        if (r.params[kUpper1] == 0)
        {
            r.params[kUpper1] = Clamped(r.params[kLower1] + 100LL);
            r.params[kLower1] = Clamped(100LL - r.params[kLower1]);
        }
        if (r.params[kUpper3] == 0)
        {
            r.params[kUpper3] = Clamped(r.params[kLower3] + 100LL);
            r.params[kLower3] = Clamped(100LL - r.params[kLower3]);
        }
    }
}

void ApplyPaste(DeviceTypeRecord& r, std::string_view values)
{
    ReadRange(r, values, kPaste, 8);
    int* p = r.params;
    if (p[92] == 0)
        p[92] = 500;
    // The second pair of limits is a tolerance around p[95], which comes from this PASTE line, so
    // it cannot be derived with the THRESH line. With p[95] at 150 and a tolerance of 40 the
    // limits become 150 * 60 / 100 = 90 and 150 * 140 / 100 = 210. The THRESH line has to be read
    // before this one.
    if (p[kUpper2] == 0 && p[kLower2] != 0 && r.name[0] == 'p')
    {
        p[kUpper2] = Clamped(p[95] * (p[kLower2] + 100LL) / 100);
        p[kLower2] = Clamped((100LL - p[kLower2]) * p[95] / 100);
    }
}

void ApplyOrient(DeviceTypeRecord& r, std::string_view line, std::string_view values)
{
    int i = 0;
    // The digit directly after "Orient" selects the orientation, so "Orient2" fills set 2. Without
    // a digit from 0 to 3 the line goes to set 0.
    if (line.size() >= 7 && line[6] >= '0' && line[6] <= '3')
        i = line[6] - '0';
    // These are set before the values are read, so a line with fewer numbers leaves defined values
    // here and a longer one overwrites them.
    r.params[kOrientPresent + i] = 1;
    r.params[73 + i] = 0;
    r.params[77 + i] = 0;
    r.params[81 + i] = 0;
    r.params[kOrientValue13 + i] = 0;
    std::array<int, 13> v{};
    const int n = ReadInts(values, v.data(), 13);
    for (int k = 1; k <= n; ++k)
        r.params[OrientValue(i, k)] = v[static_cast<std::size_t>(k - 1)];
    if (i >= 1)
        legacy_output::Log("Loaded ori %d for %s", i, r.name);
}

// Opens the record after the current one and returns its index, to which the following value lines
// then belong. The parameters are not zeroed here; that relies on clear_library_tables having run
// before the file was read.
int OpenDevice(std::string_view values, int index)
{
    int next = index + 1;
    if (index > kMaxTypesFromFile)
    {
        legacy_output::Console("\nError Loading component database: Too many Types %d of %d\n",
                               index, kMaxDevTypes);
        // Beyond the limit the last record is reused, so the table cannot be overrun but that
        // record takes the new name.
        next = index;
    }
    DeviceTypeRecord& r = dev_types[next];
    const std::vector<std::string> words = legacy_text::Words(values);
    legacy_text::Copy(r.name, words.empty() ? std::string() : legacy_text::Lower(words[0]));
    legacy_text::Copy(r.comment, pendingComment);
    pendingComment.clear();
    seenDevice = true;
    if (waitingPartNumbers.empty())
    {
        if (library_debug_level != 0)
            legacy_output::Console("Warning: No Part Numbers in LUT for %s!\n", r.name);
    }
    for (int slot : waitingPartNumbers)
    {
        PartNumberEntry& e = part_number_table[slot];
        // A part number listed twice is in the waiting list twice. The first pass links it, and
        // the second finds it no longer waiting.
        if (e.type_index != kPartNumberWaiting)
            continue;
        e.type_index = next;
        if (library_debug_level >= 4)
            legacy_output::Console("Pnum Updt: %s, %d \n", e.name, next);
    }
    waitingPartNumbers.clear();
    return next;
}

// Takes at most five part numbers from a line, the number the writer puts on one. Each is entered
// at once but marked as waiting, because the type it belongs to follows on a later DEVICE line. A
// part number met again under another type moves to the later one.
void ReadUserLine(std::string_view values)
{
    const std::vector<std::string> words = legacy_text::Words(values);
    for (std::size_t k = 0; k < words.size() && k < 5; ++k)
    {
        const std::string pn = words[k].substr(0, kPartNumberLength - 1);
        const int slot = find_part_number(pn.c_str(), 0);
        if (slot < 0)
            continue;
        legacy_text::Copy(part_number_table[slot].name, pn);
        part_number_table[slot].type_index = kPartNumberWaiting;
        waitingPartNumbers.push_back(slot);
        ++part_number_count;
    }
}

std::string CommentText(std::string_view line)
{
    // Starts behind the "#" and skips blanks. The text ends at the first control character, such
    // as a tab or a line end, or at the length a record can hold.
    std::size_t i = 1;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    std::size_t end = i;
    while (end < line.size() && static_cast<unsigned char>(line[end]) >= 0x20 &&
           end - i < kTypeCommentLength - 1)
        ++end;
    return std::string(line.substr(i, end - i));
}

// The intensity text follows "! Image intensity " and ends with the "!" the
// writer puts after it; that closing mark is not part of the text, else it
// would grow by one mark at every rewrite.
std::string IntensityText(std::string_view line)
{
    if (line.size() <= 18)
        return {};
    std::string text(line.substr(18));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (!text.empty() && text.back() == '!')
        text.pop_back();
    return text;
}

} // namespace

// Allocates whichever table is still missing, so repeated calls cost nothing and a call after a
// failure tries again. If the part numbers fail, the type table already obtained is kept.
bool allocate_library_tables()
{
    if (dev_types != nullptr && part_number_table != nullptr)
        return true;
    try
    {
        if (dev_types == nullptr)
        {
            typeStorage.assign(kMaxDevTypes, DeviceTypeRecord{});
            dev_types = typeStorage.data();
        }
    }
    catch (const std::bad_alloc&)
    {
        library_error(LIBERR_ALLOCATION, "Component Database");
        return false;
    }
    try
    {
        if (part_number_table == nullptr)
        {
            partNumberStorage.assign(kPartNumberEntries, PartNumberEntry{});
            part_number_table = partNumberStorage.data();
        }
    }
    catch (const std::bad_alloc&)
    {
        library_error(LIBERR_ALLOCATION, "Part Numbers");
        return false;
    }
    return true;
}

// Empties both tables without releasing them, so pointers into them stay valid although their
// contents are gone. Text and slots still waiting for a DEVICE line are dropped too, or they would
// attach to the first type of the next file.
void clear_library_tables()
{
    if (!allocate_library_tables())
        return;
    std::memset(static_cast<void*>(dev_types), 0, sizeof(DeviceTypeRecord) * kMaxDevTypes);
    for (int i = 0; i < kPartNumberEntries; ++i)
    {
        std::memset(part_number_table[i].name, 0, sizeof part_number_table[i].name);
        part_number_table[i].type_index = kPartNumberNoType;
    }
    n_dev_types = 0;
    part_number_count = 0;
    database_name = "none";
    pendingComment.clear();
    waitingPartNumbers.clear();
    note_type_names_changed();
}

// Handles one line and returns the index of the type that the next line belongs to. DEVICE is the
// line that moves it, and an unknown line is ignored.
int parse_library_line(const char* linePtr, int index)
{
    if (linePtr == nullptr)
        return kLibraryNotFound;
    const std::string_view line(linePtr, ::strnlen(linePtr, 1024));
    if (line.empty())
        return index;
    // The first letter alone selects the line kind, in either case; a second or third letter is
    // looked at where two kinds share it.
    const char tag = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    const std::string_view values = LineValues(line);
    auto upperAt = [&](std::size_t pos)
    {
        return pos < line.size()
                   ? static_cast<char>(std::toupper(static_cast<unsigned char>(line[pos])))
                   : '\0';
    };
    switch (tag)
    {
    case '!':
        if (line.size() > 2 && line[2] == 'I')
            scale_link().SetIntensityStatusText(IntensityText(line));
        return index;
    case '#':
        pendingComment = CommentText(line);
        return index;
    case 'U':
        ReadUserLine(values);
        return index;
    case 'D':
        note_type_names_changed();
        return OpenDevice(values, index);
    case 'Z':
        ReadInts(values, &library_debug_level, 1);
        return index;
    default:
        break;
    }
    // Value lines before the first DEVICE line arrive with index -1 and are skipped. The kinds
    // handled above need no open type.
    if (index < 0 || index >= kMaxDevTypes)
        return index;
    DeviceTypeRecord& r = dev_types[index];
    switch (tag)
    {
    case 'S':
        ApplySearch(r, values);
        seenSearch = true;
        break;
    case 'B':
        // The third letter separates BOUND from BODY, and further down PADS from PASTE.
        if (upperAt(2) == 'U')
            ReadRange(r, values, kBound1, 3);
        else
        {
            ReadRange(r, values, kBodyW, 6);
            seenBody = true;
        }
        break;
    case 'L':
        ReadRange(r, values, kLeadW, 6);
        break;
    case 'P':
        if (upperAt(2) == 'D')
            ReadRange(r, values, kPadW, 6);
        else
            ApplyPaste(r, values);
        break;
    case 'N':
        ReadRange(r, values, kPinsN, 4);
        break;
    case 'T':
        ApplyThresh(r, values);
        seenThresh = true;
        break;
    case 'F':
        ReadRange(r, values, kFilter, 4);
        break;
    case 'C':
        // The second letter separates CAMDATA from Colour.
        if (upperAt(1) == 'A')
            ReadRange(r, values, kCamData, 4);
        else
            ReadRange(r, values, kColour, 8);
        break;
    case 'O':
        ApplyOrient(r, line, values);
        break;
    case 'E':
        ReadRange(r, values, kExtra, 8);
        break;
    case 'A':
        ReadRange(r, values, kALocation, 3);
        break;
    case 'G':
        ReadRange(r, values, kGeneral, 6);
        break;
    default:
        break;
    }
    return index;
}

namespace
{

bool IsDeviceLine(const std::string& line)
{
    return !line.empty() && std::toupper(static_cast<unsigned char>(line[0])) == 'D';
}

// The types from `from` on that the table has no room for: the one whose
// DEVICE line opened the last record (its further lines are not read) and
// every later one.
int TypesNotRead(std::vector<std::string>::const_iterator from,
                 std::vector<std::string>::const_iterator end)
{
    const bool restHasText = std::any_of(
        from, end, [](const std::string& line) { return !legacy_text::Words(line).empty(); });
    return restHasText ? 1 + static_cast<int>(std::count_if(from, end, IsDeviceLine)) : 0;
}

} // namespace

// Replaces the whole library with the given lines. cutLines is the number of lines that lost text
// before they came here; one such line is enough to keep the file from being rewritten.
int read_component_library(const std::vector<std::string>& lines, std::size_t cutLines)
{
    clear_library_tables();
    int index = -1;
    bool hasDefaultType = false;
    int typesNotRead = 0;
    for (auto it = lines.begin(); it != lines.end(); ++it)
    {
        const std::string& raw = *it;
        // Tested before each line, so the type that reaches the limit has its DEVICE line read and
        // stops the loop at the line after it. If nothing but blank lines follow, no type counts
        // as lost.
        if (index > kMaxTypesFromFile - 1)
        {
            typesNotRead = TypesNotRead(it, lines.end());
            break;
        }
        const std::vector<std::string> words = legacy_text::Words(raw);
        if (words.size() >= 2 && words[1].rfind("n0000", 0) == 0)
            hasDefaultType = true;
        const bool isDevice = IsDeviceLine(raw);
        // The check comes when the next type opens and must precede the parsing of that line,
        // which sets the DEVICE mark itself. An incomplete type is reported and reading goes on.
        if (isDevice && index >= 0 && !(seenDevice && seenSearch && seenBody && seenThresh))
            library_error(LIBERR_INSUFFICIENT, "");
        index = parse_library_line(raw.c_str(), index);
    }
    // The index starts at -1, so a file without types gives 0. The default type added next then
    // makes the count 1, which also lets the save below go through.
    n_dev_types = index + 1;
    if (!hasDefaultType && n_dev_types < kMaxDevTypes)
    {
        DeviceTypeRecord& r = dev_types[n_dev_types];
        std::memset(static_cast<void*>(&r), 0, sizeof r);
        legacy_text::Copy(r.name, "n0000");
        r.params[kSearchW] = 4000;
        r.params[kSearchH] = 4000;
        r.params[kPresence] = 100;
        r.params[kVertical] = 150;
        r.params[kHorizontal] = 150;
        r.params[kSkew] = 120;
        ++n_dev_types;
    }
    note_type_names_changed();
    const std::string text =
        Format("Loaded %d Database Records, %d allowed from %s, %d pnums", n_dev_types,
               kMaxDevTypes, library_file_name.c_str(), part_number_count);
    library_read_whole = typesNotRead == 0 && cutLines == 0;
    // The flag must be set before this call because the save tests it. The rewritten file holds
    // the derived limits and the default type, not just the lines that were read.
    if (library_read_whole)
        save_component_library();
    else
    {
        const std::string lost = Format(
            "Error Loading component database %s: %d types not read (room for %d), %d lines cut "
            "at %d characters; the file is not rewritten",
            library_file_name.c_str(), typesNotRead, kMaxTypesFromFile, static_cast<int>(cutLines),
            kLibraryLineLength - 1);
        legacy_output::Console("\n%s\n", lost.c_str());
        legacy_output::Log("%s", lost.c_str());
    }
    if (legacy_start_mode == 0)
        legacy_output::Console("%s\n", text.c_str());
    legacy_output::Log("%s", text.c_str());
    // Runs last, when all the names, including the default one, are in the table.
    const NameIndexStats stats = rebuild_name_index();
    legacy_output::Log("%d types inserted into %d slots in %d tries, %d fails", stats.inserted,
                       kNameIndexSlots, stats.tries, stats.fails);
    return 1;
}

// ---------------------------------------------------------------- writer

void write_library_header(std::string& out)
{
    out += "!             ZQX  COMPONENT  TYPE  LIBRARY \n";
    out += "!                          Rev 1.2  August-1998\n";
    out += "!\n";
    out += Format("! Image intensity %s!\n", scale_link().GetIntensityStatusText().c_str());
}

namespace
{

// Part-number slots of every type, in slot order (one pass over the table).
std::vector<std::vector<int>> PartNumbersByType()
{
    std::vector<std::vector<int>> byType(static_cast<std::size_t>(std::max(n_dev_types, 0)));
    for (int slot = 0; slot < kPartNumberSlots; ++slot)
    {
        const int t = part_number_table[slot].type_index;
        // Free slots and links to types outside the table are left out, so the index into byType
        // stays in range.
        if (t >= 0 && t < n_dev_types && part_number_table[slot].name[0] != '\0')
            byType[static_cast<std::size_t>(t)].push_back(slot);
    }
    return byType;
}

void WritePartNumberSlots(std::string& out, const std::vector<int>& slots)
{
    int written = 0;
    for (int slot : slots)
    {
        // A new USER line starts at every fifth number: seven part numbers give one line with five
        // and one with two.
        if (written % 5 == 0)
            out += "\nUSER      ";
        out += legacy_text::View(part_number_table[slot].name);
        out += "  ";
        ++written;
    }
    if (written > 0)
        out += "\n";
}

bool AnyNonZero(const int* p, int first, int count)
{
    for (int k = 0; k < count; ++k)
        if (p[first + k] != 0)
            return true;
    return false;
}

} // namespace

// Scans all part-number slots for a single type. Saving the whole library uses the grouped lists
// instead, which avoids one full scan for each type.
void write_type_part_numbers(std::string& out, int typeIndex)
{
    std::vector<int> slots;
    for (int slot = 0; slot < kPartNumberSlots; ++slot)
        if (part_number_table[slot].type_index == typeIndex &&
            part_number_table[slot].name[0] != '\0')
            slots.push_back(slot);
    WritePartNumberSlots(out, slots);
}

// Each line must list its parameters in the order in which the reader stores them; a change on one
// side alone would shift values at the next load. THRESH needs special care because its twelve
// values are not neighbours in the record.
void write_type_record(std::string& out, const DeviceTypeRecord& r)
{
    const int* p = r.params;
    if (r.comment[0] != '\0')
        out += Format("# %s\n", std::string(legacy_text::View(r.comment)).c_str());
    out += Format("DEVICE    %s\n", std::string(legacy_text::View(r.name)).c_str());
    out += Format("SEARCH  %5d   %5d\n", p[0], p[1]);
    out += Format("BOUND   %5d   %5d   %5d\n", p[2], p[3], p[4]);
    out +=
        Format("BODY    %5d   %5d   %5d   %5d   %5d   %5d\n", p[5], p[6], p[7], p[8], p[9], p[10]);
    out += Format("LEADS   %5d   %5d   %5d   %5d   %5d   %5d\n", p[11], p[12], p[13], p[14], p[15],
                  p[16]);
    out += Format("PADS    %5d   %5d   %5d   %5d   %5d   %5d\n", p[17], p[18], p[19], p[20], p[21],
                  p[22]);
    out += Format("NUM_PINS%5d   %5d   %5d   %5d\n", p[23], p[24], p[25], p[26]);
    out += Format("THRESH  %5d   %5d   %5d   %5d   %5d   %5d   %5d   %5d   %5d   %5d   %5d   %5d\n",
                  p[27], p[30], p[31], p[32], p[97], p[98], p[99], p[100], p[101], p[102], p[28],
                  p[29]);
    out += Format("FILTER  %5d   %5d   %5d   %5d\n", p[33], p[34], p[35], p[36]);
    // A line is written when any of its values is set (a sum of zero would
    // drop values that cancel out).
    if (p[115] != 0 || p[116] != 0 || AnyNonZero(p, 117, 6))
        out += Format("Colour  %5d   %5d   %5d   %5d  %5d  %5d  %5d %3d\n", p[115], p[116], p[117],
                      p[118], p[119], p[120], p[121], p[122]);
    out += Format("CAMDATA %5d   %5d   %5d   %5d\n", p[37], p[38], p[39], p[40]);
    // Every orientation with a value 3 is written; one without it is skipped
    // on its own, so it never hides the orientations after it.
    for (int i = 0; i < 4; ++i)
    {
        if (p[49 + i] == 0)
            continue;
        out += Format("Orient%d %5d   %5d   %5d   %5d  %5d  %5d  %5d %3d %2d %3d %3d %d %d\n", i,
                      p[41 + i], p[45 + i], p[49 + i], p[53 + i], p[57 + i], p[61 + i], p[65 + i],
                      p[69 + i], p[73 + i], p[77 + i], p[81 + i], p[85 + i], p[103 + i]);
    }
    if (AnyNonZero(p, 107, 8))
        out += Format("EXTRA_p %5d   %5d   %5d   %5d  %5d  %5d  %5d %3d\n", p[107], p[108], p[109],
                      p[110], p[111], p[112], p[113], p[114]);
    // The first paste value decides alone: when it is 0 the line is left out and the other seven
    // values are not written.
    if (p[89] != 0)
        out += Format("PASTE   %5d   %5d   %5d   %5d   %5d   %5d   %5d   %5d\n", p[89], p[90],
                      p[91], p[92], p[93], p[94], p[95], p[96]);
    if (AnyNonZero(p, 123, 3))
        out += Format("ALocation_p %4d   %5d   %5d   \n", p[123], p[124], p[125]);
    if (AnyNonZero(p, 126, 6))
        out += Format("GENERAL_p %4d   %5d   %5d   %5d  %5d  %5d\n", p[126], p[127], p[128], p[129],
                      p[130], p[131]);
    out += "\n";
}

// Builds the complete text in memory and writes it in one go. Returns 1 on success and -1 when it
// refuses or the write fails.
int save_component_library()
{
    if (dev_types == nullptr || n_dev_types <= 0)
    {
        legacy_output::Console("\nERROR: No Parts in Database %s !!!  NOT saving it\n",
                               library_file_name.c_str());
        return -1;
    }
    if (!library_read_whole)
    {
        legacy_output::Console("\nERROR: Database %s was not read whole !!!  NOT saving it\n",
                               library_file_name.c_str());
        return -1;
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(n_dev_types) * 900);
    write_library_header(out);
    inspection_run_link().RequestRedoLighting();
    const std::vector<std::vector<int>> byType = PartNumbersByType();
    int saved = 0;
    for (int i = 0; i < n_dev_types; ++i)
    {
        // Leaving out emptied names is what removes deleted types from the file.
        if (dev_types[i].name[0] == '\0')
            continue;
        WritePartNumberSlots(out, byType[static_cast<std::size_t>(i)]);
        write_type_record(out, dev_types[i]);
        ++saved;
    }
    // On failure library_changed keeps its value, so save_library_if_changed will try again.
    if (!legacy_files::WriteAtomic(library_file_name, out))
    {
        library_error(LIBERR_WRITE, library_file_name.c_str());
        return -1;
    }
    if (legacy_start_mode == 0 || library_debug_level != 0)
        legacy_output::Console("\n%d Component Records Saved to [ %s ] !\n", saved,
                               library_file_name.c_str());
    library_changed = 0;
    return 1;
}

// The result is 0 whether or not a save was needed or succeeded; library_changed shows whether
// changes are still waiting.
int save_library_if_changed()
{
    if (library_changed != 0)
        save_component_library();
    return 0;
}

// ---------------------------------------------------------------- name index

unsigned int five_word_hash(std::string_view name)
{
    // Uses the first 20 bytes and fills a shorter name with zeros, so names that differ only after
    // those bytes get the same hash. The words are put together byte by byte, which makes the
    // result independent of the machine's byte order: "pa" gives 112 + 97 * 256 = 24944. Overflow
    // wraps, as unsigned arithmetic defines.
    unsigned char bytes[20] = {};
    std::memcpy(bytes, name.data(), std::min<std::size_t>(name.size(), 20));
    std::uint32_t w[5];
    for (int k = 0; k < 5; ++k)
        w[k] = static_cast<std::uint32_t>(bytes[4 * k]) |
               static_cast<std::uint32_t>(bytes[4 * k + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[4 * k + 2]) << 16 |
               static_cast<std::uint32_t>(bytes[4 * k + 3]) << 24;
    return w[0] + 7u * w[1] + 127u * w[2] + 1023u * w[3] + 5u * w[4];
}

NameIndexStats rebuild_name_index()
{
    struct Slot
    {
        char name[32];
        int32_t index;
    };
    static std::vector<Slot> slots;
    // Empties the slots left from an earlier rebuild; an empty name marks a slot as free.
    slots.assign(kNameIndexSlots, Slot{{}, -1});
    NameIndexStats stats;
    for (int i = 0; i < n_dev_types; ++i)
    {
        if (dev_types[i].name[0] == '\0')
            continue;
        ++stats.inserted;
        unsigned int slot = five_word_hash(legacy_text::View(dev_types[i].name)) % kNameIndexSlots;
        bool placed = false;
        for (unsigned int n = 1; n <= 99; ++n)
        {
            ++stats.tries;
            if (slots[slot].name[0] == '\0')
            {
                legacy_text::Copy(slots[slot].name, legacy_text::View(dev_types[i].name));
                slots[slot].index = i;
                placed = true;
                break;
            }
            // The step grows by n * (n + 1): from slot h the search goes on to h + 2, h + 8 and h
            // + 20, modulo the table size. After 99 occupied slots the name is counted as a
            // failure and left out.
            slot = (slot + n * (n + 1)) % kNameIndexSlots;
        }
        if (!placed)
            ++stats.fails;
    }
    return stats;
}
