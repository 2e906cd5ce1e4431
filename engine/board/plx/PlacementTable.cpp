/*
 * Keeps one in-memory placement table and moves it between text files in the CAD folder and the
 * callers that ask for devices by name. A read goes from read_plx_file through PlacementRead,
 * which picks a handler by the first character of each line and fills fixed-size arrays;
 * write_plx_file turns the same arrays back into text. The type library has to be set before the
 * first read, and that read also allocates the arrays. Loads and saves share plx_file_name and may
 * change its extension, so the name left by one call decides which file the next one uses. The
 * lookups return or use row indexes, which hold until the next read refills the table.
 */
#include "engine/board/plx/PlacementTable.h"

#include "engine/board/legacy/LegacyText.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

#include "engine/board/ComponentTypeLibrary.h"
#include "engine/board/plx/PlxLineFields.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/utilities/CheckedMath.h"
#include "platform/com/Text.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

PlacementTable thePlacementTable;

namespace
{

// Borrowed, so it must outlive its use here. read_plx_file refuses to start while it is null,
// which is why the line readers call it without a check.
ComponentTypeLibrary* g_library = nullptr;

constexpr size_t kLineBuffer = 200; // lines are read in pieces of at most 199 characters
// These limits count bytes, not characters, and say how much of each text Cut keeps.
constexpr size_t kNameLength = 49;
constexpr size_t kTypeLength = 79;
constexpr size_t kTextLength = 127;
constexpr size_t kBlockSkipNameLength = 19;
constexpr size_t kFileNameLength = 63;

using kyv::text::Format;

std::string Lower(std::string text)
{
    // The lambda takes an unsigned char because tolower is undefined for negative values, which
    // bytes of non-ASCII text would give where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string Cut(std::string text, size_t length)
{
    if (text.size() > length)
    {
        text.resize(length);
    }
    return text;
}

bool StartsWith(const std::string& text, const char* start)
{
    // rfind with position 0 can match at the very start and nowhere else, so the rest of the text
    // is not searched.
    return text.rfind(start, 0) == 0;
}

std::string WithExtension(const std::string& name, const std::string& extension)
{
    return legacy_text::ReplaceNameExtension(name, extension);
}

std::string CadPath(const std::string& name)
{
    return plx_cad_path(name);
}

struct ReadCounters
{
    int lines = 0;
    int badLines = 0;
    size_t longest = 0;
    // Angle of the latest device line, after wrapping. A line that breaks off before its angle
    // field takes this value over.
    int previousAngle = 0;
};

// Turns one device line into the next row of devs. Fields are normalised first, then the library
// supplies the search size, and the row is stored last. previousAngle in the counters is the one
// value carried from line to line.
void ReadDeviceLine(PlacementTable& table, const char* line, bool fromBLine, ReadCounters& counters)
{
    PlxFieldScanner scan(line, 1);
    dev record;
    std::string name, type, partNumber, feeder, parent, shape;
    int angle = counters.previousAngle;
    // The chain stops at the first field that cannot be read, and the fields after it keep their
    // defaults: empty text, or the previous line's angle. The row is stored in either case.
    scan.Int(record.x) && scan.Int(record.y) && scan.Text(name) && scan.Text(type) &&
        scan.Int(angle) && scan.Text(partNumber) && scan.Text(feeder) && scan.Text(parent) &&
        scan.Text(shape);
    // Brings small negative angles and those over a full turn into 0 to 359: -90 becomes 270 and
    // 450 becomes 90. The sum is done in long long so that a huge number in the file cannot
    // overflow int.
    angle = static_cast<int>((static_cast<long long>(angle) + 360) % 360);
    counters.previousAngle = angle;
    record.angle = angle;

    // Names are stored in lower case because find_plx_device compares against a lower-case form.
    // The type keeps its case, so the prefix tests below match lower-case prefixes only.
    name = Lower(name);
    parent = Lower(parent);
    feeder = Lower(feeder);
    partNumber = Upper(Cut(partNumber, kTextLength));
    shape = Upper(Cut(shape, kTextLength));
    // A name without an underscore is its own parent, whatever the parent column says: "r12" gets
    // parent "r12", while "r12_1" keeps the one from the file.
    if (name.find('_') == std::string::npos)
    {
        parent = name;
    }
    if (feeder.empty())
    {
        feeder = "mca-1";
    }
    else if (feeder.size() >= 2 && std::isdigit(static_cast<unsigned char>(feeder[0])) &&
             std::isdigit(static_cast<unsigned char>(feeder[1])))
    {
        // Completes a feeder that starts with two digits: "12-3" becomes "mc12-3" and "12" becomes
        // "mc-12". Anything else, such as a single digit, stays as it is.
        feeder = (feeder.find('-') != std::string::npos ? "mc" : "mc-") + feeder;
    }
    // Automatic types are handed to the library before the size lookup below, which asks for the
    // same type.
    if (StartsWith(type, "pa_"))
    {
        g_library->add_automatic_paste_type(type, partNumber, shape);
    }
    else if (StartsWith(type, "wbr_"))
    {
        g_library->add_automatic_bridge_type(type, partNumber);
    }
    g_library->get_dev_type_search_size(type, name, angle, record.dx, record.dy);
    record.pending = 1;
    record.deleted = 0;
    record.bskip = fromBLine ? 1 : 0;
    // Matches 45, 135, 225 and 315 degrees. The search area becomes a square on the longer side,
    // so 100 by 300 turns into 300 by 300; types starting with a lower-case "n" keep their size.
    // The log line shows the size before this change.
    if (angle % 90 == 45 && !StartsWith(type, "n"))
    {
        log_printf("%9s: (%9s) Angle= %3d, Dx= %5d Dy= %5d", name.c_str(), type.c_str(), angle,
                   record.dx, record.dy);
        record.dx = record.dy = std::max(record.dx, record.dy);
    }
    // Name and type are cut only here, so the library and the log above worked with the full text.
    record.name = Cut(name, kNameLength);
    record.type = Cut(type, kTypeLength);
    record.parent = Cut(parent, kTextLength);
    record.feeder = Cut(feeder, kTextLength);
    record.part_number = partNumber;
    record.shape = shape;
    // The index needs no check here because ReadLines stops 200 rows before the end of devs.
    table.devs[static_cast<size_t>(table.d_count)] = std::move(record);
    ++table.d_count;
}

// Stores one local fiducial in the block of four entries that belongs to its panel. It keeps the
// current panel and the position inside the block in the table between calls, so the order of the
// lines matters.
void ReadLocalFiducialLine(PlacementTable& table, const char* line)
{
    PlxFieldScanner scan(line, 2);
    int x = 0;
    int y = 0;
    // A line that breaks off before its panel number belongs to the panel of the line before it;
    // EmptyTable starts this at panel 1.
    int panel = table.local_fiducial_panel;
    scan.Int(x) && scan.Int(y) && scan.Int(panel);
    // Tested before any state changes, so a refused line does not disturb the set being read.
    if (panel < 0 || panel > 63)
    {
        const std::string text = Format("Error: Too Many Local Fiducial panels (> %d)", panel);
        log_printf("%s", text.c_str());
        ConsolePrintf("\n%s\n", text.c_str());
        return;
    }
    int& position = table.local_fiducial_position;
    // A set begins with the first local line and with each change of panel number. Lines for
    // panels 1, 1, 2 give two sets, with positions 0, 1 and 0.
    if (panel != table.local_fiducial_panel || table.LocFidBlox == 0)
    {
        ++table.LocFidBlox;
        position = 0;
    }
    table.local_fiducial_panel = panel;
    // The total starts from the board fiducials read so far, then grows by one per local point
    // kept: two f lines followed by two l lines give 4. Board fiducials read after the first local
    // line are not added to it.
    if (table.LfidCount == 0)
    {
        table.LfidCount = table.fid_count;
    }
    // Panel 2, position 1 lands in entry 9. Panel 1 starts at entry 4, behind the first four
    // entries, where the board's own fiducials begin.
    const int entry = 4 * panel + position;
    // A fifth point would fall into the next panel's block, and a high panel number can pass the
    // end of the array, so both are tested.
    if (position >= 4 || entry >= kPlxFiducialEntries)
    {
        log_printf("Loc Fid of panel %d beyond the fiducial table (entry %d), not kept", panel,
                   entry);
        return;
    }
    table.fids[static_cast<size_t>(entry)].x = x;
    table.fids[static_cast<size_t>(entry)].y = y;
    ++position;
    ++table.LfidCount;
    log_printf("Loc Fid %4d panel %d at %6d, %6d", entry, panel, x, y);
}

} // namespace

void set_placement_type_library(ComponentTypeLibrary* library)
{
    g_library = library;
}

bool set_plx_max_devices(int capacity)
{
    // The capacity is fixed once the arrays exist, since they are sized from it. The lower bound
    // of 2000 still leaves 1800 loadable devices after the 200 rows PlacementRead holds back.
    if (thePlacementTable.allocated || capacity < 2000 || capacity > 300000)
    {
        return false;
    }
    thePlacementTable.plx_max_devices = capacity;
    return true;
}

// Allocates every array once and returns 0 on later calls. It is all or nothing: a failure empties
// whatever was already built and returns -1, and because allocated stays false the next read tries
// again.
int alloc_plx_buffers()
{
    PlacementTable& table = thePlacementTable;
    if (table.allocated)
    {
        return 0;
    }
    const size_t capacity = static_cast<size_t>(table.plx_max_devices);
    // Names the array being allocated and is updated before each step, so the handler can report
    // which one failed. Block skips share the message of the panel offsets.
    const char* failure = "\nCannot Alloc Fids\n";
    try
    {
        table.fids.assign(kPlxFiducialEntries, dev{});
        failure = "\nCannot Alloc Devs\n";
        table.devs.assign(capacity, dev{});
        failure = "\nCannot Alloc Indx\n";
        table.sort_index.assign(capacity, {0, 0});
        failure = "\nCannot Alloc Save\n";
        table.copy_devs.assign(capacity, dev{});
        failure = "\nCannot Alloc Panels in MM\n";
        table.panel_offsets.assign(kPlxPanelOffsetEntries, dev{});
        table.block_skips.assign(kPlxBlockSkipEntries, block_skip{});
    }
    catch (const std::bad_alloc&)
    {
        // The engine carries on without the tables; every reader refuses.
        ConsolePrintf("%s", failure);
        // The + 1 skips the leading line break, which is meant for the console.
        log_printf("alloc_plx_buffers: %s", failure + 1);
        table.devs.clear();
        table.copy_devs.clear();
        table.sort_index.clear();
        table.fids.clear();
        table.panel_offsets.clear();
        table.block_skips.clear();
        return -1;
    }
    // Set after the last allocation has succeeded, because other functions take it as proof that
    // every array has its full size.
    table.allocated = true;
    table.y_reference = kPlxYReference;
    ConsolePrintf("plx file buffers allocated [OK]\n");
    return 0;
}

namespace
{

// The working state of one read_plx_file: the file being read, the counts of
// its lines and the steps from the name to the summary.
class PlacementRead
{
public:
    explicit PlacementRead(PlacementTable& table)
        : m_table(table), m_deviceLimit(table.plx_max_devices - 200)
    {
    }

