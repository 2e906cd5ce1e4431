/*
 * Reports on the placement table: its extent, its device counts, the parts without a view row and
 * the types it uses. Apart from count_plx_devices, which calls load_pls_or_plx first, the
 * functions take thePlacementTable as they find it. Questions about a named board go to that
 * board's placement file instead, scanned into lists that are kept between calls under the file's
 * path. The same bounded, duplicate-free lists supply the folder names for saved images.
 */
#include "engine/board/legacy/cad/BoardSummary.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/cad/CadNames.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/ResultsLink.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/utilities/CheckedMath.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace
{

constexpr std::size_t kListEntries = 199;
constexpr std::size_t kListText = 23;
constexpr std::size_t kLineBuffer = 200;

// Does no range check: callers keep i between 0 and d_count - 1.
const dev& Device(int i)
{
    return thePlacementTable.devs[static_cast<size_t>(i)];
}

// A backward search from position 0 can match only at the start, so the rest of the text is not
// searched.
bool StartsWith(const std::string& text, const char* start)
{
    return text.rfind(start, 0) == 0;
}

// Adds a distinct text to a bounded list; counts what had to be cut or left out.
void AddDistinct(std::vector<std::string>& list, std::string text, int& cut)
{
    // Cutting comes before the search, so texts that share their first 23 characters become one
    // entry. The counter counts calls, not distinct texts: the same long text met twice adds 2.
    if (text.size() > kListText)
    {
        text.resize(kListText);
        ++cut;
    }
    if (std::find(list.begin(), list.end(), text) != list.end())
        return;
    // Tested after the search, so a text already in a full list is not counted as lost; a new one
    // beyond the 199 entries is.
    if (list.size() >= kListEntries)
    {
        ++cut;
        return;
    }
    list.push_back(std::move(text));
}

// The edges are long long because margins and offsets may carry them past the int range;
// ClampToInt brings them back on output.
struct Bounds
{
    long long minX, minY, maxX, maxY;

    void Widen(long long x, long long y, long long hx, long long hy)
    {
        // A position of exactly 0, 0 is left out, so an entry that was not filled in does not pull
        // the box to the origin.
        if (x == 0 && y == 0)
            return;
        minX = std::min(minX, x - hx);
        minY = std::min(minY, y - hy);
        maxX = std::max(maxX, x + hx);
        maxY = std::max(maxY, y + hy);
    }
    void Log(const char* stage) const
    {
        log_printf("getbounds: %s X: %7d %7d  Y: %7d %7d", stage, kyv::checked::ClampToInt(minX),
                   kyv::checked::ClampToInt(maxX), kyv::checked::ClampToInt(minY),
                   kyv::checked::ClampToInt(maxY));
    }
};

struct ScannedTypes
{
    std::string file;
    kyv::cad::PlacementTypeLists lists;
};

// The stored path is the key: type_in_plx scans again only when it differs. After a file changes
// on disk under the same path, forget_type_in_plx_file must be called to have it read again.
ScannedTypes& Scanned()
{
    static ScannedTypes scanned;
    return scanned;
}

void ScanPlacementFile(const std::string& path)
{
    ScannedTypes& scanned = Scanned();
    scanned.file = path;
    std::ifstream in(kyv::paths::ToNative(path), std::ios::binary);
    if (!in)
        return;
    kyv::cad::PlacementTypeLists lists;
    std::string line;
    while (std::getline(in, line))
    {
        // Lines were read with a buffer of 200 characters.
        for (std::size_t at = 0; at < line.size() || at == 0; at += kLineBuffer - 1)
        {
            // A longer line is scanned in pieces of 199 characters, each as a line of its own: 450
            // characters give pieces starting at 0, 199 and 398. The at == 0 test lets an empty
            // line in once, which the scanner ignores.
            kyv::cad::ScanPlacementTypeLine(line.substr(at, kLineBuffer - 1), lists);
            if (line.size() <= kLineBuffer - 1)
                break;
        }
    }
    if (lists.cut > 0)
        log_printf("type_in_plx: %d texts of %s cut to %d characters or beyond %d entries",
                   lists.cut, path.c_str(), static_cast<int>(kListText),
                   static_cast<int>(kListEntries));
    log_printf("type_in_plx: %3d types, %3d Pnos, %3d shapes, %4d lines loaded from %s",
               static_cast<int>(lists.types.size()), static_cast<int>(lists.partNumbers.size()),
               static_cast<int>(lists.shapes.size()), lists.lines, path.c_str());
    scanned.lists = std::move(lists);
}

std::filesystem::path Installed(const std::string& relative)
{
    return kyv::paths::ToNative(MakeRootedPath(relative));
}

} // namespace

