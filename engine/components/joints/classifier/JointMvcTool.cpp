/*
 * Lets an operator correct single joints and offers the joint classifier's operations to a menu
 * host as a table of function pointers. A correction sets the selected joint or position, has the
 * component inspected again under the correcting tool state, then clears the selection and
 * inspects once more with tool state 0 to show the outcome. joint_hit_test answers whether a box
 * holds the selected position and counts the hits, which tells the correction whether a click met
 * a joint. Position, hit count and tool state are shared between these steps, so their order
 * matters.
 */
#include "engine/components/joints/classifier/JointMvcTool.h"

#include "engine/components/joints/classifier/JointMvcAccessors.h"
#include "engine/components/joints/classifier/JointMvcClassify.h"
#include "engine/components/joints/classifier/JointMvcCorrections.h"
#include "engine/components/joints/classifier/JointMvcEdits.h"
#include "engine/components/joints/classifier/JointMvcModels.h"
#include "engine/components/joints/classifier/JointMvcPruning.h"
#include "engine/components/joints/classifier/JointMvcTraining.h"
#include "engine/components/joints/classifier/JointMvcView.h"
#include "engine/components/joints/classifier/JointPopulation.h"
#include "engine/components/links/ComponentLinks.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"
#include "engine/image/legacy/OlderConsoleTools.h"
#include "engine/image/legacy/OlderMouse.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/views/DisplayViewport.h"

#include <atomic>
#include <cctype>
#include <charconv>