    // Returns 1 when a file was read, 0 when the interactive name was refused and -1 when the name
    // or the file could not be used. The table is emptied only after the file is open, so a failed
    // open leaves the earlier rows in place, although the file name may already have changed.
    int Run(int interactive)
    {
        PrepareName();
        if (interactive != 0 && !TakeInteractiveName())
        {
            return 0;
        }
        if (!kyv::paths::IsSafeName(m_table.plx_file_name))
        {
            log_printf("Error opening PLX file <%s> to load", m_table.plx_file_name.c_str());
            return -1;
        }
        std::FILE* file = Open();
        if (file == nullptr)
        {
            ConsolePrintf("\n Error opening PLX file < %s > to read\n", m_path.c_str());
            log_printf("Error opening PLX file <%s> to load", m_path.c_str());
            return -1;
        }
        EmptyTable();
        ReadLines(file);
        std::fclose(file);
        Summarise();
        return 1;
    }

private:
    // A view file name names its placement file; some names ask for one
    // device per view.
    void PrepareName()
    {
        m_table.panels_value = 1;
        if (Lower(m_table.plx_file_name).find(".vew") != std::string::npos)
        {
            m_table.plx_file_name = WithExtension(m_table.plx_file_name, ".plx");
        }
        // load_mode is the starting value for each read. A name starting with "oo_" forces 1, and
        // "loc_" does so only while location_file_mode is set.
        m_table.one_device_per_view = m_table.load_mode;
        const std::string lowerName = Lower(m_table.plx_file_name);
        if (StartsWith(lowerName, "oo_") ||
            (StartsWith(lowerName, "loc_") && m_table.location_file_mode))
        {
            m_table.one_device_per_view = 1;
        }
    }

