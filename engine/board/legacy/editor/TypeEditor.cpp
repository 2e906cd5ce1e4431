/*
 * Runs the console forms for a component type: the component form, the threshold form its F3 opens
 * and the colour form opened from there. edit_component_type sends odd parts to their own editor
 * and binds the component form for other types. Each key reaches a screen command that zooms out,
 * acts, and in most cases zooms in again, with the form bound afresh because the command may have
 * changed the current type. Sub-screens add their changes to the shared edit flag, which
 * RunComponentForm checks together with its own form's result to decide on closing through
 * close_editor.
 */
#include "engine/board/legacy/editor/TypeEditor.h"

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/cad/OddParts.h"
#include "engine/board/legacy/editor/CoverageScreen.h"
#include "engine/board/legacy/editor/EditorClosing.h"
#include "engine/board/legacy/editor/EditorLog.h"
#include "engine/board/legacy/editor/EditorState.h"
#include "engine/board/legacy/editor/OddPartEditor.h"
#include "engine/board/legacy/editor/TypeForms.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/InFilesFlag.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/board/legacy/library/TypeNameFile.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/OlderConsole.h"
#include "engine/frame/legacy/OperatorScreen.h"

#include <array>
#include <string>

namespace
{

constexpr int kKeepForm = 1;

std::array<EditField, kComponentFormFields> componentFields{};
std::array<EditField, kThresholdFormFields> thresholdFields{};
std::array<EditField, kColourFormFields> colourFields{};
int componentFieldCount = kComponentFormShortFields;
int thresholdFieldCount = 4;
// The last name the threshold screen's F3 asked for.
std::string lastViewedComponent;

TypeEditorFacts Facts()
{
    return inspection_run_link().EditorFacts().value_or(TypeEditorFacts{});
}

std::string CurrentComponent()
{
    return inspection_run_link().CurrentComponentName().value_or("");
}

bool IsFfpComponent()
{
    return inspection_run_link().IsFfpComponent(CurrentComponent()).value_or(false);
}

bool TypeIsPaste()
{
    // The first letter alone decides here, while the deposit conversion at closing asks for "pa".
    return std::string_view(GetCurDevType()).starts_with("p");
}

// The display zooms in again after a command unless the component is a
// free-floating polarity box.
void ZoomBackIn()
{
    if (!IsFfpComponent())
        set_component_zoom(1);
}

int BindThresholdForm()
{
    int index = find_dev_type(GetCurDevType());
    if (index < 0)
    {
        legacy_output::Console("\nDevice Type (%s) not found in ZQX Component Library !\n",
                               GetCurDevType());
        older_console().WaitKey();
        // After the message the form falls back to the first library record, so that it always has
        // one to bind. Edits made then go to that record.
        index = 0;
    }
    thresholdFieldCount =
        bind_threshold_form(thresholdFields.data(), dev_types[index], Facts().lightType);
    return index;
}

void BindColourForm()
{
    const int index = find_dev_type(GetCurDevType());
    // Same fallback to the first record as in the threshold form, but without a message.
    bind_colour_form(colourFields.data(), dev_types[index < 0 ? 0 : index]);
}

void ShowComponentLegend()
{
    const std::string component = CurrentComponent();
    // An underscore in the component's name selects the legend with the row and inspect-all keys.
    // It changes the legend only: RunComponentCommand checks for paste types, not for the
    // underscore.
    if (component.find('_') != std::string::npos)
        legacy_output::Console(
            "F1: Inspect  F2: Next Error  F7: Next Row  F8: Inspect All  F9: Remake Cad\n");
    else if (TypeIsPaste())
        legacy_output::Console(
            "F1: Inspect  F2: Next Err  F3: Threshold  F4: Another F9: Remake Cad\n");
    else
        legacy_output::Console(
            "F1: Inspect  F2: Next Err  F3: Threshold  F4: Another  F5: Alt  F6: Polarity\n");
}

void ShowThresholdLegend()
{
    const TypeEditorFacts facts = Facts();
    legacy_output::Console("LIBRARY   DEVICE   TYPE   THRESHOLD   EDITOR\n");
    legacy_output::Console("   F1: Inspect CURRENT Device Type   F2: Inspect Errors\n");
    legacy_output::Console(
        "   F3: Inspect SPECIFIED Component   F4: Another one    F5: Save Image\n");
    if (facts.jointMvc)
        legacy_output::Console(
            "   F6: Joint MVC Menu                F7: Export Type    F8: Edit Error Mask\n");
    else
        legacy_output::Console(
            "                                     F7: Export Type    F8: Edit Error Mask\n");
    if (facts.colour)
        legacy_output::Console("   F9: Colour Analysis Menu \n");
}

void ShowColourLegend()
{
    legacy_output::Console(
        "   F1: Inspect  F3: Colour List  F4: Next Set  F5: Select Set  F6: Good "
        "Set  F7: Bad Set  F8: Threshold Test  F9: Summary\n");
}

// F6 of the component screen: the free-floating polarity preparation.
int PrepareFfp()
{
    const std::optional<int> hasBox = inspection_run_link().PrepareFfpBoxes(CurrentComponent());
    // A missing answer counts as no box, so the option is switched off as well as on here.
    set_type_editor_option(hasBox.value_or(0) > 0);
    if (get_type_editor_option())
        inspect_cur_dev_type();
    // Preparing the boxes changes no library data, so the caller adds 0 to the change flag.
    return 0;
}

// F12: the help of the field under the cursor.
void ShowFieldHelp()
{
    const char* type = GetCurDevType();
    std::string help;
    // The help depends on the field under the cursor and on the first letter of the type.
    get_type_field_help(get_edit_field_index(), type[0], &help);
    legacy_output::Console("Help for the Database Editor for Type %s\n\n", type);
    legacy_output::Console("%s", help.c_str());
    legacy_output::Console("\n\n");
    older_console().WaitKey();
}

// Codes are 1000 plus the number of the function key: 1001 is F1, 1012 is F12.
void RunComponentCommand(int code)
{
    InspectionRunLink& run = inspection_run_link();
    const bool paste = TypeIsPaste();
    switch (code)
    {
    case 1001:
        inspect_cur_dev_type();
        break;
    case 1003:
        // The threshold form runs nested inside this command and returns its own change flag.
        // Adding it to the shared flag makes the component form close through close_editor even if
        // none of its own fields changed.
        add_edit_changed(run_threshold_screen());
        break;
    case 1004:
        run.GotoPreviousOfType(GetCurDevType());
        break;
    case 1005:
        // Keys F5 to F8 do nothing for paste types.
        if (!paste)
            run.NextAlternativeType();
        break;
    case 1006:
        if (!paste)
            add_edit_changed(PrepareFfp());
        break;
    case 1007:
        if (!paste)
        {
            run.NextPartialRow();
            inspect_cur_dev_type();
        }
        break;
    case 1008:
        if (!paste)
            run.InspectLargeComponent(0);
        break;
    case 1009:
        if (!in_action_on_failure())
        {
            save_component_library();
            run.GotoDevice(CurrentComponent(), 0);
        }
        break;
    case 1011:
        // F11 serves two purposes: the coverage screen where area coverage is in use, otherwise a
        // plain redraw.
        if (Facts().areaCoverage)
            run_coverage_screen();
        else
            run.RedrawDisplay();
        break;
    case 1012:
        ShowFieldHelp();
        break;
    default:
        break;
    }
}

int ComponentCommandHandler(int code)
{
    return component_screen_command(code);
}

int ThresholdCommandHandler(int code)
{
    return threshold_screen_command(code);
}

int ColourCommandHandler(int code)
{
    return colour_screen_command(code);
}

// Steps 4 and 5 of the editor: the component form run and its aftermath.
void RunComponentForm()
{
    // Taken before the form opens and compared after it ends; a difference is only logged and does
    // not decide whether the library is saved.
    const long checksum = library_checksum();
    database_log("Opening", "s", cur_dev_addr);
    const int changed = edit_fields(componentFields.data(), componentFieldCount,
                                    &ShowComponentLegend, &ComponentCommandHandler);
    // The last command may have left the display zoomed in.
    set_component_zoom(0);
    InspectionRunLink& run = inspection_run_link();
    if (library_checksum() != checksum)
        legacy_output::Log("type editor: library changed (the CAD change marks are not "
                           "available)");
    run.WriteSkipFile();
    // The first value covers this form's own fields, the second what the threshold and colour
    // screens reported. Either one is enough to save.
    if (changed != 0 || edit_changed() != 0)
    {
        close_editor();
        run.RequestRedoLighting();
    }
}

// Binds the component form to the type, which becomes the current one.
int BindComponentForm(const std::string& type)
{
    legacy_output::Log("Init edit data: CurDev= %d, GetCurDevType= %s", 1, type.c_str());
    // Looked up before select_type, so an unknown name leaves the current type as it was.
    const int index = find_dev_type(type.c_str());
    if (index < 0)
    {
        legacy_output::Console(
            "\n\n          Device Type (%s) not found in ZQX Component Library !\n", type.c_str());
        inspection_run_link().SleepSeconds(2);
        return -1;
    }
    select_type(type.c_str());
    get_typename_file(nullptr, 1, 1);
    // The number of fields depends on the record and the light type, so the count is renewed with
    // each binding.
    componentFieldCount =
        bind_component_form(componentFields.data(), dev_types[index], Facts().lightType);
    return 1;
}

} // namespace