namespace
{

constexpr int kFalseFailTool = 3;
constexpr int kFalseAcceptTool = 4;
constexpr int kEscape = 27;
constexpr int kEnter = 13;
constexpr int kLineFeed = 10;
// Nine digits give at most 999999999, which fits a 32-bit int, so the conversion of a typed number
// cannot overflow.
constexpr std::size_t kMostDigits = 9;

// -1 in either coordinate means that no position is selected.
std::atomic<int> theSelectedX{-1};
std::atomic<int> theSelectedY{-1};
// Reset to 0 before an inspection by position and raised by joint_hit_test; still 0 afterwards
// means that the position lay in none of the tested boxes.
std::atomic<int> theHitCount{0};

constexpr std::array kMenuTexts{
    JointMenuText{15, 2, "Joint Multi-Variate Statistical Analysis"},
    JointMenuText{27, 3, "Version  1.0"},
    JointMenuText{3, 5, "F1: inspect component"},
    JointMenuText{40, 5, "F2: view combined classification"},
    JointMenuText{3, 6, "F3: view independant classification"},
    JointMenuText{40, 6, "F4: view directory combined classific."},
    JointMenuText{3, 8, "Please select a command : "},
    JointMenuText{34, 8, "e -equivalent database"},
    JointMenuText{58, 8, "k -Automatic mask"},
    JointMenuText{2, 9, "3 -show good database"},
    JointMenuText{34, 9, "p -prune dataset"},
    JointMenuText{58, 9, "h -Show hyper-cubes"},
    JointMenuText{2, 10, "4 -show Good and bad"},
    JointMenuText{34, 10, "f -False fail"},
    JointMenuText{2, 11, "c -Save component data"},
    JointMenuText{34, 11, "a -False accept"},
    JointMenuText{2, 12, "d -Save directory data"},
    JointMenuText{34, 12, "u -Undo false fail"},
    JointMenuText{2, 13, "b -Build current type database"},
    JointMenuText{34, 13, "s -Current jMVC status"},
    JointMenuText{2, 14, "m -Manual feature mask"},
    JointMenuText{34, 14, "r -Remove current database"},
    JointMenuText{2, 15, "g -Global joint MVC status"},
    JointMenuText{34, 15, "t -Set threshold factor"},
    JointMenuText{2, 16, "x -exit"},
    JointMenuText{34, 16, "j -load from JOI files"},
    JointMenuText{3, 18, "Component type : "},
};
// The last menu text starts at column 3 and is 17 characters long, so the type name follows it at
// column 20.
constexpr int kTypeColumn = 20;
constexpr int kTypeRow = 18;

// The older text screen has no positions here: its texts go to the
// console in the order they are printed.
void TextAt(int /*column*/, int /*row*/, const std::string& text)
{
    ConsolePuts(text.c_str());
}

void InspectAgain()
{
    type_editor_link().InspectCurDevType();
}

// The statistics (and with threshold the threshold) of the type's held
// model, the population table and the menu.
void RefreshAfterCorrection(const std::string& type, bool threshold)
{
    int found = 0;
    // A result other than 0 means no model was found; the population table and the menu are then
    // left as they are too.
    if (find_joint_mvc_model(type, 0, &found, nullptr) != 0)
        return;
    const int slot = found;
    compute_joint_mvc_statistics(type, slot, 0);
    if (threshold)
        compute_joint_mvc_threshold(type, slot);
    get_joint_mvc_population();
    show_joint_mvc_menu(type);
}

// After a selection: the selection undone, the type shown corrected and
// the tool state left for the next correction.
void ShowCorrected(int toolState)
{
    // The selection goes first and the tool state second, so that the inspection below neither
    // picks out a joint nor repeats the correction. The state is put back afterwards because the
    // next correction relies on it.
    set_joint_mvc_selected_joint(-1);
    set_joint_selection_position(-1, -1);
    set_joint_mvc_tool_state(0);
    InspectAgain();
    set_joint_mvc_tool_state(toolState);
}

int CorrectOne(const std::string& type, int jointNumber, int x, int y, int toolState)
{
    // The caller must have set the tool state already: the first inspection runs under whatever
    // state is current, and toolState is only put back at the end.
    if (jointNumber != 0)
    {
        set_joint_mvc_selected_joint(jointNumber);
        // Without a position joint_hit_test accepts each box, so the joint number alone makes the
        // choice.
        set_joint_selection_position(-1, -1);
        InspectAgain();
        set_joint_mvc_selected_joint(-1);
    }
    else
    {
        // Joint 0 goes with a selection by position. The hit count has to be cleared before the
        // inspection, or hits from an earlier one would hide a miss.
        set_joint_mvc_selected_joint(0);
        set_joint_selection_position(x, y);
        theHitCount = 0;
        InspectAgain();
        if (theHitCount.load() == 0)
            refresh_screen();
        set_joint_mvc_selected_joint(-1);
        set_joint_selection_position(-1, -1);
    }
    set_joint_mvc_tool_state(0);
    InspectAgain();
    set_joint_mvc_tool_state(toolState);
    // A single correction renews the statistics but not the threshold; the interactive false
    // accept renews both when its loop ends.
    RefreshAfterCorrection(type, false);
    return 0;
}

void Click(int x, int y, int toolState)
{
    set_joint_mvc_selected_joint(0);
    set_joint_selection_position(x, y);
    theHitCount = 0;
    InspectAgain();
    // Waiting for the release keeps one long press from being read as a second click on the loop's
    // next turn.
    wait_mouse_release();
    if (theHitCount.load() == 0)
    {
        set_viewport_by_mode(3);
        refresh_screen();
    }
    // Runs after a miss as well, so the position is cleared and the tool state restored in either
    // case.
    ShowCorrected(toolState);
}

int SelectionLoop(const std::string& type, int toolState)
{
    const bool accept = toolState == kFalseAcceptTool;
    const int first = accept ? 22 : 20;
    if (accept)
        TextAt(3, 20, "WARNING, FALSE ACCEPTING A COMPONENT IS A VERY DANGEROUS OPERATION !");
    TextAt(3, first, "Please, type the number of the joint or click on it with the mouse.");
    TextAt(5, first + 1, "<esc> will return to the joint MVC menu.");
    TextAt(3, first + 2, "Joint number : ");
    set_joint_selection_position(-1, -1);
    if (!accept)
        set_joint_mvc_selected_joint(-1);
    ConsoleInput& input = console_input();
    std::string digits;
    // Each turn looks at the mouse once and then reads one key. Without a key source the loop ends
    // after that first look, so a button already down is still handled.
    while (check_stop_request() == 0)
    {
        int x = 0, y = 0, buttons = 0;
        get_mouse_image_position(&x, &y, &buttons);
        if (buttons != 0)
            Click(x, y, toolState);
        if (!input.HasKeySource())
            break;
        const int key = input.ReadKey();
        // Negative keys have to leave here, before std::isdigit, which is not defined for negative
        // values other than EOF.
        if (key < 0 || key == kEscape || key == 'x')
            break;
        if (std::isdigit(key) != 0)
        {
            // Further digits are ignored, and the nine typed so far stay valid for Enter.
            if (digits.size() >= kMostDigits)
                continue;
            if (digits.empty())
                TextAt(3, first + 2, "Joint number : ");
            digits += static_cast<char>(key);
            ConsolePrintf("%c", key);
            continue;
        }
        // Enter with nothing typed is ignored. Typing 1, 2 and Enter corrects joint 12, after
        // which digits is empty for the next number.
        if ((key != kEnter && key != kLineFeed) || digits.empty())
            continue;
        int joint = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), joint);
        digits.clear();
        set_joint_mvc_selected_joint(joint);
        InspectAgain();
        ShowCorrected(toolState);
        if (!accept)
        {
            TextAt(3, 23, "Joint number :           ");
            TextAt(3, 23, "Joint number : ");
        }
    }
    // Done once after the loop rather than after each joint; only false accepts also move the
    // threshold.
    RefreshAfterCorrection(type, accept);
    return 0;
}

int DisplaySampleCount()
{
    JointMvcStore& s = joint_mvc_store();
    // The count is copied out under the lock, so the caller gets a plain value and needs no lock
    // of its own.
    JointMvcLock lock(s.lock);
    return s.display_count;
}