    // The engine's console takes no answers: the current name stands, unless
    // it does not start with a letter or digit.
    bool TakeInteractiveName()
    {
        if (m_table.plx_file_name.empty() ||
            !std::isalnum(static_cast<unsigned char>(m_table.plx_file_name[0])))
        {
            return false;
        }
        m_table.plx_file_name = WithExtension(m_table.plx_file_name, ".plx");
        return true;
    }

    // The file in the CAD folder; a missing .pls file falls back to its .plx.
    std::FILE* Open()
    {
        m_path = CadPath(m_table.plx_file_name);
        std::FILE* file = std::fopen(kyv::paths::ToNative(m_path).c_str(), "rb");
        if (file == nullptr && Lower(m_table.plx_file_name).find(".pls") != std::string::npos)
        {
            // The fallback also changes the name in the table, so later messages and saves refer
            // to the .plx file that was really opened.
            m_table.plx_file_name = WithExtension(m_table.plx_file_name, ".plx");
            m_path = CadPath(m_table.plx_file_name);
            file = std::fopen(kyv::paths::ToNative(m_path).c_str(), "rb");
        }
        return file;
    }

    // Resets counts and positions but not the arrays, so entries at or beyond a count may still
    // hold data from an earlier file. Code that walks the arrays has to stop at the counts.
    void EmptyTable()
    {
        m_table.d_count = 0;
        m_table.fid_count = 0;
        m_table.LfidCount = 0;
        m_table.plx_panel_count = 0;
        m_table.block_skip_count = 0;
        m_table.LocFidBlox = 0;
        m_table.local_fiducial_panel = 1;
        m_table.local_fiducial_position = 0;
        m_table.last_found = -1;
        log_printf("Loading plx file (%s)", m_path.c_str());
        // The library has to be loaded before the first line is read, because device lines ask it
        // for their search size.
        g_library->load_board_database();
        g_library->reset_lookup_counters();
    }

