// The dual-file modes, the switch to the other file of a pair and the
// conveyor width prompt.

#include "engine/board/legacy/cad/CadSwitching.h"

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/cad/BoardSummary.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/BoardFiles.h"
#include "engine/board/legacy/program/BoardLoad.h"
#include "engine/board/links/ConveyorLink.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/OlderConsole.h"
#include "engine/board/links/ResultsLink.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "platform/paths/Paths.h"

#include <cstdio>

using kyv::cad::cad_switch_state;

namespace
{

// The modes are compared for equality, not tested as bits: a mode of 12 matches neither 4 nor 8.
constexpr int kFiducialFailMode = 4;
constexpr int kFixedSequenceMode = 8;
constexpr int kDualLaneMode = 16;

// Copies the results link's trigger mode into the shared state. Without an answer the last value
// stays in force, for instance the one read_use_dual_file took from the configuration.
int RefreshDualMode()
{
    kyv::cad::CadSwitchState& s = cad_switch_state();
    if (const std::optional<int> mode = results_link().CurrentTriggerMode())
        s.use_dual_file = *mode;
    return s.use_dual_file;
}

// Asking has a side effect: the stored mode is refreshed first, so the can_switch queries can
// change what use_dual_file() returns afterwards.
bool ModeIs(int wanted, const char* query)
{
    const int mode = RefreshDualMode();
    legacy_output::Log("%s: use_dual_file = %d", query, mode);
    const bool result = mode == wanted;
    legacy_output::Log("%s: iTrue = %d", query, result ? 1 : 0);
    return result;
}

// The partner of the current board as a plain file name; empty when there
// is none or it is not a plain file name (refused with a log line).
std::string PartnerOfCurrentBoard()
{
    const char* partner = results_link().PartnerBoard(get_view_file_name());
    // A null pointer and an empty text both mean that there is no partner.
    if (partner == nullptr || partner[0] == '\0')
        return std::string();
    std::string name = partner;
    // The cut comes before the name check, so that the check judges the very text that is used as
    // a file name. A name of 85 characters loses its last 6.
    if (name.size() > kyv::cad::kDualNameLength)
    {
        legacy_output::Log("partner board <%.40s> cut to %d characters", partner,
                           static_cast<int>(kyv::cad::kDualNameLength));
        name.resize(kyv::cad::kDualNameLength);
    }
    if (!kyv::paths::IsSafeName(name))
    {
        legacy_output::Log("partner board <%s> is not a board file: refused", name.c_str());
        return std::string();
    }
    return name;
}

// Offers the current view file to the results link, so the name must be set before the call. An
// answer of 0, or none, falls back to the CAD remake hook.
void AnnounceCadFile()
{
    const std::optional<int> taken = results_link().SetXMLCadFile(get_view_file_name());
    if (taken.value_or(0) == 0)
        UpdateCadRemakeFile();
    legacy_output::Log("default return");
}

// Turns a failure code of SetConveyorWidth into a console message. Code 0 does not get here, as
// the prompt returns first; codes without a case, such as 9 and 10, print the number. Code 3 also
// runs the wait check after its message.
void PrintWidthFailure(int code, int width)
{
    switch (code)
    {
    case 1:
        legacy_output::Console("No Communications to Auto Width Adjust\n");
        break;
    case 2:
        legacy_output::Console("Auto Width Adjust:  Timeout\n");
        break;
    case 3:
        legacy_output::Console("Auto Width Adjust:  Emergency Stop\n");
        check_wait_interrupted();
        break;
    case 4:
        legacy_output::Console("Auto Width Adjust:  Conveyor being controled by another Device\n");
        break;
    case 5:
        legacy_output::Console("Auto Width Adjust:  Machine in Use\n");
        break;
    case 6:
        legacy_output::Console("Auto Width Adjust:  Board in machine\n");
        legacy_output::Console("Remove Board and strike a key\n");
        break;
    case 7:
        legacy_output::Console("Auto Width Adjust:  Incorrect Width <%d Microns>\n", width);
        break;
    case 8:
        legacy_output::Console("Auto Width Adjust: Drive Error\n");
        break;
    case 11:
        legacy_output::Console("PLC Module Not Initialised\n");
        break;
    default:
        legacy_output::Console("Auto Width Adjust:  Unknown Return Code <%d>\n", code);
        break;
    }
}

// A key of the width prompt; the mute console gives none, which counts as
// "q" so the prompt cannot wait for ever.
int WidthPromptKey()
{
    const int key = older_console().ReadKey();
    if (key < 0)
    {
        legacy_output::Log("auto_width_adjust_prompt: no key, taken as 'q'");
        return 'q';
    }
    return key;
}

// The pointer belongs to the string in the shared state and holds only until that string is
// changed or reset, so a caller that keeps the name has to copy it.
const char* DualName1()
{
    return cad_switch_state().dual_name_1.c_str();
}
const char* DualName2()
{
    return cad_switch_state().dual_name_2.c_str();
}

} // namespace