int BadDataCount()
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    return s.bad_count;
}

JointViewPoints* ViewBuffer()
{
    // Borrowed from the view and null while no buffer is held. A pruning frees its buffer when it
    // ends, so the pointer should not be kept.
    return joint_mvc_view().a.get();
}

JointMvcModel* ModelStore()
{
    JointMvcStore& s = joint_mvc_store();
    // Points at the first model and stays owned by the store; null until the models exist.
    return s.models ? s.models->data() : nullptr;
}

bool InspectComponent(const std::string& name)
{
    // The table holds plain function pointers, so the member call on the link object needs this
    // wrapper.
    return board_run_link().InspectComponentAgain(name);
}

} // namespace

std::span<const JointMenuText> joint_mvc_menu_texts()
{
    return kMenuTexts;
}

void show_joint_mvc_menu(const std::string& type)
{
    draw_text_frame(1, 1, "tvvmvvmvvvvvvvvvmvvvvvvvb");
    for (const JointMenuText& t : kMenuTexts)
        TextAt(t.column, t.row, t.text);
    TextAt(kTypeColumn, kTypeRow, type);
}

int show_joint_mvc_database(const std::string& type, const std::array<int, 3>& axes, int with_bad,
                            int colour_by_verdict)
{
    int model = 0;
    int bad = 0;
    int shown = 0;
    // Here 0 means found, the reverse of this function's own result, where 1 stands for a filled
    // view.
    if (find_joint_mvc_model(type, with_bad, &model, &bad) == 0)
    {
        prepare_joint_mvc_view(axes, model, bad, with_bad, colour_by_verdict);
        shown = 1;
    }
    show_joint_mvc_menu(type);
    return shown;
}

int false_fail_joint(const std::string& type, int joint_number, int x, int y)
{
    return CorrectOne(type, joint_number, x, y, kFalseFailTool);
}

int false_accept_joint(const std::string& type, int joint_number, int x, int y)
{
    return CorrectOne(type, joint_number, x, y, kFalseAcceptTool);
}

int false_fail_selection(const std::string& type)
{
    return SelectionLoop(type, kFalseFailTool);
}

int false_accept_selection(const std::string& type)
{
    return SelectionLoop(type, kFalseAcceptTool);
}

int joint_hit_test(int x1, int y1, int x2, int y2)
{
    const int x = theSelectedX.load();
    const int y = theSelectedY.load();
    // With no position every box passes and no hit is counted, so ordinary inspections and those
    // by joint number are not filtered here.
    if (x == -1 || y == -1)
        return 1;
    // The edges belong to the box: from 10 to 20 both x = 10 and x = 20 are hits. Boxes that
    // overlap at the position each add one.
    if (x1 <= x && x <= x2 && y1 <= y && y <= y2)
    {
        ++theHitCount;
        return 1;
    }
    return 0;
}

int joint_hit_count()
{
    return theHitCount.load();
}

void set_joint_selection_position(int x, int y)
{
    theSelectedX = x;
    theSelectedY = y;
}

const JointMvcToolServices& joint_mvc_tool_services()
{
    // Filled by position, so the order must match the struct's fields. Neighbours of the same
    // type, such as the good and bad sample limits, could be exchanged without a compile error.
    // get_joint_mvc_enable serves two entries, and the static object makes the returned reference
    // valid for the rest of the program.
    static const JointMvcToolServices services{
        &get_joint_mvc_tool_state,
        &set_joint_mvc_tool_state,
        &get_joint_mvc_enable,
        &DisplaySampleCount,
        &BadDataCount,
        &get_joint_mvc_mode,
        &ViewBuffer,
        &ModelStore,
        &compute_joint_mvc_statistics,
        &InspectComponent,
        &get_population_entry,
        &find_population_entry,
        &get_joint_mvc_mask,
        &get_joint_mvc_permission,
        &get_threshold_factor,
        &get_number_of_types,
        &get_joint_mvc_enable,
        &get_max_good_samples,
        &get_max_bad_samples,
        &false_fail_selection,
        &false_accept_selection,
        &false_fail_joint,
        &false_accept_joint,
        &load_joint_mvc_bad_data,
        &get_joint_mvc_from_file_flag,
        &prune_joint_mvc_dataset,
        &reset_current_type_jmvc,
        &set_joint_mvc_mask,
        &get_first_type_good_count,
        &set_threshold_factor,
        &build_data_matrix,
        &check_joint_mvc_files,
        &copy_equivalent_database,
        &set_joint_mvc_training_mode,
        &draw_joint_mvc_view,
        &reset_joint_mvc_view,
        &rotate_joint_mvc_view,
        &find_joint_mvc_model,
        &update_population_entry,
        &show_joint_mvc_database,
    };
    return services;
}