    // Lines of at most 199 characters (a longer one is read in pieces), up
    // to the device limit that leaves the editing code its room.
    void ReadLines(std::FILE* file)
    {
        char line[kLineBuffer];
        while (std::fgets(line, sizeof line, file) != nullptr)
        {
            // Tested before the line is handled, which is what lets ReadDeviceLine write its row
            // without a bound check.
            if (m_table.d_count >= m_deviceLimit)
            {
                m_moreDevices = true;
                break;
            }
            ++m_counters.lines;
            m_counters.longest = std::max(m_counters.longest, std::strlen(line));
            // Engine text is UTF-8: a Latin-1 file's names are converted here.
            ReadLine(kyv::com::ToUtf8Text(line).c_str());
        }
    }

    // The first character alone selects the handler, and case matters: "B" is a block skip while
    // "b" is a device line. Any letter not listed, and a blank line too, counts as a bad line and
    // does not stop the read.
    void ReadLine(const char* line)
    {
        switch (line[0])
        {
        case '!':
        case '#':
            break;
        case 'P':
            ReadPanelsLine(line);
            break;
        case 'w':
            ReadWidthLine(line);
            break;
        case 'F':
        case 'f':
            ReadFiducialLine(line);
            break;
        case 'l':
            ReadLocalFiducialLine(m_table, line);
            break;
        case 'o':
            ReadOffsetLine(line);
            break;
        case 'B':
            ReadBlockSkipLine(line);
            break;
        case 'd':
            ReadDeviceLine(m_table, line, false, m_counters);
            break;
        case 'b':
            // These rows are read like "d" lines but get bskip set to 1. With the option off they
            // are dropped without counting as bad.
            if (m_table.read_bad_panel_lines)
            {
                ReadDeviceLine(m_table, line, true, m_counters);
            }
            break;
        default:
            ++m_counters.badLines;
            break;
        }
    }

    void ReadPanelsLine(const char* line)
    {
        PlxFieldScanner scan(line, 2);
        scan.Int(m_table.panels_value);
    }

    void ReadWidthLine(const char* line)
    {
        PlxFieldScanner scan(line, 2);
        scan.Int(m_table.board_width);
    }

    void ReadFiducialLine(const char* line)
    {
        if (m_table.fid_count >= kPlxFiducialEntries)
        {
            ConsolePrintf("\nError: Too Many Fiducials (> %d)\n", m_table.fid_count);
            return;
        }
        PlxFieldScanner scan(line, 2);
        dev& entry = m_table.fids[static_cast<size_t>(m_table.fid_count)];
        scan.Int(entry.x) && scan.Int(entry.y);
        ++m_table.fid_count;
    }

    void ReadOffsetLine(const char* line)
    {
        if (m_table.plx_panel_count >= kPlxPanelOffsetEntries)
        {
            log_printf("Panel offset beyond %d panels, not kept", kPlxPanelOffsetEntries);
            return;
        }
        PlxFieldScanner scan(line, 2);
        dev& entry = m_table.panel_offsets[static_cast<size_t>(m_table.plx_panel_count)];
        scan.Int(entry.x) && scan.Int(entry.y);
        log_printf("Panel %4d at %6d, %6d", m_table.plx_panel_count, entry.x, entry.y);
        ++m_table.plx_panel_count;
    }

