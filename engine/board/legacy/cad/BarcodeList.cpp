// The barcode list: reading data/barcode_list.txt, the switch pattern, the
// search and the switch to the board program a barcode names.

#include "engine/board/legacy/cad/CadSwitching.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/BoardLoad.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/ResultsLink.h"
#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "platform/paths/Paths.h"

namespace kyv::cad
{
namespace
{

constexpr const char* kBarcodeListFile = "data/barcode_list.txt";
constexpr std::size_t kBarcodeLineBuffer = 200;

// One state shared by the functions below: the loaded list, the pattern and mode, the flags read
// out of a barcode and the last pair of barcodes seen. Flags set by one call are still there for
// the next.
CadSwitchState theCadSwitchState;

// Gives an empty string when the line has too few words. A cut is logged because
// search_barcode_list compares whole texts, so a shortened target no longer equals the full
// barcode.
std::string BarcodeWord(const std::vector<std::string>& words, std::size_t i, std::size_t limit,
                        const std::string& source)
{
    if (i >= words.size())
        return std::string();
    if (words[i].size() > limit)
        legacy_output::Log("%s: <%.40s> cut to %d characters", source.c_str(), words[i].c_str(),
                           static_cast<int>(limit));
    return words[i].substr(0, limit);
}

std::string WithoutExtension(const std::string& name)
{
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The common ending of a failed match. The text goes to Log through "%s" because it contains a
// barcode, whose percent signs would otherwise be read as a format.
void FailBarcodeBoard(const std::string& text)
{
    legacy_output::Log("%s", text.c_str());
    post_operator_message(text, 0, 0, 0);
    results_link().MarkBoardBad();
}

} // namespace

CadSwitchState& cad_switch_state()
{
    return theCadSwitchState;
}

// Assigns into the same object, so references handed out by cad_switch_state stay valid.
void reset_cad_switch_state()
{
    theCadSwitchState = CadSwitchState{};
}

// Rebuilds the list from lines beginning with b (barcode and file), s (pattern) or m (match mode).
// The first character decides, so an indented line is ignored. Entries are cleared at the start,
// but pattern and mode keep their earlier values when no line sets them. Returns the number of
// entries accepted.
int ParseBarcodeList(const std::vector<std::string>& lines, const std::string& source)
{
    CadSwitchState& s = theCadSwitchState;
    s.barcodes.clear();
    s.loading_lines = 0;
    for (const std::string& raw : lines)
    {
        // Lowering the line also lowers the targets and the pattern letters. ApplyBarcodePattern
        // relies on both: it tests for a small 'b' and 'p' and lowers its result before the
        // comparison.
        const std::string line = legacy_text::Lower(raw);
        if (line.empty())
            continue;
        const std::vector<std::string> words = legacy_text::Words(line);
        switch (line[0])
        {
        case 'b':
        {
            // A full list drops this entry but reading goes on, so later s and m lines still take
            // effect.
            if (s.loading_lines >= kBarcodeListEntries)
            {
                legacy_output::Console("barcode list overflow for %s\n", line.c_str());
                legacy_output::Log("barcode list overflow for %s", line.c_str());
                break;
            }
            BarcodeEntry entry{BarcodeWord(words, 1, kBarcodeTargetLength, source),
                               BarcodeWord(words, 2, kBarcodeFileLength, source)};
            // The entry's file becomes the board program's name: only a plain
            // file name is taken.
            if (!kyv::paths::IsSafeName(entry.file))
            {
                legacy_output::Log("%s: barcode <%s> names <%s>, not a board file: refused",
                                   source.c_str(), entry.target.c_str(), entry.file.c_str());
                break;
            }
            s.barcodes.push_back(std::move(entry));
            // Mirrors the size of the list; switch_plx_file_based_on_barcodes does nothing while
            // it is 0.
            s.loading_lines = static_cast<int>(s.barcodes.size());
            break;
        }
        case 's':
            if (words.size() >= 2)
                s.barcode_pattern = BarcodeWord(words, 1, kBarcodeTargetLength, source);
            break;
        case 'm':
            if (words.size() >= 2)
                s.barcode_match_mode = legacy_text::LeadingInt(words[1]);
            break;
        default:
            break;
        }
    }
    return s.loading_lines;
}

// Walks barcode and pattern side by side up to the end of the shorter one. A '*' keeps the
// character for the search, 'b' and 'p' read it as bad-panel information, and other pattern
// characters drop it. With the pattern "**b*p", barcode "QABX3" gives the target "qax"; the 'B'
// sets do_bad_panels to 1, then the 'p' sets it to 2 and bad_panel to 3.
std::string ApplyBarcodePattern(const std::string& barcode)
{
    CadSwitchState& s = theCadSwitchState;
    std::string target;
    for (std::size_t i = 0; i < barcode.size() && i < s.barcode_pattern.size(); ++i)
    {
        const char c = barcode[i];
        switch (s.barcode_pattern[i])
        {
        case '*':
            target += c;
            break;
        case 'b':
            // The barcode is still in its own case here, so only capitals count. Another character
            // leaves the flag as an earlier barcode set it.
            if (c == 'B')
                s.do_bad_panels = 1;
            else if (c == 'G')
                s.do_bad_panels = 0;
            if (s.bc_debug != 0)
                legacy_output::Console("Do Bad Panels = %d\n", s.do_bad_panels);
            break;
        case 'p':
            s.do_bad_panels = 2;
            // One digit from 1 to 8 names the panel; with another character do_bad_panels is 2 all
            // the same and the panel is -1.
            s.bad_panel = (c >= '1' && c <= '8') ? c - '0' : -1;
            break;
        default:
            break;
        }
    }
    return legacy_text::Lower(target);
}

// Returns the index of the first entry whose target equals the barcode after the pattern, so among
// duplicate targets the earliest wins. On -1, file keeps the caller's value. A search can change
// the bad-panel flags even when it finds nothing.
int search_barcode_list(const std::string& barcode, std::string& file)
{
    CadSwitchState& s = theCadSwitchState;
    legacy_output::Log("str = %s, file = %s, do_bad_panels = %d, bc_debug= %d, "
                       "barcode_loading_lines = %d",
                       barcode.c_str(), file.c_str(), s.do_bad_panels, s.bc_debug, s.loading_lines);
    const std::string target = ApplyBarcodePattern(barcode);
    legacy_output::Log("target barcode = %s", target.c_str());
    for (std::size_t i = 0; i < s.barcodes.size(); ++i)
    {
        legacy_output::Log("matches[%d].target = %s", static_cast<int>(i),
                           s.barcodes[i].target.c_str());
        if (s.barcodes[i].target == target)
        {
            file = s.barcodes[i].file;
            legacy_output::Log("found a barcode match, returning");
            return static_cast<int>(i);
        }
    }
    legacy_output::Log("no barcode match found, returning -1");
    legacy_output::Log("barcode: no <%s> in %d first= [%s]", target.c_str(), s.loading_lines,
                       s.barcodes.empty() ? "" : s.barcodes[0].target.c_str());
    return -1;
}

} // namespace kyv::cad

using kyv::cad::cad_switch_state;

// Returns the number of entries loaded, or -1 when no lines could be had. In that case the earlier
// list stays, because ParseBarcodeList, which clears it, is not reached.
int load_barcode_list()
{
    const auto lines =
        legacy_files::ReadLines(kyv::cad::kBarcodeListFile, kyv::cad::kBarcodeLineBuffer);
    if (!lines.has_value())
        return -1;
    const int count = kyv::cad::ParseBarcodeList(*lines, kyv::cad::kBarcodeListFile);
    legacy_output::Console("\n%d barcode switch strings loaded from %s\n", count,
                           kyv::cad::kBarcodeListFile);
    legacy_output::Log("%d barcode switch strings loaded from %s, mode = %d, string= <%s>", count,
                       kyv::cad::kBarcodeListFile, cad_switch_state().barcode_match_mode,
                       cad_switch_state().barcode_pattern.c_str());
    return count;
}

int barcode_loading_lines()
{
    return cad_switch_state().loading_lines;
}

// 0 or 1 comes from a 'G' or 'B' under a 'b' in the pattern, 2 from a 'p'. The value lasts until a
// later search changes it or the state is reset.
int ok_to_check_bad_panels()
{
    return cad_switch_state().do_bad_panels;
}

// Belongs to the last barcode that reached a 'p' in the pattern, so it is meaningful together with
// a 2 from ok_to_check_bad_panels.
int get_bad_panel_from_barcode()
{
    return cad_switch_state().bad_panel;
}

// Looks up the file for bc1 or, when that is null or unlisted, for bc2, and loads it unless that
// board is already current. Returns 1 in both of these cases, so the caller cannot tell whether a
// switch took place, and -1 when nothing matched or the load failed.
int match_barcode_strings(const char* bc1, const char* bc2)
{
    kyv::cad::CadSwitchState& s = cad_switch_state();
    const std::string first = bc1 != nullptr ? bc1 : "";
    legacy_output::Log("bc1 = %s, bc2 = %s, barcode_match_mode = %d, bc_debug = %d", first.c_str(),
                       bc2 != nullptr ? bc2 : "(null)", s.barcode_match_mode, s.bc_debug);
    s.barcode_file = "xxx";
    // Copied before set_view_file_name is called, so the comparison and the closing log line still
    // have the previous board's name.
    const std::string current = get_view_file_name();
    legacy_output::Log("matching 2 barcodes <%s> <%s>", first.c_str(), bc2 != nullptr ? bc2 : "");
    // Becomes the barcode that did not choose the file, which mode 3 hands to WriteInBarcodeData.
    std::string other;
    if (bc1 == nullptr || kyv::cad::search_barcode_list(first, s.barcode_file) < 0)
    {
        if (bc2 == nullptr)
        {
            if (s.bc_debug != 0)
                legacy_output::Console("\nno file found for barcode <%s>, no bc2\n", first.c_str());
            legacy_output::Log("no file found for barcode <%s>", first.c_str());
            legacy_output::Log("no file found for barcode %s, and bc2 is null, returning",
                               first.c_str());
            kyv::cad::FailBarcodeBoard(legacy_text::Format(
                "Failed to find a barcode match in the list for the barcode %s", first.c_str()));
            return -1;
        }
        if (kyv::cad::search_barcode_list(bc2, s.barcode_file) < 0)
        {
            kyv::cad::FailBarcodeBoard(
                legacy_text::Format("Failed to find a barcode match in the list for the "
                                    "barcodes %s or %s",
                                    first.c_str(), bc2));
            return -1;
        }
        legacy_output::Log("loaded %12s for bc2 %s", s.barcode_file.c_str(), bc2);
        other = first;
        if (s.bc_debug != 0)
            legacy_output::Console("\nwriting back bc1 <%s>", other.c_str());
    }
    else
    {
        legacy_output::Log("loaded %12s for bc1 %s", s.barcode_file.c_str(), first.c_str());
        if (bc2 != nullptr)
        {
            other = bc2;
            if (s.bc_debug != 0)
                legacy_output::Console("\nwriting back bc2 <%s>", other.c_str());
        }
    }
    if (s.barcode_match_mode == 3)
        results_link().WriteInBarcodeData(other);
    if (s.bc_debug != 0)
        legacy_output::Console("Found File %s for barcodes <%s> <%s>\n", s.barcode_file.c_str(),
                               first.c_str(), bc2 != nullptr ? bc2 : "");
    // Extensions are left out of the comparison: "qa12.plx" from the list and a current "qa12.vew"
    // both give "qa12", and nothing is reloaded.
    if (kyv::cad::WithoutExtension(s.barcode_file) == kyv::cad::WithoutExtension(current))
        return 1;
    // The name must be set first, since the call to load_all_data passes no file name.
    set_view_file_name(s.barcode_file.c_str());
    if (load_all_data(0, 1, nullptr) == -1)
    {
        const std::string text = legacy_text::Format(
            "Major Error: File <%s> no longer exists, Please reload", s.barcode_file.c_str());
        legacy_output::Console("\n %s\n", text.c_str());
        legacy_output::Log("%s", text.c_str());
        post_operator_message(text, 0, 0, 0);
        inspection_run_link().SleepSeconds(2);
        return -1;
    }
    refresh_user_screen();
    legacy_output::Log("barcode_switch was successful from %s to %s", current.c_str(),
                       s.barcode_file.c_str());
    inspection_run_link().LoadDefaultBoard();
    return 1;
}

// Settles which of the last two barcodes may be used and leaves the switch to
// match_barcode_strings. Returns -2 when the list is empty or barcodes are not enabled, 0 for a
// mode outside 0 to 3, and otherwise the match's 1 or -1.
int switch_plx_file_based_on_barcodes()
{
    kyv::cad::CadSwitchState& s = cad_switch_state();
    legacy_output::Log("barcode_loading_lines = %d, barcode_match_mode = %d", s.loading_lines,
                       s.barcode_match_mode);
    if (s.loading_lines <= 0 || !results_link().BarcodesEnabled())
    {
        legacy_output::Log("returning on barcode_loading_lines <= 0 ");
        return -2;
    }
    auto lastTwo = results_link().LastTwoBarcodes().value_or(std::pair<std::string, std::string>());
    std::string bc1 = lastTwo.first;
    std::string bc2 = lastTwo.second;
    const std::string current = results_link().AnnounceBoardBarcode().value_or(std::string());
    legacy_output::Log("acBarcode1 = %s, acBarcode2 = %s, acCurrentBarcode = %s", bc1.c_str(),
                       bc2.c_str(), current.c_str());
    const bool bc1Changed = bc1 != s.stored_bc1;
    const bool bc2Changed = bc2 != s.stored_bc2;
    const bool bc2DiffersFromStored1 = bc2 != s.stored_bc1;
    // A text containing "BarCode", such as the "BarCode0" used below, does not count as a real
    // barcode.
    const bool currentValid = current.find("BarCode") == std::string::npos;
    legacy_output::Log("iBarcodes1Different = %d, iBarcodes2Different = %d, "
                       "iBarcode2DifferentToStoredBarcode1 = %d, iCurrentBarcodeValid = %d",
                       bc1Changed, bc2Changed, bc2DiffersFromStored1, currentValid);
    // Kept because the next line overwrites it and the test below needs it. The pair is stored
    // before any replacement, so the next call compares with the barcodes as they were read, not
    // with "BarCode0".
    const std::string oldStored1 = s.stored_bc1;
    s.stored_bc1 = bc1;
    s.stored_bc2 = bc2;
    // Stored "A1" and "Z9" followed by "C3" and "A1" means that the old first barcode has moved to
    // second place. It is replaced, so "A1" cannot choose the board again.
    if (bc1Changed && bc2Changed && currentValid && bc2 == oldStored1)
        bc2 = "BarCode0";
    // Neither barcode is new and the current one is not real, so the old pair is kept out of the
    // match.
    if (!bc1Changed && !bc2Changed && !currentValid)
        bc1 = bc2 = "BarCode0";
    // Mode 0 searches with the first barcode, 1 with the second, 2 and 3 with the first and then
    // the second.
    switch (s.barcode_match_mode)
    {
    case 0:
        return match_barcode_strings(bc1.c_str(), nullptr);
    case 1:
        return match_barcode_strings(bc2.c_str(), nullptr);
    case 2:
    case 3:
        return match_barcode_strings(bc1.c_str(), bc2.c_str());
    default:
        return 0;
    }
}