bool can_switch_file_on_fiducial_fail()
{
    return ModeIs(kFiducialFailMode, "can_switch_file_on_fiducial_fail");
}

bool can_switch_file_in_fixed_sequence()
{
    return ModeIs(kFixedSequenceMode, "can_switch_file_in_fixed_sequence");
}

bool can_switch_file_in_dual_lane()
{
    return ModeIs(kDualLaneMode, "can_switch_file_in_dual_lane");
}

// Loads the partner of the current board when the mode is odd and switching is not held off. The
// partner is looked up from the current view file name, so that name may change only after the
// lookup; the load then works from the new name.
void check_and_load_correct_file()
{
    kyv::cad::CadSwitchState& s = cad_switch_state();
    legacy_output::Log("use_dual_file = %d, temporary_dual_file_off = %d, selected_line = %d, "
                       "bad_panels_threshold = %d",
                       s.use_dual_file, s.temporary_dual_file_off, s.selected_line,
                       s.bad_panels_threshold);
    results_link().SelectDualFilePair(get_view_file_name());
    const int mode = RefreshDualMode();
    // Mode 2 only brings the threshold up to date here: being even, it leaves at the next test.
    // Without an answer the old threshold stays.
    if (mode == 2)
        s.bad_panels_threshold = results_link().BlockSkipsCount().value_or(s.bad_panels_threshold);
    // Odd modes such as 1 and 3 go on; 0, 2, 4, 8 and 16 return here.
    if (mode % 2 == 0 || s.temporary_dual_file_off != 0)
    {
        legacy_output::Log("returning");
        return;
    }
    s.board_type_input = conveyor_link()
                             .OptoReadInput(s.selected_line == 2 ? "boardtype_l2" : "boardtype")
                             .value_or(s.board_type_input);
    const std::string partner = PartnerOfCurrentBoard();
    legacy_output::Log("cTemp1 = %s, cTemp2 = %s", get_view_file_name(), partner.c_str());
    if (partner.empty())
    {
        legacy_output::Log("returning - no dual files information");
        return;
    }
    set_view_file_name(partner.c_str());
    legacy_output::Console("\nSwitching to %s\n", partner.c_str());
    if (load_all_data(0, 1, nullptr) == -1)
    {
        legacy_output::Console("\n\n\a Major Error: File <%s> no longer exists, Please reload\n",
                               partner.c_str());
        legacy_output::Log("Major Error: File %s no longer exists", partner.c_str());
        older_console().WaitKey();
    }
    else
    {
        put_names();
        refresh_user_screen();
    }
    AnnounceCadFile();
}

// Switches to the partner of the current board: 1 after a completed switch, 0 when nothing was
// switched or the load failed. Unlike check_and_load_correct_file it accepts even modes too, so
// the fiducial, sequence and lane modes can switch through it.
int get_and_load_other_cad_file_of_pair(int which)
{
    kyv::cad::CadSwitchState& s = cad_switch_state();
    // Copied, because the view file name is changed below while the old one is still needed for
    // previous_board and the messages.
    const std::string current = get_view_file_name();
    legacy_output::Log("which = %d, use_dual_file = %d, temporary_dual_file_off = %d, "
                       "current_file = %s, b_name = %s",
                       which, s.use_dual_file, s.temporary_dual_file_off, current.c_str(),
                       get_board_name());
    const int mode = RefreshDualMode();
    legacy_output::Log("BB Attempting to Switch from %-20s to %s", s.previous_board.c_str(),
                       current.c_str());
    if (mode == 0 || s.temporary_dual_file_off != 0)
    {
        legacy_output::Log("returning 0");
        return 0;
    }
    if (mode == 2)
        s.bad_panels_threshold = results_link().BlockSkipsCount().value_or(s.bad_panels_threshold);
    const std::string partner = PartnerOfCurrentBoard();
    legacy_output::Log("use_dual_file = %d, bad_panels_threshold = %d, cTemp1 = %s, cTemp2 = %s",
                       mode, s.bad_panels_threshold, current.c_str(), partner.c_str());
    if (partner.empty())
    {
        legacy_output::Log("No dual files info - returning 0");
        return 0;
    }
    // Recorded only once a partner is known, and before the name changes: the failure path below
    // restores the name from it.
    s.previous_board = current;
    set_view_file_name(partner.c_str());
    legacy_output::Console("\nSwitching from %-20s to %s\n", current.c_str(), partner.c_str());
    legacy_output::Log("BB Switching from %-20s to %s", current.c_str(), partner.c_str());
    if (load_all_data(0, 1, nullptr) == -1)
    {
        legacy_output::Console("\n Major Error: File <%s> no longer exists, Please reload\n",
                               partner.c_str());
        // After a failed load the name goes back to the board switched from, so that the next
        // partner lookup starts from that board again.
        set_view_file_name(s.previous_board.c_str());
        inspection_run_link().SleepSeconds(2);
        legacy_output::Log("File %s no longer exists - returning 0", partner.c_str());
        return 0;
    }
    put_names();
    refresh_user_screen();
    // Reached only after a successful load; the default board and the announcement both follow the
    // new name.
    inspection_run_link().LoadDefaultBoard();
    AnnounceCadFile();
    return 1;
}