    void ReadBlockSkipLine(const char* line)
    {
        PlxFieldScanner scan(line, 2);
        block_skip mark;
        scan.Int(mark.x) && scan.Int(mark.y) && scan.Text(mark.name);
        mark.name = Cut(mark.name, kBlockSkipNameLength);
        log_printf("Blk Skip %d at %6d, %6d %s", m_table.block_skip_count, mark.x, mark.y,
                   mark.name.c_str());
        // The limit is the number of block skips in use, not the size of the array. Marks beyond
        // it still appear in the log but are not kept.
        if (m_table.block_skip_count < kPlxBlockSkipsUsed)
        {
            m_table.block_skips[static_cast<size_t>(m_table.block_skip_count)] = mark;
            ++m_table.block_skip_count;
        }
    }

    // What was left out, what was loaded, and a word when the line ends look
    // wrong.
    void Summarise()
    {
        if (m_moreDevices)
        {
            // The table keeps room for the editing code: say what was left out.
            ConsolePrintf("\nError: %s holds more than %d devices; the rest is not loaded\n",
                          m_path.c_str(), m_deviceLimit);
            log_printf("Error: %s holds more than %d devices; the rest is not loaded",
                       m_path.c_str(), m_deviceLimit);
        }
        // Without local fiducial lines the total is just the board's own fiducials.
        if (m_table.LfidCount == 0)
        {
            m_table.LfidCount = m_table.fid_count;
        }
        if (m_table.quiet == 0)
        {
            ConsolePrintf("\n%d Fids, %d Devices, %d Block Skips loaded from %s\n",
                          m_table.fid_count, m_table.d_count, m_table.block_skip_count,
                          m_table.plx_file_name.c_str());
        }
        // fgets splits at line feeds only, so a file that ends its lines with carriage returns
        // alone arrives in pieces of 199 characters and yields hardly any devices. Few devices
        // together with a piece over 190 characters is taken as that sign.
        if (m_table.d_count < 4 && m_counters.longest > 190)
        {
            ConsolePrintf("\nProbable Error in .plx file, Max Line size = %d\n%d bad lines out of "
                          "%d lines of text\n\n",
                          static_cast<int>(m_counters.longest), m_counters.badLines,
                          m_counters.lines);
            ConsolePrintf("Check Carriage return and Line feeds in text file [ %s ]\n\n",
                          m_table.plx_file_name.c_str());
        }
        log_printf("%d Fids, %d Devices loaded from %s, MS= %d, LocFidBlox= %d, LfidCount= %d",
                   m_table.fid_count, m_table.d_count, m_path.c_str(),
                   static_cast<int>(m_counters.longest), m_table.LocFidBlox, m_table.LfidCount);
    }

