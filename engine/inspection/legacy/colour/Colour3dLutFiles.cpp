// The three-dimensional colour tables' state and files: the board's own
// .cls and .clr files or the global ones under colour/, read and written as
// blocks of "Green" lines per blue level.

#include "engine/inspection/legacy/colour/Colour3dLuts.h"

#include "engine/inspection/legacy/board/ScanLog.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/log/Console.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

namespace
{

// Each table allocated with a few spare cells, as the older code's were.
constexpr std::size_t kColour3dTableInts = 4100;
// One more than the longest part of a line that is parsed: characters beyond the first 199 are
// ignored.
constexpr std::size_t kColour3dLineChars = 200;
// "Green  12" takes nine characters, so the values start at offset 9; likewise the flag follows
// "Hue " at offset 4.
constexpr std::size_t kColour3dCellsFrom = 9;
constexpr std::size_t kColour3dHueFrom = 4;

// Indexed by Colour3dTable, so the names must stay in that enum's order.
constexpr const char* kGlobalFiles[kColour3dTableCount] = {
    "colour/raw_colour_3d_lut.txt",       "colour/smoothed_colour_3d_lut.txt",
    "colour/count_colour_3d_lut.txt",     "colour/clash_colour_3d_lut.txt",
    "colour/smo_count_colour_3d_lut.txt", "colour/smo_clash_colour_3d_lut.txt"};

// cad/<board><extension>; nothing for a board name that could leave the
// folder.
std::optional<std::string> ProgramFile(const char* extension)
{
    const std::string board = base_name(get_board_name());
    if (board.empty() || !kyv::paths::IsSafeName(board))
        return std::nullopt;
    return std::string(cad_directory()) + "/" + board + extension;
}

// The next whole number of the text from pos on (leading blanks skipped);
// nothing at the end, at a character that starts no number or for a value
// beyond an int.
std::optional<int> NextNumber(std::string_view text, std::size_t& pos)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    // from_chars accepts a minus but no plus, so a plus is stepped over here.
    if (pos < text.size() && text[pos] == '+')
        ++pos;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data() + pos, text.data() + text.size(), value);
    if (error != std::errc())
        return std::nullopt;
    // Moves pos just past the number, so repeated calls walk along the line.
    pos = static_cast<std::size_t>(end - text.data());
    return value;
}

// Returns 0 both for a file that could not be read and for one without values, which lets the
// loader fall back in either case. A Hue line in the file also sets the shared hue flag.
int ReadTableFile(Colour3dLutState& s, Colour3dTable which, const std::string& path)
{
    const std::optional<std::vector<std::string>> lines =
        legacy_files::ReadLines(path, kColour3dLineChars + 1);
    if (!lines)
    {
        SCAN_LOG("read_colour_3d_lut", "LUT Values not loaded from %s", path.c_str());
        return 0;
    }
    const int cells = read_colour_3d_lut_lines(*lines, s.tables[which], s.hueFlag);
    ConsolePrintf("%-35s Loaded %d LUT Values and closed  [OK]\n", path.c_str(), cells);
    SCAN_LOG("read_colour_3d_lut", "%-35s Loaded %d LUT Values and closed  [OK]", path.c_str(),
             cells);
    return cells;
}

bool WriteTableFile(const Colour3dLutState& s, Colour3dTable which, const std::string& path)
{
    if (!legacy_files::WriteAtomic(path, colour_3d_lut_text(s.tables[which], path, s.hueFlag)))
    {
        SCAN_LOG("write_colour_3d_lut", "%s not written", path.c_str());
        return false;
    }
    ConsolePrintf("%-35s written and closed  [OK]\n", path.c_str());
    return true;
}

void ClearTables(Colour3dLutState& s)
{
    for (std::vector<int>& table : s.tables)
        std::fill(table.begin(), table.end(), 0);
}

} // namespace

Colour3dLutState::Colour3dLutState()
{
    for (std::vector<int>& table : tables)
        table.assign(kColour3dTableInts, 0);
}

// Recursive because entries call each other while holding it: classifying may load the tables, and
// a reset zeroes them. The caller keeps the returned lock for as long as it uses the state.
std::unique_lock<std::recursive_mutex> lock_colour_3d_luts()
{
    static std::recursive_mutex mutex;
    return std::unique_lock<std::recursive_mutex>(mutex);
}

Colour3dLutState& colour_3d_luts()
{
    static Colour3dLutState state;
    return state;
}

// Cells are written with red running fastest, then green, then blue: with L levels, blue 1, green
// 2, red 3 is cell L*L + 2*L + 3. Cells beyond the table's end are written as 0.
std::string colour_3d_lut_text(const std::vector<int>& table, std::string_view path, int hueFlag)
{
    std::string text;
    char line[64];
    text += "! " + std::string(path) + "\n!\n";
    std::snprintf(line, sizeof line, "Hue %d\n", hueFlag);
    text += line;
    std::size_t cell = 0;
    for (int b = 0; b < kColour3dLevels; ++b)
    {
        std::snprintf(line, sizeof line, "Blue  %3d\n", b);
        text += line;
        for (int g = 0; g < kColour3dLevels; ++g)
        {
            std::snprintf(line, sizeof line, "Green %3d ", g);
            text += line;
            for (int r = 0; r < kColour3dLevels; ++r, ++cell)
            {
                std::snprintf(line, sizeof line, " %3d", cell < table.size() ? table[cell] : 0);
                text += line;
            }
            text += "\n";
        }
        text += "\n";
    }
    return text;
}

