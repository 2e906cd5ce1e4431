/*
 * Edits one odd part in a console form whose number fields point straight into the odd parts
 * table, while names and comment go through fixed buffers. pick_odd_part finds the type and binds
 * the form, which has to happen before the fields are run. The buffers are copied back before each
 * command and once more when the form ends. Since the table itself is edited, declining to save
 * means reading it from its file again.
 */
#include "engine/board/legacy/editor/OddPartEditor.h"

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/cad/ComponentSplit.h"
#include "engine/board/legacy/cad/OddParts.h"
#include "engine/board/legacy/editor/TypeEditor.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/OlderConsole.h"
#include "engine/image/legacy/FieldEditor.h"

#include <array>
#include <string>

namespace
{

constexpr int kKeepForm = 1;
constexpr int kShownRulers = 6;
constexpr int kHeaderFields = 5;
constexpr int kRulerFields = 5;
// Room for the full form: 5 + 6 * 5 = 35 fields.
constexpr int kOddFormFields = kHeaderFields + kShownRulers * kRulerFields;
// Characters without the closing zero; the buffers below are one longer.
constexpr int kNameRoom = 19;
constexpr int kCommentRoom = 37;
constexpr int kValueWidth = 6;
constexpr int kRulerMaximum = 99999;
constexpr int kLedsMaximum = 127;

std::array<EditField, kOddFormFields> oddFields{};
int oddFieldCount = 0;
// Negative until a part is found, and again after a failed search; TakeBackTexts then leaves the
// table alone.
int oddIndex = -1;
char oddName[kNameRoom + 1] = "";
char oddComment[kCommentRoom + 1] = "";
std::array<std::array<char, kNameRoom + 1>, kShownRulers> rulerNames{};
int ledsScratch = 0;

void SetField(int index, int column, int row, void* value, int kind, int width, int maximum,
              const char* label)
{
    oddFields[static_cast<std::size_t>(index)] =
        make_edit_field(column, row, value, kind, width, maximum, label);
}

int ShownRulers(const kyv::cad::OddPartType& type)
{
    const int count = type.rulerEnd - type.firstRuler;
    // rulerEnd is one past the last ruler: 4 to 13 gives 9, shown as 6, and an end before the
    // start gives 0. The limit keeps the form within oddFields and rulerNames.
    return count < 0 ? 0 : (count > kShownRulers ? kShownRulers : count);
}

// The texts typed into the form go back into the table.
void TakeBackTexts()
{
    // Only the texts need this; the form writes the offsets and ruler numbers into the table
    // directly.
    kyv::cad::OddPartsTable& table = kyv::cad::odd_parts_table();
    if (oddIndex < 0 || oddIndex >= table.typeCount)
        return;
    kyv::cad::OddPartType& type = table.types[static_cast<std::size_t>(oddIndex)];
    type.name = oddName;
    type.comment = oddComment;
    for (int r = 0; r < ShownRulers(type); ++r)
        table.rulers[static_cast<std::size_t>(type.firstRuler + r)].name =
            rulerNames[static_cast<std::size_t>(r)].data();
}

int* LedsValue(const std::string& typeName)
{
    const int index = find_dev_type(typeName.c_str());
    // The pointer leads into the type's library record. An odd part that the library lacks gets
    // the scratch value, so the field still has something to edit.
    return index >= 0 ? &dev_types[index].params[16] : &ledsScratch;
}

void BindOddForm()
{
    // The fields keep addresses inside this table and the library, so the form has to be bound
    // again after either is reloaded.
    kyv::cad::OddPartsTable& table = kyv::cad::odd_parts_table();
    kyv::cad::OddPartType& type = table.types[static_cast<std::size_t>(oddIndex)];
    legacy_text::Copy(oddName, type.name);
    legacy_text::Copy(oddComment, type.comment);
    SetField(0, 2, 3, oddName, kEditFieldText, kNameRoom, kNameRoom, "DEVICE TYPE   : ");
    oddFields[0].isProtected = 1;
    SetField(1, 2, 4, oddComment, kEditFieldText, kCommentRoom, kCommentRoom, "USER COMMENT  : ");
    SetField(2, 2, 5, &type.xOffset, kEditFieldInteger, kValueWidth, kRulerMaximum, "X Offset :");
    SetField(3, 30, 5, &type.yOffset, kEditFieldInteger, kValueWidth, kRulerMaximum, "Y Offset :");
    SetField(4, 2, 6, LedsValue(type.name), kEditFieldInteger, kValueWidth, kLedsMaximum,
             "LEDS ON  :");
    const int rulers = ShownRulers(type);
    for (int r = 0; r < rulers; ++r)
    {
        kyv::cad::OddRuler& ruler = table.rulers[static_cast<std::size_t>(type.firstRuler + r)];
        std::array<char, kNameRoom + 1>& name = rulerNames[static_cast<std::size_t>(r)];
        legacy_text::CopyBounded(name.data(), name.size(), ruler.name);
        const int row = 8 + r;
        // Each ruler takes five fields after the header: the third (r = 2) starts at field 15 and
        // stands in row 10.
        const int f = kHeaderFields + r * kRulerFields;
        SetField(f, 2, row, &ruler.x, kEditFieldInteger, kValueWidth, kRulerMaximum, "Centre X :");
        SetField(f + 1, 20, row, &ruler.y, kEditFieldInteger, kValueWidth, kRulerMaximum, "Y :");
        SetField(f + 2, 32, row, &ruler.dx, kEditFieldInteger, kValueWidth, kRulerMaximum, "Dx :");
        SetField(f + 3, 44, row, &ruler.dy, kEditFieldInteger, kValueWidth, kRulerMaximum, "Dy :");
        SetField(f + 4, 56, row, name.data(), kEditFieldText, kNameRoom, kNameRoom, "Name:");
    }
    // Limits the form to the fields bound now; a type with fewer rulers leaves the entries of an
    // earlier one behind this count.
    oddFieldCount = kHeaderFields + rulers * kRulerFields;
}

void ShowOddTitle()
{
    const TypeEditorFacts facts = inspection_run_link().EditorFacts().value_or(TypeEditorFacts{});
    const std::string component = inspection_run_link().CurrentComponentName().value_or("");
    // The offsets are divided as integers, so 250 shows as 2.
    legacy_output::Console(" %s %8s Pres[%3d]  Top Ofs[%4d]   Hor Ofs[%4d] Skew[%3d] %3d \n",
                           oddName, component.c_str(), facts.presence, facts.topOffset / 100,
                           facts.horizontalOffset / 100, facts.skew, facts.counter);
    legacy_output::Console(" F1: Inspect,  F7: Next Row,  F8: Inspect All,  F9 Remake CAD \n");
}

int OddCommandHandler(int code)
{
    // Done ahead of the command, so that F9 writes the names and comment as typed so far.
    TakeBackTexts();
    InspectionRunLink& run = inspection_run_link();
    const std::string component = run.CurrentComponentName().value_or("");
    switch (code)
    {
    case 1001:
        inspect_cur_dev_type();
        break;
    case 1007:
        run.NextPartialRow();
        break;
    case 1008:
        // The component is resized before the table moves to it and the inspection runs.
        resize_component(component);
        run.GotoDevice(component, 0);
        run.InspectLargeComponent(0);
        break;
    case 1009:
        // F9 writes the file at once, without a question; answering no at the end then returns to
        // this state.
        write_odd_parts();
        run.GotoDevice(component, 1);
        break;
    default:
        break;
    }
    return kKeepForm;
}

} // namespace