namespace kyv::cad
{

// Takes a device line, marked by 'd' in the first column, and skips two characters to reach its
// words. In "d 100 200 u7 so8 90 pn1 f1 0 sh1" the type so8 is word 3, the part number pn1 word 5
// and the shape sh1 word 8. A shorter line still counts in lines and adds the words it has.
void ScanPlacementTypeLine(const std::string& line, PlacementTypeLists& lists)
{
    if (line.empty() || line[0] != 'd')
        return;
    ++lists.lines;
    const std::vector<std::string> words =
        legacy_text::Words(line.size() > 2 ? std::string_view(line).substr(2) : "");
    // x y name TYPE angle PART-NUMBER feeder parent SHAPE
    if (words.size() > 3)
        AddDistinct(lists.types, words[3], lists.cut);
    if (words.size() > 5)
        AddDistinct(lists.partNumbers, words[5], lists.cut);
    if (words.size() > 8)
        AddDistinct(lists.shapes, words[8], lists.cut);
}

// Clears path and lists together, so the next question about a named board reads its file.
void forget_type_in_plx_file()
{
    Scanned() = ScannedTypes{};
}

} // namespace kyv::cad

// Starts the box at the first device, or at the origin when there is none, then widens it by
// fiducials, devices, panel offsets and block skips in that order, logging after each stage.
// Returns the number of devices plus fiducials.
int getbounds(int* minX, int* minY, int* maxX, int* maxY)
{
    const PlacementTable& table = thePlacementTable;
    Bounds b{0, 0, 0, 0};
    if (table.allocated && table.d_count > 0)
        b = {Device(0).x, Device(0).y, Device(0).x, Device(0).y};
    for (int i = 0; table.allocated && i < table.LfidCount && i < kPlxFiducialEntries; ++i)
        b.Widen(table.fids[static_cast<size_t>(i)].x, table.fids[static_cast<size_t>(i)].y, 2000,
                2000);
    b.Log("after fids:");
    // Half the size plus a margin of 1000 on each side: a device at x 50000 with dx 3000 covers
    // 47500 to 52500.
    for (int i = 0; table.allocated && i < table.d_count; ++i)
        b.Widen(Device(i).x, Device(i).y, Device(i).dx / 2 + 1000, Device(i).dy / 2 + 1000);
    b.Log("after devs:");
    // Negative offsets go to the low edges and positive ones to the high edges. For a box from X 0
    // to 500, a single offset of 300 moves the high edge to 800 and leaves the low edge at 0.
    long long negativeX = 0, positiveX = 0, negativeY = 0, positiveY = 0;
    for (int i = 0; panel_offsets != nullptr && i < panel_offset_count; ++i)
    {
        const PanelOffset& offset = panel_offsets[i];
        if (offset.x < 0)
            negativeX = offset.x;
        else if (offset.x > 0)
            positiveX = offset.x;
        if (offset.y < 0)
            negativeY = offset.y;
        else if (offset.y > 0)
            positiveY = offset.y;
    }
    b.minX += negativeX;
    b.maxX += positiveX;
    b.minY += negativeY;
    b.maxY += positiveY;
    b.Log("after Offs ");
    // Added after the offsets, so the positions of block skips are used as they stand and are not
    // moved by the panel repeat.
    for (int i = 0; table.allocated && i < table.block_skip_count; ++i)
        b.Widen(table.block_skips[static_cast<size_t>(i)].x,
                table.block_skips[static_cast<size_t>(i)].y, 1000, 1000);
    b.Log("after blks:");
    *minX = kyv::checked::ClampToInt(b.minX);
    *minY = kyv::checked::ClampToInt(b.minY);
    *maxX = kyv::checked::ClampToInt(b.maxX);
    *maxY = kyv::checked::ClampToInt(b.maxY);
    return table.d_count + table.fid_count;
}