int component_form_field_count()
{
    return componentFieldCount;
}

int init_edit_data()
{
    return BindComponentForm(GetCurDevType());
}

int inspect_cur_dev_type()
{
    InspectionRunLink& run = inspection_run_link();
    run.ClearErrorBoxes();
    legacy_output::Log("inspect_cur_dev_type: start, in files %d", get_in_files());
    // With images from files the table and the live inspection are not used; the saved image is
    // shown instead, and 0 returned when the link gives no result.
    if (get_in_files() != 0)
        return run.ShowSavedComponentImage().value_or(0);
    const std::string component = CurrentComponent();
    // For a name with an underscore the table first goes to the device, except for types starting
    // with "e"; others are inspected where the table stands.
    if (component.find('_') != std::string::npos &&
        !std::string_view(GetCurDevType()).starts_with("e"))
        run.GotoDevice(component, 0);
    run.InspectCurrentComponent();
    legacy_output::Log("inspect_cur_dev_type: end");
    return 1;
}

int component_screen_command(int code)
{
    // F3 keeps the zoom, since the threshold screen zooms for its own commands. Other keys act on
    // the unzoomed display.
    if (code != 1003)
        set_component_zoom(0);
    RunComponentCommand(code);
    // A command such as F4 or F5 can move to another component, so the form is bound to the type
    // that is current now.
    init_edit_data();
    // Inspect all, F11 and help leave the display zoomed out. F1, for example, goes out, inspects,
    // binds and zooms in again.
    if (code != 1008 && code != 1011 && code != 1012)
        ZoomBackIn();
    return kKeepForm;
}