int odd_part_form_field_count()
{
    return oddFieldCount;
}

int pick_odd_part(int ask)
{
    std::string name = GetCurDevType();
    if (ask != 0)
    {
        odd_parts_summary();
        const std::string answer = older_console().PromptLine(
            legacy_text::Format("\nWhich Odd Part do you want to edit [ %s ] : ", name.c_str()));
        // An empty answer keeps the offered current type.
        if (!answer.empty())
            name = answer;
    }
    oddIndex = find_odd_part(name, 1);
    if (oddIndex < 0)
    {
        legacy_output::Console("\nError: Cannot find odd part %s\n", name.c_str());
        return -1;
    }
    BindOddForm();
    return 0;
}

int ask_save_odd_parts()
{
    if (older_console().AskYesNo(" SAVE changes to Odd Components Database (y/n) ?"))
        return write_odd_parts();
    // The edits are already in the table, so it is emptied and read back from the file to drop
    // them.
    kyv::cad::reset_odd_parts();
    return load_odd_parts();
}

int edit_odd_part(int ask)
{
    if (pick_odd_part(ask) < 0)
        return -1;
    const int changed =
        edit_fields(oddFields.data(), oddFieldCount, &ShowOddTitle, &OddCommandHandler);
    // Picks up texts typed after the last command, before the table may be saved.
    TakeBackTexts();
    if (changed != 0)
        ask_save_odd_parts();
    return 0;
}