// Returns -1 with the four outputs untouched when loading fails, otherwise the table's full device
// count. The outputs leave some devices out: types "e1", "n2" and "d3" plus a "so8" named "u1-sh"
// give total 2, inspected 1, shadow 1 and dark 1, while the return value is 4.
int count_plx_devices(int* total, int* inspected, int* shadow, int* dark)
{
    if (load_pls_or_plx() != 0)
        return -1;
    int counts[4] = {0, 0, 0, 0};
    const PlacementTable& table = thePlacementTable;
    for (int i = 0; i < table.d_count; ++i)
    {
        const dev& d = Device(i);
        if (StartsWith(d.type, "e"))
            continue;
        // A shadow row counts only as shadow, whatever its type, unless an 'e' type has already
        // dropped it.
        if (d.name.find("-sh") != std::string::npos)
        {
            ++counts[2];
            continue;
        }
        ++counts[0];
        if (!StartsWith(d.type, "n"))
            ++counts[1];
        if (StartsWith(d.type, "d"))
            ++counts[3];
    }
    *total = counts[0];
    *inspected = counts[1];
    *shadow = counts[2];
    *dark = counts[3];
    return table.d_count;
}

void print_board_summary()
{
    int total = 0, inspected = 0, shadow = 0, dark = 0;
    if (count_plx_devices(&total, &inspected, &shadow, &dark) < 0)
        return;
    ConsolePrintf("Board type %s contains %d devices, of which %d are inspected\n",
                  get_view_file_name(), total, inspected);
    ConsolePrintf("of which %d are dark components, and has %d shadow components\n", dark, shadow);
    // Type offsets are the inspection run's; none are known while it has not said.
}

// Counts the devices that have neither a row in the view data nor a skip entry. A return of 0 can
// also mean that the check was passed over, which happens when the first and last types start with
// "pa_" and is_operator3_level holds.
int check_cad_template(int /*show*/)
{
    const PlacementTable& table = thePlacementTable;
    if (table.d_count > 0 && StartsWith(Device(0).type, "pa_") &&
        StartsWith(Device(table.d_count - 1).type, "pa_") && is_operator3_level())
        return 0;
    // Opened for appending, so the results of earlier checks remain. If it cannot be opened, the
    // check still runs and reports on the console.
    std::ofstream log(Installed("log\\missing_names.txt"), std::ios::app | std::ios::binary);
    ConsolePrintf("\nChecking Integrity of the current .plx and .vew files\n\n");
    const std::string viewFile = legacy_text::ReplaceExtension(get_view_file_name(), ".vew");
    int missing = 0;
    for (int i = 0; i < table.d_count; ++i)
    {
        if (i > 0 && i % 1000 == 0)
            ConsolePrintf("Check %4d of %4d\n", i, table.d_count);
        const dev& d = Device(i);
        // When the inspection run gives no answer about a skip entry, the part counts as not
        // skipped and is reported.
        if (find_row_by_name(d.name.c_str()) >= 0 ||
            inspection_run_link().FindSkipEntry(d.name).value_or(false))
            continue;
        if (log)
            log << legacy_text::Format("Error: Cannot Find part %12s in .vew file %s\n",
                                       d.name.c_str(), viewFile.c_str());
        ConsolePrintf("Error: Cannot Find part %s in .vew file\n", d.name.c_str());
        ++missing;
    }
    if (missing > 0)
    {
        ConsolePrintf("\n%d parts missing from %s: results stored in log/missing_names.txt\n",
                      missing, viewFile.c_str());
        inspection_run_link().SleepSeconds(2);
    }
    else
        ConsolePrintf("Cad template <%s> is consistant for %d components\n", viewFile.c_str(),
                      table.d_count);
    return missing;
}