int threshold_screen_command(int code)
{
    if (code != 1003)
        set_component_zoom(0);
    InspectionRunLink& run = inspection_run_link();
    switch (code)
    {
    case 1001:
        inspect_cur_dev_type();
        break;
    case 1003:
    {
        const std::string prompt = legacy_text::Format(" Enter Name of Device to View [%s] : ",
                                                       lastViewedComponent.c_str());
        std::string name = older_console().PromptLine(prompt);
        // An empty answer repeats the last name; when there is none yet, the table stays where it
        // is.
        if (name.empty())
            name = lastViewedComponent;
        if (!name.empty())
        {
            lastViewedComponent = name;
            run.GotoDevice(name, 1);
        }
        break;
    }
    case 1004:
        run.GotoPreviousOfType(GetCurDevType());
        break;
    case 1005:
        run.SaveComponentImage();
        break;
    case 1007:
        export_type(GetCurDevType(), 1);
        break;
    case 1009:
        // The colour form opens where colour is in use, and for types starting with "v" in any
        // case. Its changes go to the shared flag, not into this screen's result.
        if (Facts().colour || std::string_view(GetCurDevType()).starts_with("v"))
            add_edit_changed(run_colour_screen());
        break;
    case 1011:
        run.RedrawDisplay();
        break;
    default:
        break;
    }
    BindThresholdForm();
    if (code != 1008 && code != 1011 && code != 1012)
        ZoomBackIn();
    return kKeepForm;
}