    PlacementTable& m_table;
    const int m_deviceLimit;
    std::string m_path;
    ReadCounters m_counters;
    bool m_moreDevices = false;
};

} // namespace

// Loads the file named by plx_file_name and passes on the result of Run; a missing library or
// failed allocation also gives -1. Each call builds a new PlacementRead, so line counts and the
// inherited angle start from zero.
int read_plx_file(int interactive)
{
    if (g_library == nullptr || alloc_plx_buffers() != 0)
    {
        return -1;
    }
    return PlacementRead(thePlacementTable).Run(interactive);
}

// Builds the whole file as text and writes it in one go, returning 1 on success and -1 otherwise.
// The new extension is stored in plx_file_name first, and stays there even if the write is then
// refused.
int write_plx_file(int reverse, const char* extension, int /*parents*/)
{
    PlacementTable& table = thePlacementTable;
    table.plx_file_name =
        WithExtension(table.plx_file_name, extension != nullptr ? extension : ".plx");
    log_printf("Saving plx file %s, rev= %d", table.plx_file_name.c_str(), reverse);
    const std::string path = CadPath(table.plx_file_name);
    // An empty table is refused, so it cannot replace a file that holds devices.
    if (table.d_count == 0 || !table.allocated)
    {
        ConsolePrintf("\nERROR: No Devices in PLX file: Writing file <%s> Aborted\n", path.c_str());
        return -1;
    }
    // Positions come from the file: the mirrored one is held to the range of int.
    auto y = [&](int value)
    {
        // With a reference of 1000, a y of 300 is written as 700. The table itself is not changed,
        // and the subtraction is done in long long before it is held to int.
        return reverse != 0
                   ? kyv::checked::ClampToInt(static_cast<long long>(table.y_reference) - value)
                   : value;
    };

    std::string text = Format("P %d\n", table.panels_value);
    if (table.board_width > 100)
    {
        text += Format("w %d\n", table.board_width);
    }
    for (int i = 0; i < table.fid_count && i < kPlxFiducialEntries; ++i)
    {
        text += Format("f %7d %7d\n", table.fids[static_cast<size_t>(i)].x,
                       y(table.fids[static_cast<size_t>(i)].y));
    }
    // Sets are taken to be numbered from 1 to LocFidBlox, each with as many points as the board
    // has fiducials. Set 2, point 1 comes from entry 9, the same 4 * panel + position that the
    // reader uses.
    for (int set = 1; set <= table.LocFidBlox; ++set)
    {
        for (int j = 0; j < table.fid_count && 4 * set + j < kPlxFiducialEntries; ++j)
        {
            const dev& entry = table.fids[static_cast<size_t>(4 * set + j)];
            text += Format("l %7d %7d %d\n", entry.x, y(entry.y), set);
        }
        if (set < table.LocFidBlox)
        {
            // Lines starting with "!" are skipped when the file is read back, so they serve as
            // separators only.
            text += "!\n! Another Set of Local fiducials\n!\n";
        }
    }
    for (int i = 0; i < table.plx_panel_count; ++i)
    {
        text += Format("o %7d %7d\n", table.panel_offsets[static_cast<size_t>(i)].x,
                       table.panel_offsets[static_cast<size_t>(i)].y);
    }
    for (int i = 0; i < table.block_skip_count; ++i)
    {
        const block_skip& mark = table.block_skips[static_cast<size_t>(i)];
        text += Format("B %7d %7d %s\n", mark.x, y(mark.y), mark.name.c_str());
    }
    // Collects notes on rows that are left out or lose their mark. They go to the lost log only
    // after the file has been written.
    std::string lost;
    for (int i = 0; i < table.d_count; ++i)
    {
        const dev& d = table.devs[static_cast<size_t>(i)];
        if (d.deleted != 0)
        {
            lost += Format("deleted for %s at %d\n", d.name.c_str(), i);
            continue;
        }
        if (d.type.empty())
        {
            lost += Format("dummy type[0] for %s at %d\n", d.name.c_str(), i);
            continue;
        }
        // There is no continue here: the row is still written, but as a plain "d" line, so its
        // mark survives in the log only.
        if (d.bskip != 0)
        {
            lost += Format("Bskip = 'b' for %s at %d\n", d.name.c_str(), i);
        }
        // The columns follow the order in which ReadDeviceLine scans them. The widths are minimums
        // for alignment, and longer text is not cut.
        text += Format("%c %7d %7d %-8s %-12s %3d %-12s %6s %7s %s\n", 'd', d.x, y(d.y),
                       d.name.c_str(), d.type.c_str(), d.angle, d.part_number.c_str(),
                       d.feeder.c_str(), d.parent.c_str(), d.shape.c_str());
    }
    std::error_code error;
    if (!kyv::files::WriteFileAtomic(kyv::paths::ToNative(path), text, error))
    {
        log_printf("Error opening PLX file <%s> to save", path.c_str());
        ConsolePrintf("\n Error opening PLX file < %s >\n", path.c_str());
        return -1;
    }
    if (!lost.empty())
    {
        append_lost_plx(lost);
    }
    log_printf("%d Fids, %d Local Fid Sets, %d Devices, %d panels %d parents written to %s",
               table.fid_count, table.LocFidBlox, table.d_count, table.plx_panel_count, 0,
               table.plx_file_name.c_str());
    if (reverse != 0)
    {
        log_printf("Reversed in Y");
    }
    return 1;
}

int save_plx_file(int boardWidth)
{
    thePlacementTable.board_width = boardWidth;
    return write_plx_file(0, ".plx", 0);
}

int save_plx(int reverse, int /*fromRequest*/)
{
    ConsolePrintf("\nSaving %s\n", thePlacementTable.plx_file_name.c_str());
    return write_plx_file(reverse, ".plx", 0);
}

// Returns 0 as soon as a name has an underscore that is not followed by "f". "r1" and "r1_f2"
// pass, "r1_2" and "r1_" do not. Only the first underscore of a name is looked at, and an empty
// table gives 1.
int plx_is_virgin()
{
    const PlacementTable& table = thePlacementTable;
    for (int i = 0; i < table.d_count; ++i)
    {
        const std::string& name = table.devs[static_cast<size_t>(i)].name;
        const size_t underscore = name.find('_');
        if (underscore != std::string::npos &&
            (underscore + 1 >= name.size() || name[underscore + 1] != 'f'))
        {
            return 0;
        }
    }
    return 1;
}

// Writes a .pls copy while plx_is_virgin still holds, and returns -1 without touching the file
// name when it does not. The count is tested separately because an empty table would pass that
// test.
int save_plx_if_virgin(const char* boardFileName)
{
    PlacementTable& table = thePlacementTable;
    if (boardFileName == nullptr || *boardFileName == '\0')
    {
        log_printf("save_plx_if_virgin has a null file name");
        return -1;
    }
    if (table.d_count == 0)
    {
        log_printf("unable to save the virgin %s because d_count = %d", boardFileName,
                   table.d_count);
        return -1;
    }
    if (plx_is_virgin() == 0)
    {
        log_printf("unable to save the virgin %s", boardFileName);
        return -1;
    }
    // The name keeps the extension of the file last written: the next .plx
    // write sets it back.
    table.plx_file_name = Cut(boardFileName, kFileNameLength);
    return write_plx_file(0, ".pls", 0);
}

// Prefers the .pls file and turns to .plx when the first read fails or yields no devices. The
// second read runs in either case, and its result decides the return value.
int load_pls_or_plx()
{
    PlacementTable& table = thePlacementTable;
    table.plx_file_name = WithExtension(table.plx_file_name, ".pls");
    if (read_plx_file(0) != 1 || table.d_count == 0)
    {
        table.plx_file_name = WithExtension(table.plx_file_name, ".plx");
    }
    if (read_plx_file(0) != 1)
    {
        ConsolePrintf("\nError: Cannot Load %s\n", table.plx_file_name.c_str());
        return -1;
    }
    return 0;
}

// Writes the .plx file and then, if the names allow it, the .pls copy, after which plx_file_name
// ends in .pls. It returns 0 whatever the two writes report.
int refresh_plx_file()
{
    PlacementTable& table = thePlacementTable;
    if (Lower(table.plx_file_name).find(".pls") != std::string::npos && plx_is_virgin() != 0)
    {
        table.plx_file_name = WithExtension(table.plx_file_name, ".plx");
    }
    save_plx(0, 0);
    // A copy, because save_plx_if_virgin assigns to the very string this name comes from.
    const std::string name = table.plx_file_name;
    save_plx_if_virgin(name.c_str());
    return 0;
}

int touch_plx_file()
{
    const std::string name = WithExtension(thePlacementTable.plx_file_name, ".plx");
    if (!kyv::paths::IsSafeName(name))
    {
        log_printf("touch_plx_file: <%s> is not a file name", name.c_str());
        return -1;
    }
    const std::filesystem::path native = kyv::paths::ToNative(CadPath(name));
    std::error_code error;
    if (!std::filesystem::exists(native, error))
    {
        // Append mode creates a missing file and would not shorten one that had appeared in the
        // meantime.
        std::ofstream(native, std::ios::app);
    }
    // This call sets error afresh, so the check below speaks for it alone. If the file could not
    // be created above, setting its time fails as well and is reported there.
    std::filesystem::last_write_time(native, std::filesystem::file_time_type::clock::now(), error);
    if (error)
    {
        log_printf("touch_plx_file: cannot touch %s: %s", native.c_str(), error.message().c_str());
        return -1;
    }
    return 0;
}

int load_plx_from_path(const char* path)
{
    if (path == nullptr)
    {
        return -1;
    }
    // Only the part after the last "/" is kept, and the file is then read from the CAD folder:
    // "/tmp/b12.plx" loads "b12.plx" from there.
    const char* slash = std::strrchr(path, '/');
    set_plx_file_name(slash != nullptr ? slash + 1 : path);
    return read_plx_file(0);
}

// Returns the row index, or -1. The name has to be given in lower case, since only the table's
// side is converted. Rows marked as deleted are found too, and when a name occurs twice the scan
// gives the first row.
int find_plx_device(const char* name)
{
    PlacementTable& table = thePlacementTable;
    if (name == nullptr)
    {
        return -1;
    }
    auto matches = [&](int i) { return Lower(table.devs[static_cast<size_t>(i)].name) == name; };
    // Repeated questions about the same device skip the scan. The remembered row is checked
    // against the count and the name again, so an outdated index merely leads to a new scan.
    if (table.last_found >= 0 && table.last_found < table.d_count && matches(table.last_found))
    {
        return table.last_found;
    }
    for (int i = 0; i < table.d_count; ++i)
    {
        if (matches(i))
        {
            table.last_found = i;
            return i;
        }
    }
    return -1;
}

int format_plx_device_line(const char* name, std::string& line)
{
    const int i = find_plx_device(name);
    if (i < 0)
    {
        return -1;
    }
    const dev& d = thePlacementTable.devs[static_cast<size_t>(i)];
    line =
        Format("%c %d %d %s %s %d %s %s %s %s ", 'd', d.x, d.y, d.parent.c_str(), d.type.c_str(),
               d.angle, d.part_number.c_str(), d.feeder.c_str(), d.parent.c_str(), d.shape.c_str());
    return 0;
}

// Leaves type untouched and returns -1 when the device is unknown.
int get_plx_device_type(const char* name, std::string& type)
{
    const int i = find_plx_device(name);
    if (i < 0)
    {
        return -1;
    }
    type = thePlacementTable.devs[static_cast<size_t>(i)].type;
    return 0;
}

void get_plx_device_position(const char* name, int* x, int* y, int* angle)
{
    const int i = find_plx_device(name);
    // An unknown device leaves all three outputs as they were, so the caller has to set them
    // beforehand.
    if (i < 0)
    {
        return;
    }
    const dev& d = thePlacementTable.devs[static_cast<size_t>(i)];
    *x = d.x;
    *y = d.y;
    *angle = d.angle;
}

// Returns 0 for an unknown device, which cannot be told from a device placed at angle 0.
int gocangle(const char* name)
{
    const int i = find_plx_device(name);
    log_printf("gocangle: %-12s i= %2d", name != nullptr ? name : "", i);
    const int angle = i < 0 ? 0 : thePlacementTable.devs[static_cast<size_t>(i)].angle;
    log_printf("gocangle: %-12s i= %2d", name != nullptr ? name : "", angle);
    return angle;
}

// Gives the search rectangle centred on the device, and leaves the outputs alone when it is
// unknown. Halves are rounded down: with x = 1000 and dx = 101 the sides are 950 and 1050.
void glrb(int* left, int* top, int* right, int* bottom, const char* name)
{
    const int i = find_plx_device(name);
    if (i < 0)
    {
        log_printf("Error: Cannot GLRB %s, can't find it in plx file of %d",
                   name != nullptr ? name : "", thePlacementTable.d_count);
        return;
    }
    const dev& d = thePlacementTable.devs[static_cast<size_t>(i)];
    log_printf("glrb: row= %3d for %8s, dx= %5d dy= %5d", i, name, d.dx / 2, d.dy / 2);
    // Adds in long long and holds the result to the range of int, as positions come straight from
    // the file.
    const auto sum = [](long long a, long long b) { return kyv::checked::ClampToInt(a + b); };
    *left = sum(d.x, -(d.dx / 2));
    *top = sum(d.y, -(d.dy / 2));
    *right = sum(d.x, d.dx / 2);
    *bottom = sum(d.y, d.dy / 2);
}

// Looks for the first row whose parent, not name, equals the given text exactly. A null name ends
// the loop at once, and without a match the outputs stay as they were.
void find_plx_device_position(const char* name, int* x, int* y, int* angle)
{
    const PlacementTable& table = thePlacementTable;
    for (int i = 0; name != nullptr && i < table.d_count; ++i)
    {
        const dev& d = table.devs[static_cast<size_t>(i)];
        if (d.parent == name)
        {
            *x = d.x;
            *y = d.y;
            *angle = d.angle;
            return;
        }
    }
}

int get_plx_device_count()
{
    return thePlacementTable.d_count;
}

const char* get_plx_file_name()
{
    // The pointer refers to the table's own string, so it is valid only until the name next
    // changes, which loads and saves can do.
    return thePlacementTable.plx_file_name.c_str();
}

void set_plx_file_name(const char* name)
{
    thePlacementTable.plx_file_name = Cut(name != nullptr ? name : "", kFileNameLength);
}

void set_plx_load_mode(int value)
{
    thePlacementTable.load_mode = value;
    // Set here as well so that get_one_device_per_view answers with the new mode at once; the next
    // read works it out again from load_mode.
    thePlacementTable.one_device_per_view = value;
}

int get_one_device_per_view()
{
    return thePlacementTable.one_device_per_view;
}

int get_quiet_mode()
{
    return 0;
}

int plx_map_flag()
{
    return 1;
}

// Adds to the end of the log, so notes from earlier saves stay. Binary mode keeps the line ends as
// they are in the text.
void append_lost_plx(const std::string& text)
{
    std::ofstream stream(kyv::paths::ToNative(MakeRootedPath("log\\lost_plx.log")),
                         std::ios::app | std::ios::binary);
    stream << text;
}

// Gives a path with a backslash, which callers pass through ToNative before they open the file.
std::string plx_cad_path(const std::string& name)
{
    return MakeRootedPath("cad\\" + name);
}
