// The fiducial file cad/<board>.fid: its reading, bounded to the older line
// buffer and the four types, and its writing through a temporary file.

#include "engine/board/legacy/cad/DatabaseMap.h"
#include "engine/board/legacy/cad/FiducialTypes.h"
#include "engine/board/legacy/geometry/LocalFiducials.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace kyv::cad
{
namespace
{

// Turns the shared fiducial record into the text of the board's file and back. Loading reads lines
// of bounded length, applies each by its first letter to the record or through a link, and takes
// the type count from the type lines kept. Saving formats the record and replaces the file
// atomically. A value the file lacks, such as the search area, keeps what the record held before.
// If the file cannot be read, the values in memory are saved under the board's name.
constexpr std::size_t kFidLineBuffer = 98;
constexpr int kTypeValues = 16;
constexpr int kMinViews = 10;
constexpr int kMaxViews = 4000;

// Reads up to `count` integers as "%d %d ..." would: whitespace-separated,
// stopping at the first word that does not begin with a number; values are
// held to the range of int. The number read.
int ScanFidInts(std::string_view text, int* out, int count)
{
    // The result counts the numbers converted; the rest of `out` stays unwritten, so callers must
    // go by it. "12 7x 9" yields 12 and 7 and returns 2: the 7 is taken, then its trailing letter
    // ends the scan.
    int read = 0;
    for (const std::string& word : legacy_text::Words(text))
    {
        if (read == count)
            break;
        const std::size_t digit = (word[0] == '-' || word[0] == '+') ? 1 : 0;
        if (digit >= word.size() || std::isdigit(static_cast<unsigned char>(word[digit])) == 0)
            break;
        out[read++] = legacy_text::LeadingInt(word);
        if (word.find_first_not_of("0123456789", digit) != std::string::npos)
            break;
    }
    return read;
}

int ClampViews(int views)
{
    return std::clamp(views, kMinViews, kMaxViews);
}

// A short line sets only the leading fields and leaves the others as they were. The view offsets
// and bs_thresh belong to the whole board though they sit in the type line, so the last type line
// that carries them wins.
void ReadTypeLine(FiducialParms& p, std::string_view rest, int index)
{
    int v[kTypeValues];
    const int read = ScanFidInts(rest, v, kTypeValues);
    FiducialType& t = p.types[static_cast<size_t>(index)];
    // This is the file's column order and must match the arguments in FormatFiducialFile.
    int* const typeFields[] = {&t.TX,    &t.TY,     &t.PX,         &t.PY,
                               &t.SX,    &t.SY,     &t.BCOL,       &t.MCOL,
                               &t.FCOL,  &t.ZCMODE, &p.view_x_ofs, &p.view_y_ofs,
                               &t.INNER, &t.Rect,   &t.F_LEDs,     &p.bs_thresh};
    for (int i = 0; i < read; ++i)
        *typeFields[i] = v[i];
    if (t.ZCMODE == 0)
        t.ZCMODE = 2;
}

} // namespace

std::string FiducialFilePath()
{
    const std::string board = get_board_name();
    // The board name becomes part of a path, so one that is not a plain file name gives an empty
    // result, which loading and saving treat as a failure.
    if (!kyv::paths::IsSafeName(board))
        return std::string();
    return std::string(cad_directory()) + "/" + board + ".fid";
}

int ParseFiducialFile(const std::vector<std::string>& lines, const std::string& source)
{
    FiducialParms& p = fiducial_parms();
    int typeLines = 0;
    bool gainsRead = false;
    for (const std::string& line : lines)
    {
        if (line.empty())
            continue;
        const std::string_view rest = std::string_view(line).substr(1);
        int v[2] = {0, 0};
        switch (line[0])
        {
        case 'p':
            // Every type line clears the forced barcode; a "b" line must come
            // after the types to keep it.
            p.force_barcode = 0;
            if (typeLines == kMaxFiducialTypes)
            {
                legacy_output::Log("%s: fiducial type line beyond %d ignored", source.c_str(),
                                   kMaxFiducialTypes);
                break;
            }
            // The text starts after the letter and one separator. A bare "p" still counts as a
            // type, its slot keeping its earlier values except that a ZCMODE of 0 becomes 2.
            ReadTypeLine(p, line.size() > 2 ? std::string_view(line).substr(2) : "", typeLines);
            ++typeLines;
            break;
        case 'v':
        {
            const std::vector<std::string> words = legacy_text::Words(line);
            // This record starts with a whole word, view_optimiser, so the number is taken from
            // the second word and not from behind the first letter.
            if (words.size() >= 2 && ScanFidInts(words[1], v, 1) == 1)
                p.view_optimiser = v[0];
            break;
        }
        case 'l':
            if (ScanFidInts(rest, v, 2) >= 1)
                p.search_x = v[0];
            if (ScanFidInts(rest, v, 2) == 2)
                p.search_y = v[1];
            break;
        case 's':
            if (ScanFidInts(rest, v, 2) == 2)
            {
                set_local_fid_width(v[0]);
                set_local_fid_height(v[1]);
            }
            break;
        case 'b':
            if (ScanFidInts(rest, v, 1) == 1)
                p.force_barcode = v[0];
            break;
        case 'm':
            if (ScanFidInts(rest, v, 1) == 1)
            {
                // Held to the range before it is stored and passed on: 5 becomes 10 and 9000
                // becomes 4000.
                p.maximum_views = ClampViews(v[0]);
                inspection_run_link().SetMaximumViews(p.maximum_views);
            }
            break;
        case 'c':
            inspection_run_link().ParseGainLine(line);
            break;
        case 'g':
            gainsRead = true;
            inspection_run_link().ParseGainLine(line);
            break;
        case 'T':
            if (ScanFidInts(rest, v, 1) == 1)
            {
                p.correlation_value = v[0];
                inspection_run_link().SetFidCorrVal(v[0]);
            }
            break;
        case 'M':
            load_database_map_line(line.c_str());
            break;
        default:
            break;
        }
    }
    // Only a 'g' line prevents this reload; a file with just 'c' lines still causes it.
    if (!gainsRead)
        inspection_run_link().ReloadInspectionGains();
    return typeLines;
}

std::string FormatFiducialFile(const std::string& databasePath)
{
    const FiducialParms& p = fiducial_parms();
    std::string text = "!   TX   TY   PX   PY   SX   SY BCOL MCOL FCOL ZCMODE V_XOFS V_YOFS INNER "
                       "Rect F_LEDs BS_Thresh\n";
    for (int i = 0; i < p.max_fiducial && i < kMaxFiducialTypes; ++i)
    {
        const FiducialType& t = p.types[static_cast<size_t>(i)];
        text += legacy_text::Format(
            "p %4d %4d %4d %4d %4d %4d %4d %4d %4d %4d %4d %4d %3d %d %d %d\n", t.TX, t.TY, t.PX,
            t.PY, t.SX, t.SY, t.BCOL, t.MCOL, t.FCOL, t.ZCMODE, p.view_x_ofs, p.view_y_ofs, t.INNER,
            t.Rect, t.F_LEDs, p.bs_thresh);
    }
    text += legacy_text::Format("view_optimiser %d\n", p.view_optimiser);
    text += legacy_text::Format("l %d %d\n", p.search_x, p.search_y);
    text += legacy_text::Format("s %d %d\n", *local_fid_width_ptr(), *local_fid_height_ptr());
    text += legacy_text::Format("b %d\n", p.force_barcode);
    text += legacy_text::Format("m %d\n", ClampViews(p.maximum_views));
    if (const std::optional<std::string> gains = inspection_run_link().InspectionGainLines())
        text += *gains;
    text += legacy_text::Format("T %d\n", p.correlation_value);
    // A line the reader's buffer would cut would map the board to another
    // file; the map keeps such a database alone.
    const std::string mapLine = legacy_text::Format("Map_database %s\n", databasePath.c_str());
    if (databasePath.empty())
        return text;
    // The limit is 97 characters including the line end. "Map_database " and the newline take 14
    // of them, which leaves 83 for the path.
    if (mapLine.size() > kFidLineBuffer - 1)
        legacy_output::Log("database path %.40s... too long for the fiducial file, not written",
                           databasePath.c_str());
    else
        text += mapLine;
    return text;
}

} // namespace kyv::cad