int colour_screen_command(int code)
{
    // Bound before the command here, unlike the other two screens, which bind after it.
    BindColourForm();
    if (code != 1003)
        set_component_zoom(0);
    InspectionRunLink& run = inspection_run_link();
    const std::string type = GetCurDevType();
    switch (code)
    {
    case 1001:
        inspect_cur_dev_type();
        break;
    case 1003:
        // The colour list is passed on for types starting with "v" only; F4 to F9 go through for
        // every type.
        if (type.starts_with("v"))
            run.ColourScreenCommand(code, type);
        break;
    case 1004:
    case 1005:
    case 1006:
    case 1007:
    case 1008:
    case 1009:
        run.ColourScreenCommand(code, type);
        break;
    case 1011:
        run.RedrawDisplay();
        break;
    case 1012:
        // F12 reaches the link at developer level only.
        if (is_developer_level())
            run.ColourScreenCommand(code, type);
        break;
    default:
        break;
    }
    // Selecting a set (F5) is the one command that leaves the display zoomed out.
    if (code != 1005)
        ZoomBackIn();
    return kKeepForm;
}

int run_threshold_screen()
{
    // Binding comes first because it sets the field count passed to edit_fields.
    BindThresholdForm();
    ShowThresholdLegend();
    return edit_fields(thresholdFields.data(), thresholdFieldCount, &ShowThresholdLegend,
                       &ThresholdCommandHandler);
}

int run_colour_screen()
{
    BindColourForm();
    return edit_fields(colourFields.data(), kColourFormFields, &ShowColourLegend,
                       &ColourCommandHandler);
}

int edit_component_type(const char* typeName)
{
    set_in_database_editor(true);
    // Remembered because the operator screen has to give way to the console and is set up again at
    // the end only if it was active.
    const bool operatorScreen = user_screen_active();
    if (operatorScreen)
        user_screen_exit();
    // Clears what an earlier session left, which would otherwise cause a save without any change.
    set_edit_changed(0);
    const std::string type =
        typeName != nullptr && typeName[0] != '\0' ? typeName : GetCurDevType();
    // Being an odd part takes precedence: such a type gets the odd part form even when the library
    // holds it too, and is then also made the current type.
    if (find_odd_part(type, 1) >= 0)
    {
        if (find_dev_type(type.c_str()) >= 0)
            select_type(type.c_str());
        edit_odd_part(0);
    }
    else
    {
        if (IsFfpComponent())
            inspection_run_link().GotoDeviceOrType(type, 1, 0);
        // A type missing from the library skips the form but still reaches the steps below, which
        // reset the editor flag and bring back the operator screen.
        if (BindComponentForm(type) > 0)
            RunComponentForm();
    }
    legacy_output::Log("Edit Component type %s", type.c_str());
    set_in_database_editor(false);
    if (operatorScreen)
        user_screen_init();
    return 0;
}

int edit_type_thresholds()
{
    const bool operatorScreen = user_screen_active();
    if (operatorScreen)
        user_screen_exit();
    inspection_run_link().ClearErrorBoxes();
    const int changed = run_threshold_screen();
    set_component_zoom(0);
    // Without a change the result is 0 and nothing is saved; otherwise it is the result of the
    // save in close_editor.
    int result = changed;
    if (changed != 0)
        result = close_editor();
    if (operatorScreen)
        user_screen_init();
    return result;
}