// Asks the operator before moving the conveyor. Returns 0 when the adjustment is off or the width
// is already set, the width itself once the conveyor has taken it, and -1 when the operator quits,
// disables it or the attempts run out. The stored width starts at -1, so the first real width is
// asked for.
int auto_width_adjust_prompt(int width)
{
    kyv::cad::CadSwitchState& s = cad_switch_state();
    if (s.awa_enabled <= 0 || width == s.conveyor_width)
        return 0;
    legacy_output::Console("\nAbout to change the conveyor width from %d to %d\n", s.conveyor_width,
                           width);
    legacy_output::Console(
        "\n----Make sure that there is no Board on the conveyor before pressing 'w'----\n");
    legacy_output::Console("\nPress 'w' to Initiate conveyor adjust\n");
    legacy_output::Console("Press 'q' to skip conveyor adjust\n");
    // Keys other than 'q' and 'w' are ignored and read again; a missing key arrives as 'q', which
    // ends the loop.
    for (;;)
    {
        const int key = WidthPromptKey();
        if (key == 'q')
            return -1;
        if (key == 'w')
            break;
    }
    // The <= allows one first attempt and kWidthRetries further ones, 101 in all.
    for (int attempt = 0; attempt <= kyv::cad::kWidthRetries; ++attempt)
    {
        legacy_output::Console("\nAdjusting Conveyor width...\n");
        const int code = conveyor_link().SetConveyorWidth(width);
        legacy_output::Log("Changing conveyor width from %d to %d, ret = %d", s.conveyor_width,
                           width, code);
        if (code == 0)
        {
            // Stored only on success: after a failure the old width stays, and the next call with
            // the new width prompts again.
            s.conveyor_width = width;
            return width;
        }
        PrintWidthFailure(code, width);
        legacy_output::Console("\nPress 'd' to disable Auto Width Adjust\n");
        legacy_output::Console("\nPress 'q' to Quit\n");
        legacy_output::Console("\nPress any other key to retry Auto Width Adjust\n");
        const int key = WidthPromptKey();
        if (key == 'd')
        {
            // Stays off for later boards as well, whose calls then return 0 at the top, until
            // set_awa_enabled turns it on.
            s.awa_enabled = 0;
            return -1;
        }
        // The setting is looked at again after the key, since it can also be cleared through
        // set_awa_enabled or the module's pointer.
        if (key == 'q' || s.awa_enabled <= 0)
            return -1;
    }
    return -1;
}

const char* get_dual_file_name_1()
{
    return DualName1();
}

const char* get_dual_file_name_2()
{
    return DualName2();
}

// Gives the stored mode without asking the results link, unlike the can_switch queries.
int use_dual_file()
{
    return cad_switch_state().use_dual_file;
}

int awa_enabled()
{
    return cad_switch_state().awa_enabled;
}

// Skips the line's first word and takes the number after it. The width of 9 keeps the value within
// an int: "D 1234567890" gives 123456789. A null line or one without a number changes nothing, and
// the mode in force is returned.
int read_use_dual_file(const char* line)
{
    int value = 0;
    if (line != nullptr && std::sscanf(line, "%*s %9d", &value) == 1)
        cad_switch_state().use_dual_file = value;
    return cad_switch_state().use_dual_file;
}

void set_awa_enabled(int flag)
{
    cad_switch_state().awa_enabled = flag;
}

namespace kyv::cad
{

// Built once, on the first call. It holds addresses of fields in the shared state, so the frame
// sees later changes without asking again, and can write the mode and the width setting. The state
// object must therefore stay where it is.
const DualFileModule& dual_file_module()
{
    static const DualFileModule module{&cad_switch_state().use_dual_file,
                                       &cad_switch_state().awa_enabled,
                                       &get_dual_file_name_1,
                                       &get_dual_file_name_2,
                                       &auto_width_adjust_prompt,
                                       &cad_switch_state().loading_lines};
    return module;
}

} // namespace kyv::cad