using kyv::cad::fiducial_parms;

int save_fiducial_parms()
{
    kyv::cad::FiducialParms& p = fiducial_parms();
    // Both refreshes come before the text is built, so the file gets the clamped view count and
    // the correlation value now in use. They stay in the record even if the save is refused.
    p.maximum_views = kyv::cad::ClampViews(p.maximum_views);
    if (const std::optional<int> value = inspection_run_link().FidCorrVal())
        p.correlation_value = *value;
    // Only the first type is tested: a zero template size there marks the record as blank and
    // keeps it from replacing the file on disk.
    if (p.types[0].TX == 0 || p.types[0].TY == 0)
    {
        legacy_output::Console("\nError: Cannot save BLANK fiducial parameters\n");
        return -1;
    }
    const std::string path = kyv::cad::FiducialFilePath();
    legacy_output::Log("about to save fiducial parms to %s, SV= %d", path.c_str(),
                       p.view_optimiser);
    if (path.empty() ||
        !legacy_files::WriteAtomic(path, kyv::cad::FormatFiducialFile(board_database_path())))
    {
        legacy_output::Console("\n ERROR:   Cannot write fiducial parameter file %s !\n",
                               path.c_str());
        return -1;
    }
    legacy_output::Log("fiducial parms  saved [OK]");
    return 0;
}

int load_fiducial_parms(int editor)
{
    kyv::cad::FiducialParms& p = fiducial_parms();
    p.last_result = 0;
    // Goes back to the first type before the count changes, so that the index cannot point past a
    // shorter list.
    p.current_fiducial_type = 0;
    const std::string path = kyv::cad::FiducialFilePath();
    const std::optional<std::vector<std::string>> lines =
        path.empty() ? std::nullopt : legacy_files::ReadLines(path, kyv::cad::kFidLineBuffer);
    if (lines.has_value())
    {
        p.loading = true;
        const int types = kyv::cad::ParseFiducialFile(*lines, path);
        // One type remains even if the file has no type line, because the editor and Current()
        // need it; that type then keeps its earlier values.
        p.max_fiducial = std::max(1, types);
        p.loading = false;
    }
    else
    {
        legacy_output::Console(
            "\n Warning: Using previous Board fiducial file (Cannot Open %s) !\n", path.c_str());
        save_fiducial_parms();
        inspection_run_link().SleepSeconds(3);
        // Without the editor the load ends here, and update_corr_parms is not called. With it, the
        // operator goes on from the values already in memory.
        if (editor == 0)
            return -1;
        legacy_output::Log("failed to open %s for Fiducial Loading", path.c_str());
        inspection_run_link().ReloadInspectionGains();
    }
    bool changed = false;
    if (editor != 0)
    {
        changed = run_fiducial_editor() != 0;
        // The form may end with edits that no key has tidied, so the current type is checked
        // before it goes to the correlation and the file.
        check_fiducial_parms();
    }
    update_corr_parms();
    if (changed)
        save_fiducial_parms();
    // A file that could not be read still gives -1 after a session in the editor, even if that
    // session saved one.
    return lines.has_value() ? 0 : -1;
}
