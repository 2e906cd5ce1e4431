/*
 * Keeps the barcode of the board in progress and those of its panels in the shared results module
 * state. place_barcode_data maps the selected conveyor line to a reader line, fetches one or
 * several barcodes, stores them and reports the board's to the host link. get_barcode_for_panel
 * later answers from that stored state by the multi-barcode mode, and check_autoplimb_barcodes
 * puts these answers to the MES link one by one. Set the mode before the panel range, because
 * set_min_and_max_panels derives the number of barcodes to fetch from both.
 */
#include "engine/results/legacy/barcodes/BoardBarcodes.h"

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/results/legacy/barcodes/BarcodeHistoryEntries.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/links/ClassifierResultsLink.h"
#include "engine/results/links/MesLink.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>

using namespace kyv::results;

namespace
{

constexpr int kGemTextMessage = 25613;
constexpr int kGemTimeoutMs = 5000;
constexpr std::size_t kMaskRoom = 31;

void Log(const char* function, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Log(const char* function, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogMessageV(function, "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER, format, arguments);
    va_end(arguments);
}

// Negative lines keep their lowest bit, so -1 becomes 1 and -2 becomes 0, while 5 becomes 1.
// get_conveyor_line clamps instead and gives 0 for any negative line.
int ClampedLine(int line)
{
    return line > 1 ? 1 : (line < 0 ? line & 1 : line);
}

std::string Underscored(std::string text)
{
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

// Without an installed host link nothing is sent and the caller is not told.
void SendBarcodeToHost(const std::string& barcode)
{
    HostLink& host = host_link();
    if (host.Installed())
        host.SendText(kGemTextMessage, "BoardBarCode " + barcode, kGemTimeoutMs);
}

} // namespace

namespace kyv::results
{

// Works in place; the list must hold at least `count` strings.
void ReverseBarcodes(std::string* list, int count)
{
    if (list != nullptr && count > 1)
        std::reverse(list, list + count);
}

} // namespace kyv::results

void set_barcode_line_map(int n)
{
    Log("set_barcode_line_map", "n = %d", n);
    const auto map = older_results_module().With(
        [&](ResultsModuleState& s)
        {
            auto& lineMap = s.barcodes.lineMap;
            if (n <= 1)
            {
                lineMap[0] = 0;
                lineMap[1] = 1;
            }
            else if (n == 2)
            {
                lineMap[0] = 2;
                lineMap[1] = 3;
            }
            return lineMap;
        });
    Log("set_barcode_line_map",
        "line_map[0] = %d, line_map[1] = %d, line_map[2] = %d, line_map[3] = %d", map[0], map[1],
        map[2], map[3]);
}

int get_current_line_entry()
{
    return older_results_module().With(
        [](ResultsModuleState& s)
        {
            // The clamped line is written back, so a value out of range is corrected for later
            // readers as well. get_conveyor_line clamps only its answer.
            s.barcodes.selectedLine = std::clamp(s.barcodes.selectedLine, 0, 1);
            return s.barcodes.lineMap[static_cast<std::size_t>(s.barcodes.selectedLine)];
        });
}

// This is the stored value that place_barcode_data refreshes. set_barcode_line_map does not touch
// it, so a new map shows at once in get_current_line_entry but not here.
int get_mapped_line()
{
    return older_results_module().With([](ResultsModuleState& s) { return s.barcodes.mappedLine; });
}

int get_conveyor_line()
{
    return older_results_module().With([](ResultsModuleState& s)
                                       { return std::clamp(s.barcodes.selectedLine, 0, 1); });
}

// Runs in three steps: settle the line and copy the settings, ask the reader, store the result.
// The reader is asked between the two With calls, since the history functions call With
// themselves. The result is always 0, also when no barcode was found.
int place_barcode_data()
{
    const OlderConfigSettings& config = older_config();
    const int sticky = config.stickyBarcode;
    struct Start
    {
        int line, expected, reverse, mode, mapped, maxMapped;
    };
    const Start start = older_results_module().With(
        [](ResultsModuleState& s)
        {
            BoardBarcodes& b = s.barcodes;
            Log("place_barcode_data",
                "selected_line = %d, expected_number_of_barcodes = %d, barcode_loading_decrement = "
                "%d, multi_barcode_mode= %d, mapped_line = %d, max_selected_line = %d",
                b.selectedLine, b.expectedBarcodes, b.multi.loadInReverse, b.multi.mode,
                b.mappedLine, b.maxMappedLine);
            // The line is brought to 0 or 1 before it is used as an index into the map.
            b.selectedLine = ClampedLine(b.selectedLine);
            b.mappedLine = b.lineMap[static_cast<std::size_t>(b.selectedLine)];
            return Start{b.selectedLine, b.expectedBarcodes, b.multi.loadInReverse,
                         b.multi.mode,   b.mappedLine,       b.maxMappedLine};
        });
    Log("place_barcode_data", "mapped_line = %d, selected_line = %d", start.mapped, start.line);
    Log("place_barcode_data", "about to get last barcode for line %d %d", start.mapped, start.line);

    std::vector<std::string> list;
    std::string current;
    // Two or more barcodes are expected when set_min_and_max_panels ran in mode 1 with a range of
    // several panels.
    if (start.expected >= 2)
    {
        // The list comes back with one entry for each expected barcode, "BarCode" where no reader
        // or slot exists, and the entries are asked for as read.
        get_last_n_barcodes(start.mapped, &list, start.expected, true);
        // Reversing comes before the board's own barcode is chosen: of 4 barcodes the one at
        // position 3 then comes first and, outside mode 2, stands for the board.
        if (start.reverse != 0)
            ReverseBarcodes(list.data(), static_cast<int>(list.size()));
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            list[i] = Underscored(list[i]);
            Log("place_barcode_data", "multi_barcodes[%d] = %s", static_cast<int>(i),
                list[i].c_str());
        }
        if (!list.empty())
            current = start.mode == 2 ? list.back() : list.front();
        Log("place_barcode_data", "Placed barcode %s of expc %d", current.c_str(), start.expected);
    }
    else
    {
        get_last_barcode(start.mapped, &current);
        current = Underscored(current);
        list = {current};
        Log("place_barcode_data", "bar_code = %s", current.c_str());
    }

    const std::string placed = older_results_module().With(
        [&](ResultsModuleState& s)
        {
            BoardBarcodes& b = s.barcodes;
            // The mask keeps the index within 0 to 3, so each mapped line has its own remembered
            // barcode.
            std::string& lastGood = b.lastGood[static_cast<std::size_t>(start.mapped & 3)];
            if (sticky != 0)
            {
                // A text containing "BarCode" counts as not read, and the line's last good barcode
                // takes its place. With sticky 1 that happens once: the memory is reset, and a
                // second unread board gets "BarCode". With bit 1 set (2 or 3) it is repeated until
                // a new barcode is read. Only the board's barcode is replaced; the panel list
                // keeps what was read.
                if (current.find("BarCode") != std::string::npos)
                {
                    current = lastGood;
                    if ((sticky & 2) == 0)
                        lastGood = "BarCode";
                }
                else
                    lastGood = current;
            }
            b.current = current.substr(0, kBarcodeRoom - 1);
            b.panelBarcodes = list;
            // The panel list is never left empty, so index 0 has an entry even if no barcode was
            // fetched.
            if (b.panelBarcodes.empty())
                b.panelBarcodes.push_back(b.current);
            Log("place_barcode_data", "barcode: <%s> line %d, Map[%d]", b.current.c_str(),
                start.line, start.mapped);
            Log("place_barcode_data", "barcode = %s, bar_code_by_line[mapped_line] = %s",
                b.current.c_str(), lastGood.c_str());
            b.maxMappedLine = std::max(b.maxMappedLine, start.mapped);
            return b.current;
        });
    SendBarcodeToHost(placed);
    display_barcode_in_error_window();
    return 0;
}

std::string get_current_barcode()
{
    return older_results_module().With([](ResultsModuleState& s) { return s.barcodes.current; });
}

// Replaces the board's barcode only. The panel list stays, so in mode 1 get_barcode_for_panel
// still gives the old entries, and the host is not informed.
void write_in_barcode_data(const std::string& text)
{
    older_results_module().With([&](ResultsModuleState& s)
                                { s.barcodes.current = text.substr(0, kBarcodeRoom - 1); });
    display_barcode_in_error_window();
}

int overwrite_barcode(const std::string& text)
{
    const std::string barcode = text.substr(0, kBarcodeRoom - 1);
    older_results_module().With([&](ResultsModuleState& s) { s.barcodes.current = barcode; });
    // The result is one more than the stored length: "AB12" gives 5 and an empty text gives 1.
    return static_cast<int>(barcode.size()) + 1;
}

void display_barcode_in_error_window()
{
    const int has =
        older_results_module().With([](ResultsModuleState& s) { return s.barcodes.hasBarcode; });
    Log("display_barcode_in_error_window", "has_barcode = %d", has);
}

// Sends the stored barcode again without asking the reader.
std::string announce_board_barcode()
{
    const std::string barcode = get_current_barcode();
    SendBarcodeToHost(barcode);
    return barcode;
}

int set_multi_barcode_parameters(int mode, int loadInReverse, int countIncrement, int countOffset,
                                 const char* countMask, int blockSkip)
{
    // A null mask becomes an empty one, with which mode 2 gives each panel the unchanged board
    // barcode.
    std::string mask = countMask != nullptr ? countMask : "";
    LogMessage("set_multi_barcode_parameters", "initial", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "mode = %d, load_decrement = %d, bc_increment = %d, count_offset = %d, mask = %s, "
               "bc_o_b_skip = %d",
               mode, loadInReverse, countIncrement, countOffset, mask.c_str(), blockSkip);
    if (mask.size() > kMaskRoom)
    {
        LogMessage("set_multi_barcode_parameters", "initial", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "count mask of %d characters cut to %d", static_cast<int>(mask.size()),
                   static_cast<int>(kMaskRoom));
        mask.resize(kMaskRoom);
    }
    older_results_module().With(
        [&](ResultsModuleState& s)
        {
            // Mode and switches are forced into their ranges, so a mode of 7 is stored as 2.
            // Increment and offset are taken as given, because derive_panel_barcode checks its
            // sums for overflow. The number of expected barcodes is not worked out anew here; that
            // waits for the next set_min_and_max_panels.
            MultiBarcodeSettings& m = s.barcodes.multi;
            m.mode = std::clamp(mode, 0, 2);
            m.loadInReverse = std::clamp(loadInReverse, 0, 1);
            m.countIncrement = countIncrement;
            m.countOffset = countOffset;
            m.countMask = mask;
            m.blockSkip = std::clamp(blockSkip, 0, 1);
        });
    return 0;
}

void set_result_option_flag(int value)
{
    older_results_module().With([&](ResultsModuleState& s)
                                { s.barcodes.resultOptionFlag = value; });
}

int get_result_option_flag()
{
    return older_results_module().With([](ResultsModuleState& s)
                                       { return s.barcodes.resultOptionFlag; });
}

int get_multi_barcode_mode()
{
    const int mode =
        older_results_module().With([](ResultsModuleState& s) { return s.barcodes.multi.mode; });
    Log("get_multi_barcode_mode", "multi_barcode_mode = %d", mode);
    return mode;
}

int get_no_barcode_on_block_skip()
{
    const int skip = older_results_module().With([](ResultsModuleState& s)
                                                 { return s.barcodes.multi.blockSkip; });
    Log("get_no_barcode_on_block_skip", "no_barcode_on_block_skip = %d", skip);
    return skip;
}

int set_min_and_max_panels(int first, int last)
{
    older_results_module().With(
        [&](ResultsModuleState& s)
        {
            BoardBarcodes& b = s.barcodes;
            b.minPanel = b.liveMinPanel = first;
            b.maxPanel = b.liveMaxPanel = last;
            // Both ends count: panels 3 to 6 make 4. A reversed range gives 1, and the upper limit
            // is the one get_last_n_barcodes applies too.
            b.expectedBarcodes = std::clamp(last - first + 1, 1, kMaxBarcodes);
            Log("set_min_and_max_panels",
                "Autoplimb set_min_and_max_panels: XnBC = %d multi_barcode_mode = %d ",
                b.expectedBarcodes, b.multi.mode);
            // Outside mode 1 a single barcode is read for the whole board. The log line above
            // still shows the number before this step.
            if (b.multi.mode != 1)
                b.expectedBarcodes = 1;
        });
    return 1;
}

int get_min_panel()
{
    return older_results_module().With([](ResultsModuleState& s)
                                       { return std::max(s.barcodes.minPanel, 0); });
}

int get_max_panel()
{
    return older_results_module().With([](ResultsModuleState& s) { return s.barcodes.maxPanel; });
}

int get_inspected_panel_count()
{
    // Panels 3 to 6 give 4 here in each mode; unlike expectedBarcodes the number is neither
    // clamped nor reduced to 1.
    return older_results_module().With([](ResultsModuleState& s)
                                       { return s.barcodes.maxPanel - s.barcodes.minPanel + 1; });
}

// `panel` counts from 0 at the first inspected panel. Everything needed is copied inside one With
// call, so settings and barcode belong together, and the text is built afterwards.
std::string get_barcode_for_panel(int panel)
{
    struct Settings
    {
        MultiBarcodeSettings multi;
        std::string current;
        std::string entry;
        bool inList = false;
    };
    const Settings settings = older_results_module().With(
        [&](ResultsModuleState& s)
        {
            const BoardBarcodes& b = s.barcodes;
            Settings out{b.multi, b.current, {}, false};
            if (panel >= 0 && panel < b.expectedBarcodes &&
                panel < static_cast<int>(b.panelBarcodes.size()))
            {
                out.entry = b.panelBarcodes[static_cast<std::size_t>(panel)];
                // Kept apart from the text, so that an empty entry in the list is not taken for a
                // missing one.
                out.inList = true;
            }
            return out;
        });
    std::string barcode;
    switch (settings.multi.mode)
    {
    case 1:
        // A panel beyond the list gets a text that shows the gap: index 5 gives "Panel5_Error".
        barcode = settings.inList ? settings.entry : "Panel" + std::to_string(panel) + "_Error";
        break;
    case 2:
        // The panel's barcode is counted up from the board's, so mode 2 needs no list.
        barcode = derive_panel_barcode(settings.current, settings.multi.countMask, panel,
                                       settings.multi.countIncrement, settings.multi.countOffset);
        break;
    default:
        barcode = settings.current;
        break;
    }
    Log("get_barcode_for_panel", "Got Barcode %s for Panel %d", barcode.c_str(), panel);
    return barcode;
}

// Answers -1 as soon as one barcode is refused, otherwise the number tested. 0 means that the
// check is switched off, the training mode rules it out or no MES program answers.
int check_autoplimb_barcodes()
{
    const int autoplimb = older_config().mesBarcodeChecks[0];
    const int expected = older_results_module().With([](ResultsModuleState& s)
                                                     { return s.barcodes.expectedBarcodes; });
    Log("check_autoplimb_barcodes",
        "autoplimb = %d, expected_number_of_autoplimb_panels = %d, expected_number_of_barcodes = "
        "%d",
        autoplimb, expected, expected);
    if (autoplimb == 0)
    {
        Log("check_autoplimb_barcodes", "autoplimb disabled, autoplimb = %d", autoplimb);
        return 0;
    }
    const int training = classifier_results_link().MvcTrainingMode();
    // Only training modes 0 and 3 go on to the check.
    if (training != 0 && training != 3)
    {
        Log("check_autoplimb_barcodes", "returning, tm = %d", training);
        return 0;
    }
    ConsolePrintf("Calling Autoplimb ...\n\n");
    // Stored only once the check really starts; the early returns above leave the former number in
    // place.
    older_results_module().With([&](ResultsModuleState& s)
                                { s.barcodes.expectedPanels = expected; });
    Log("check_autoplimb_barcodes", "autoplimb: About to test %d barcodes", expected);
    int tested = 0;
    // Outside mode 1 the expected number is normally 1, so only index 0 is tested. The first
    // answer of 0 ends the loop, and the panels after it are not asked about.
    for (; tested < expected; ++tested)
    {
        const std::string barcode = get_barcode_for_panel(tested);
        const std::optional<int> answer = mes_link().CheckBarcode(barcode);
        if (!answer)
            return 0; // no MES program: nothing tested
        Log("check_autoplimb_barcodes", "plimb_barcode returned %d for Barcode %s", *answer,
            barcode.c_str());
        Log("check_autoplimb_barcodes", "plimb_barcode returned %d for BC <%s>", *answer,
            barcode.c_str());
        if (*answer == 0)
        {
            Log("check_autoplimb_barcodes", " j = 0, returning -1");
            return -1;
        }
    }
    Log("check_autoplimb_barcodes", "default return i = %d", tested);
    return tested;
}