// Fills the table in reading order; the green and blue numbers in the text are not used, so the
// lines must stand in the order colour_3d_lut_text writes them. Returns the cells filled, and
// cells after the last value keep what they held.
int read_colour_3d_lut_lines(const std::vector<std::string>& lines, std::vector<int>& table,
                             int& hueFlag)
{
    // The table's spare cells beyond kColour3dCells are not filled from a file.
    const std::size_t capacity = std::min<std::size_t>(table.size(), kColour3dCells);
    std::size_t cell = 0;
    for (const std::string& whole : lines)
    {
        const std::string_view line =
            std::string_view(whole).substr(0, std::min(whole.size(), kColour3dLineChars - 1));
        if (line.starts_with("H"))
        {
            // Limited to the line's length, as a bare "H" is shorter than the offset; it then
            // reads as flag 0.
            std::size_t pos = std::min(kColour3dHueFrom, line.size());
            hueFlag = NextNumber(line, pos).value_or(0);
            continue;
        }
        if (!line.starts_with("G") || line.size() <= kColour3dCellsFrom)
            continue;
        std::size_t pos = kColour3dCellsFrom;
        for (int i = 0; i < kColour3dLevels && cell < capacity; ++i)
        {
            const std::optional<int> value = NextNumber(line, pos);
            // A line with fewer values ends here, and the next Green line continues at the
            // following cell.
            if (!value)
                break;
            table[cell++] = *value;
        }
    }
    return static_cast<int>(cell);
}

int load_colour_3d_luts()
{
    const auto held = lock_colour_3d_luts();
    Colour3dLutState& s = colour_3d_luts();
    const std::string board = get_board_name();
    // Nothing is read with colour off or when this board's tables are already held; another
    // board's name causes a new load.
    if (do_colour == 0 || (s.loaded && s.loadedBoard == board))
        return 0;
    s.loadedBoard = board;
    s.ownTables = false;
    const std::optional<std::string> smoothed = ProgramFile(".cls");
    // The global file stands in when the board has no usable name or its own file yields no
    // values.
    if (!smoothed || ReadTableFile(s, kColour3dSmoothed, *smoothed) == 0)
        ReadTableFile(s, kColour3dSmoothed, kGlobalFiles[kColour3dSmoothed]);
    const std::optional<std::string> raw = ProgramFile(".clr");
    // Only the raw file decides ownTables, which a later save with -1 uses to choose between the
    // board's and the global files.
    if (raw && ReadTableFile(s, kColour3dRaw, *raw) > 0)
        s.ownTables = true;
    else
        ReadTableFile(s, kColour3dRaw, kGlobalFiles[kColour3dRaw]);
    // Counts and clashes have global files only. They are read last, so a Hue line in them
    // overrides the flag from the class tables.
    for (Colour3dTable t :
         {kColour3dCount, kColour3dClash, kColour3dSmoothedCount, kColour3dSmoothedClash})
        ReadTableFile(s, t, kGlobalFiles[t]);
    s.loaded = true;
    return 0;
}

// which 1 writes the board's own class tables, 0 the global ones, and -1 follows where the raw
// table came from. Returns the raised save counter.
int save_colour_3d_luts(int which)
{
    const auto held = lock_colour_3d_luts();
    Colour3dLutState& s = colour_3d_luts();
    if (which == -1)
        which = s.ownTables ? 1 : 0;
    const std::optional<std::string> smoothed = ProgramFile(".cls");
    const std::optional<std::string> raw = ProgramFile(".clr");
    if (which == 1 && smoothed && raw)
    {
        WriteTableFile(s, kColour3dSmoothed, *smoothed);
        WriteTableFile(s, kColour3dRaw, *raw);
    }
    else
    {
        if (which == 1)
            SCAN_LOG("save_colour_3d_luts", "no board program: the global tables are written");
        // The board's own files are removed when going global; otherwise the next load would
        // prefer them to the tables written below.
        if (which == 0 && smoothed && legacy_files::Exists(*smoothed))
            for (const char* extension : {".cls", ".clr", ".pacl"})
                legacy_files::Remove(ProgramFile(extension).value_or(""));
        WriteTableFile(s, kColour3dSmoothed, kGlobalFiles[kColour3dSmoothed]);
        WriteTableFile(s, kColour3dRaw, kGlobalFiles[kColour3dRaw]);
    }
    // Written to the global files whichever class tables were chosen.
    for (Colour3dTable t :
         {kColour3dCount, kColour3dClash, kColour3dSmoothedCount, kColour3dSmoothedClash})
        WriteTableFile(s, t, kGlobalFiles[t]);
    s.ownTables = which == 1;
    return ++s.saveCounter;
}

// Clears the tables in memory only; files, samples and class records stay. The loaded state stays
// too, so a load for the same board does not bring the values back.
int zero_colour_3d_luts()
{
    const auto held = lock_colour_3d_luts();
    Colour3dLutState& s = colour_3d_luts();
    ClearTables(s);
    s.colourDataMarker = 1;
    ConsolePrintf("\nZeroed All Colour Data Banks !\n");
    return 0;
}

int reset_colour_3d_luts()
{
    const auto held = lock_colour_3d_luts();
    zero_colour_3d_luts();
    // Set after the zeroing, which leaves the marker at 1; with 0, print_colour_list shows no
    // record.
    colour_3d_luts().colourDataMarker = 0;
    return 0;
}