// An empty boardName asks the loaded table, comparing whole type names; otherwise the named
// board's file is consulted. A refused board name gives 0, the same answer as a type that is not
// there.
int type_in_plx(const std::string& type, const std::string& boardName)
{
    if (boardName.empty())
    {
        for (int i = 0; i < thePlacementTable.d_count; ++i)
        {
            if (Device(i).type == type)
                return 1;
        }
        return 0;
    }
    if (!kyv::cad::AcceptFileName(boardName, "type_in_plx"))
        return 0;
    const std::string path = plx_cad_path(legacy_text::ReplaceExtension(boardName, ".plx"));
    if (path != Scanned().file)
        ScanPlacementFile(path);
    const std::vector<std::string>& types = Scanned().lists.types;
    // The lists hold at most 23 characters of a type, so the question is cut alike; a longer type
    // could not match otherwise.
    return std::find(types.begin(), types.end(), type.substr(0, kListText)) != types.end() ? 1 : 0;
}

// Makes a folder for each accepted type under img_good and img_bad, and lists the types in
// good_bad.txt. A non-zero clean also removes old images from those folders. The count returned
// covers the distinct types found, including names that were refused a folder.
int build_image_type_folders(int clean)
{
    ConsolePrintf("Building Type Directory Trees for Saved Images\n\n");
    std::error_code error;
    const std::filesystem::path good = Installed("img_good");
    const std::filesystem::path bad = Installed("img_bad");
    std::filesystem::create_directories(good, error);
    std::filesystem::create_directories(bad, error);
    std::string control = "!\n! Good/Bad Control File\n!\ng img_good\nb img_bad\n";
    std::vector<std::string> types;
    int cut = 0;
    const PlacementTable& table = thePlacementTable;
    // AddDistinct cuts here too, so a folder name has at most 23 characters.
    for (int i = 0; i < table.d_count; ++i)
        AddDistinct(types, Device(i).type, cut);
    for (const std::string& type : types)
    {
        // A type name from a CAD file becomes a folder name: only a plain name.
        if (!kyv::cad::AcceptFileName(type, "build_image_type_folders"))
            continue;
        std::filesystem::create_directories(good / type, error);
        std::filesystem::create_directories(bad / type, error);
        control += legacy_text::Format("d %s\n", type.c_str());
        if (clean != 0)
        {
            for (const std::filesystem::path& folder : {bad / type, good / type})
            {
                // The iterator does not descend into subfolders, and on an error it yields no
                // entries. Only regular files whose extension starts with ".p", such as ".png",
                // are removed.
                for (const auto& entry : std::filesystem::directory_iterator(folder, error))
                {
                    if (entry.is_regular_file(error) &&
                        entry.path().extension().string().rfind(".p", 0) == 0)
                        std::filesystem::remove(entry.path(), error);
                }
            }
        }
    }
    if (!kyv::files::WriteFileAtomic(good / "good_bad.txt", control, error))
        log_printf("build_image_type_folders: img_good/good_bad.txt not written: %s",
                   error.message().c_str());
    ConsolePrintf("%d Components, %d Types\n", table.d_count, static_cast<int>(types.size()));
    return static_cast<int>(types.size());
}

// No answer from the results side counts as an inactive writer. The return value is 0 whether or
// not FindBoardCadFile was called.
int UpdateCadRemakeFile()
{
    const std::optional<bool> active = results_link().IsBoardLayoutWriterActive();
    LogMessage("UpdateCadRemakeFile", "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING,
               "iCadActive = %d", active.value_or(false) ? 1 : 0);
    if (active.value_or(false))
        results_link().FindBoardCadFile();
    LogMessage("UpdateCadRemakeFile", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, nullptr);
    return 0;
}

// Gives the same colour for each row, whatever its name.
int get_row_colour(const std::string& /*rowName*/)
{
    return 255;
}
