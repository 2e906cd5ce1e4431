/*
 * Runs a keyboard-driven form over an array of fields supplied by the caller. edit_fields builds a
 * FieldForm whose loop draws when asked to, enters the current field, waits for a key and acts on
 * it until a key ends the form. Edits go straight through the field's value pointer, so Escape
 * ends the form without undoing them. The current index is shared by all forms and by
 * get_edit_field_index and set_edit_field_index; a key may push it out of range, and the next pass
 * wraps it before it is used.
 */
#include "engine/image/legacy/FieldEditor.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"
#include "engine/frame/utilities/FixedText.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/OlderMouse.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/image/legacy/views/ProfilePanel.h"
#include "engine/image/links/AcquisitionLink.h"
#include "engine/image/links/OlderImageLinks.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <cstring>
#include <string>
#include <string_view>

namespace
{

constexpr int kFieldSearchReach = 10;
// Printed by show_field_values for a number whose value pointer is null; show_field_value prints
// the next constant instead. For a yes/no field either one shows as y.
constexpr int kShowListDefault = 456;
constexpr int kShowValueDefault = 123;
constexpr int kFirstHandlerKey = 129;
constexpr int kTypeEditorRedrawKey = 1007;
constexpr int kViewportAtPointer = 3;
// Counts the terminating zero, so at most 255 characters can be typed.
constexpr int kTextRoom = 256;
constexpr const char* kRestrictedAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ*?";
constexpr auto kKeyPoll = std::chrono::milliseconds(100);

// Outlives a form, so the next form starts on the field where the last one stopped unless
// set_edit_field_index moves it.
int theCurrentFieldIndex = 0;

// Does no check: the caller must have ruled out a null value and a text kind first.
int* IntOf(EditField& field)
{
    return static_cast<int*>(field.value);
}

char* TextOf(EditField& field)
{
    return static_cast<char*>(field.value);
}

bool IsTextKind(int kind)
{
    return kind == kEditFieldText || kind == kEditFieldRestrictedText;
}

bool IsDigit(int key)
{
    return key >= '0' && key <= '9';
}

// The form of one call: the typed number, the text being typed and the keys.
class FieldForm
{
public:
    FieldForm(EditField* fields, int n, EditFieldsRedraw redraw, EditFieldsKeyHandler handler)
        : fields_(fields), n_(n), redraw_(redraw), handler_(handler)
    {
    }

    int Run();

private:
    void EnterCurrentField();
    // The next key; Escape when none can come or a stop request is pending.
    int WaitForKey();
    void PollWhileWaiting();
    // False when the key ends the form (result in `result`).
    bool HandleKey(int key, int& result);
    void HandToHandler(int key);
    void EditCurrentField(int key);
    void EditInteger(EditField& field, int key);
    void EditText(EditField& field, int key);
    void EditYesNo(EditField& field, int key);
    void CopyInspectionBoxToOverlay();

    EditField* fields_;
    int n_;
    EditFieldsRedraw redraw_;
    EditFieldsKeyHandler handler_;
    // No field has index -1, so the first EnterCurrentField loads the field's state.
    int enteredIndex_ = -1;
    // Working copy of the integer; digits typed one after another are appended to it.
    int typed_ = 0;
    char buffer_[kTextRoom] = "";
    int cursor_ = 0;
    int lastKey_ = 0;
    // Only ever set, so one accepted edit makes the whole form count as changed.
    bool changed_ = false;
    bool redrawWanted_ = true;
    // The key handler's last answer, kept because both Escape and the mouse polling look at it
    // later.
    int redrawState_ = 0;
    bool ended_ = false;
};

int FieldForm::Run()
{
    for (;;)
    {
        if (redrawWanted_)
        {
            show_field_list(fields_, n_);
            if (redraw_)
                redraw_();
            else
                log_printf("Header = %x in Edit edit strs\n", 0u);
        }
        EnterCurrentField();
        const int key = WaitForKey();
        int result = 0;
        if (!HandleKey(key, result))
            return result;
    }
}

void FieldForm::EnterCurrentField()
{
    int& index = theCurrentFieldIndex;
    // An index past either end wraps to the other: with 5 fields, 5 becomes 0 and -1 becomes 4.
    if (index >= n_)
        index = 0;
    if (index < 0)
        index = n_ - 1;
    EditField& field = fields_[index];
    // The loop comes here after every key, so the cursor is reset only when the field changes;
    // otherwise each typed character would start the text again.
    if (index != enteredIndex_)
    {
        enteredIndex_ = index;
        typed_ = field.value && !IsTextKind(field.kind) ? *IntOf(field) : 0;
        cursor_ = 0;
    }
    show_field_value(&field);
    // Reloaded on each pass so that buffer_ matches the field's text even after a key handler has
    // rewritten it.
    if (IsTextKind(field.kind) && field.value)
        copy_bounded(buffer_, TextOf(field));
    if (!field.value)
        ConsolePuts("\nError P_int = 0\n");
}

int FieldForm::WaitForKey()
{
    ConsoleInput& input = console_input();
    for (;;)
    {
        // The drawing for this pass is done; only the handling of the next key can ask for
        // another.
        redrawWanted_ = false;
        // Checked on every round, so a stop request ends the wait after about one poll of 100 ms.
        if (!input.HasKeySource() || check_stop_request() != 0)
            return console_keys::kEscape;
        if (input.KeyWaiting())
        {
            const int key = input.ReadKey();
            return key < 0 ? console_keys::kEscape : key;
        }
        PollWhileWaiting();
    }
}

void FieldForm::PollWhileWaiting()
{
    kyv::timing::SleepFor(kKeyPoll);
    int x = 0, y = 0, buttons = 0;
    get_mouse_image_position(&x, &y, &buttons);
    // A pressed button moves the viewport, except when the last key was 1007 and the handler's
    // answer has value 4 set.
    if (buttons && !(lastKey_ == kTypeEditorRedrawKey && (redrawState_ & 4)))
    {
        inspection_view_link().SetViewportByMode(kViewportAtPointer);
        refresh_screen();
    }
    older_image_services().UpdateTimedOutputs();
}

bool FieldForm::HandleKey(int key, int& result)
{
    if (key == console_keys::kBackspace)
        key = console_keys::kDelete;
    // %c needs a value that fits a character; codes outside 1 to 255 are logged as a space.
    const int printable = key > 0 && key < 256 ? key : ' ';
    log_printf("EEF %c %x, last= %x, idl = %d", printable, static_cast<unsigned>(key),
               static_cast<unsigned>(lastKey_), IsDigit(lastKey_) ? 1 : 0);
    EditField& field = fields_[theCurrentFieldIndex];
    switch (key)
    {
    case 1:
        ConsolePrintf("Prot = %d, Max= %d, Type= %d\n", field.isProtected, field.maximum,
                      field.kind);
        break;
    case 2:
        // May become -1 here; EnterCurrentField wraps it on the next pass.
        --theCurrentFieldIndex;
        break;
    case 6:
    case 9:
        ++theCurrentFieldIndex;
        break;
    case console_keys::kLineFeed:
    case console_keys::kReturn:
    case 14:
        theCurrentFieldIndex =
            find_field_near_value(fields_, n_, field.column, theCurrentFieldIndex);
        break;
    case 16:
        theCurrentFieldIndex = find_field_near_row(fields_, n_, field.column, theCurrentFieldIndex);
        break;
    case console_keys::kEscape:
        // The form counts as changed when the last handler answer had value 2 set or when an
        // earlier key set changed_.
        result = redrawState_ == -1 || (redrawState_ & 2) ? 1 : (changed_ ? 1 : 0);
        return false;
    case '#':
    {
        int x = 0, y = 0, buttons = 0;
        get_mouse_image_position(&x, &y, &buttons);
        display_mip(x, y, 1);
        break;
    }
    case '?':
        CopyInspectionBoxToOverlay();
        break;
    case 'r':
        if (older_image_services().GetTypeEditorOption())
        {
            older_image_services().GotoCurrentDevice();
            redrawWanted_ = true;
        }
        break;
    default:
        // Of the codes 11 to 16, those not taken by a case above go to the handler, along with 129
        // and up; the rest are tried on the field.
        if (key < kFirstHandlerKey && !(key >= 11 && key <= 16))
            EditCurrentField(key);
        else
            HandToHandler(key);
        if (ended_)
        {
            result = 1;
            return false;
        }
        break;
    }
    // Stored only after the key has been handled, because EditInteger needs the key before this
    // one to tell a continued number from a new one.
    lastKey_ = key;
    return true;
}

void FieldForm::HandToHandler(int key)
{
    if (!handler_)
    {
        ConsolePuts("\a");
        return;
    }
    redrawState_ = handler_(key);
    // -1 ends the form at once with result 1. Otherwise value 2 marks the form as changed and any
    // non-zero answer asks for a redraw, so 3 does both and 1 only redraws.
    if (redrawState_ == -1)
    {
        ended_ = true;
        return;
    }
    if (redrawState_ & 2)
        changed_ = true;
    if (redrawState_ != 0)
        redrawWanted_ = true;
}

void FieldForm::CopyInspectionBoxToOverlay()
{
    OlderImageServices& services = older_image_services();
    const std::string type = services.CurrentComponentType();
    const std::optional<int> application = services.CurrentApplication();
    if (type.empty() || type[0] != 's' || !application || (*application != 9 && *application != 12))
        return;
    const std::optional<std::array<int, 4>> box = services.CurrentInspectionBox();
    if (!box)
        return;
    const auto [x1, y1, x2, y2] = *box;
    // The left and top sides are moved in by one: a box of 10, 20, 50, 60 is passed on as 11, 21,
    // 50, 60.
    copy_image_rect(gram, x1 + 1, y1 + 1, x2, y2, vram_cache);
    refresh_screen();
}

// Protected and unbound fields are turned away here, which lets the three edit methods dereference
// the value without a check.
void FieldForm::EditCurrentField(int key)
{
    EditField& field = fields_[theCurrentFieldIndex];
    if (field.isProtected)
    {
        log_printf("field: f->%s is protected %d", field.label, field.isProtected);
        return;
    }
    if (!field.value)
        return;
    switch (field.kind)
    {
    case kEditFieldInteger:
        EditInteger(field, key);
        break;
    case kEditFieldText:
    case kEditFieldRestrictedText:
        EditText(field, key);
        break;
    case kEditFieldYesNo:
        EditYesNo(field, key);
        break;
    // A number pair ends up here too: the key is logged and echoed, and the value stays as it is.
    default:
        log_printf("field: type = %d, c= %x", field.kind, static_cast<unsigned>(key));
        ConsolePrintf("%c", key);
        break;
    }
}

void FieldForm::EditInteger(EditField& field, int key)
{
    int& value = *IntOf(field);
    const int maximum = field.maximum;
    if (IsDigit(key))
    {
        const long long digit = key - '0';
        // A digit extends the number only when the key before it was a digit too; otherwise it
        // starts a new one. With maximum 100 and value 12, typing 4, 5, 6 gives 4, then 45, and
        // the 6 is dropped because 456 is too large. The sum is formed as long long so that it
        // cannot overflow before the range test.
        const long long wide = IsDigit(lastKey_)
                                   ? (typed_ < 0 ? typed_ * 10LL - digit : typed_ * 10LL + digit)
                                   : digit;
        // Out of range on either side: the digit is dropped (a negative
        // number past -maximum would break the field's limits as well).
        if (wide > maximum || wide < -static_cast<long long>(maximum))
        {
            log_printf("field: f->%s is too large %lld", field.label, wide);
            return;
        }
        typed_ = static_cast<int>(wide);
        value = typed_;
        changed_ = true;
        return;
    }
    switch (key)
    {
    case '*':
        if (-maximum < typed_)
        {
            value = -value;
            typed_ = -typed_;
            changed_ = true;
        }
        break;
    case '+':
        if (typed_ < maximum)
        {
            // Steps from the stored value and brings typed_ along, so that a later Delete works on
            // the new number.
            typed_ = value + 1;
            value = typed_;
            changed_ = true;
        }
        break;
    case '-':
        if (-maximum < typed_)
        {
            typed_ = value - 1;
            value = typed_;
            changed_ = true;
        }
        break;
    case '/':
        if (typed_ < maximum)
            typed_ = value + 100;
        break;
    case console_keys::kDelete:
        // Integer division drops the last digit: 45 becomes 4, then 0, and -45 becomes -4. A digit
        // typed next starts a new number, since the key before it was not a digit.
        typed_ /= 10;
        value = typed_;
        changed_ = true;
        break;
    default:
        break;
    }
}

void FieldForm::EditText(EditField& field, int key)
{
    if (key < 32)
        return;
    char* text = TextOf(field);
    if (key == console_keys::kDelete)
    {
        const std::size_t length = std::strlen(text);
        if (length > 0)
            text[length - 1] = '\0';
        // The cursor goes to the end of what is left, so typing goes on from there: ABC, Delete, X
        // gives ABX.
        cursor_ = static_cast<int>(length > 0 ? length - 1 : 0);
        copy_bounded(buffer_, text);
        changed_ = true;
        return;
    }
    if (field.kind == kEditFieldRestrictedText &&
        (key > 255 || std::strchr(kRestrictedAlphabet, key) == nullptr))
        return;
    // The first character typed after entering a field replaces its text: ABC, then X gives X. The
    // old characters are first shown as spaces.
    if (cursor_ == 0)
    {
        std::memset(text, ' ', std::strlen(text));
        show_field_value(&field);
    }
    // At most maximum - 2 characters are accepted: with maximum 10 the cursor stops at 8. The
    // second test keeps room for the terminating zero in buffer_.
    if (cursor_ < field.maximum - 2 && cursor_ < kTextRoom - 1)
    {
        buffer_[cursor_++] = static_cast<char>(key);
        buffer_[cursor_] = '\0';
        // The field's room is `maximum` characters with its end.
        copy_bounded(text, static_cast<std::size_t>(field.maximum), buffer_);
    }
    changed_ = true;
}

void FieldForm::EditYesNo(EditField& field, int key)
{
    int& value = *IntOf(field);
    switch (key)
    {
    case '+':
    case '-':
        value = value ? 0 : 1;
        break;
    case 'N':
    case 'n':
        value = 0;
        break;
    case 'Y':
    case 'y':
        value = 1;
        break;
    default:
        return;
    }
    changed_ = true;
}

// Both ends count: for column 40 the columns 30 to 50 are near.
bool NearColumn(const EditField& field, int column)
{
    return field.column - column <= kFieldSearchReach && column - field.column <= kFieldSearchReach;
}

int ShownInt(const EditField& field, int fallback)
{
    return field.value ? *static_cast<const int*>(field.value) : fallback;
}

} // namespace

int edit_fields(EditField* fields, int n, EditFieldsRedraw redraw, EditFieldsKeyHandler handler)
{
    // FieldForm relies on at least one field: its wrap to n - 1 would otherwise give an index
    // outside the array.
    if (!fields || n < 1)
        return 0;
    FieldForm form(fields, n, redraw, handler);
    return form.Run();
}

void show_field_list(EditField* fields, int n)
{
    if (!fields)
        return;
    for (int i = 0; i < n; ++i)
        ConsolePrintf("%s ", fields[i].label);
    show_field_values(fields, n);
}

void show_field_values(EditField* fields, int n)
{
    if (!fields)
        return;
    for (int i = 0; i < n; ++i)
    {
        const EditField& field = fields[i];
        switch (field.kind)
        {
        case kEditFieldText:
        case kEditFieldRestrictedText:
            ConsolePrintf(" %s ", field.value ? static_cast<const char*>(field.value) : "");
            break;
        case kEditFieldYesNo:
            ConsolePrintf(" %s ", ShownInt(field, kShowListDefault) ? "y" : "n");
            break;
        case kEditFieldPair:
            ConsolePrintf(" %d %d ", field.width, ShownInt(field, kShowListDefault));
            break;
        default:
            ConsolePrintf(" %6d ", ShownInt(field, kShowListDefault));
            break;
        }
    }
}

// The trailing backspaces put the cursor on the last digit or on the y or n, and for a text on the
// space right after it.
void show_field_value(EditField* field)
{
    if (!field)
        return;
    switch (field->kind)
    {
    case kEditFieldText:
    case kEditFieldRestrictedText:
        ConsolePrintf(" %s \b", field->value ? static_cast<const char*>(field->value) : "");
        break;
    case kEditFieldYesNo:
        ConsolePrintf(" %s \b\b", ShownInt(*field, kShowValueDefault) ? "y" : "n");
        break;
    case kEditFieldPair:
        ConsolePrintf(" %d %d \b\b", field->width, ShownInt(*field, kShowValueDefault));
        break;
    default:
        ConsolePrintf(" %6d \b\b", ShownInt(*field, kShowValueDefault));
        break;
    }
}

int find_field_near_row(const EditField* fields, int n, int column, int current)
{
    if (!fields)
        return current;
    // Earlier fields come first, then the search goes from the end of the list back to the one
    // after current: with 5 fields and current 1 the order is 0, 4, 3, 2. The test against n
    // covers a current index beyond the list.
    for (int i = current - 1; i >= 0; --i)
        if (i < n && NearColumn(fields[i], column))
            return i;
    for (int i = n - 1; i > current; --i)
        if (NearColumn(fields[i], column))
            return i;
    return current;
}

int find_field_near_value(const EditField* fields, int n, int column, int current)
{
    if (!fields)
        return current;
    for (int i = current + 1; i < n; ++i)
        if (i >= 0 && NearColumn(fields[i], column))
            return i;
    for (int i = 0; i <= current - 2 && i < n; ++i)
        if (NearColumn(fields[i], column))
            return i;
    return current;
}

int get_edit_field_index()
{
    return theCurrentFieldIndex;
}

// Takes any number, as the next pass of a form wraps it; a key handler can also call this to move
// the cursor within the running form.
void set_edit_field_index(int index)
{
    theCurrentFieldIndex = index;
}

// The value pointer is stored as it is and must stay valid as long as the field is shown or
// edited. The field starts unprotected; a caller that wants it read-only sets isProtected
// afterwards.
EditField make_edit_field(int column, int row, void* value, int kind, int width, int maximum,
                          const char* label)
{
    EditField field;
    field.column = column;
    field.row = row;
    field.value = value;
    field.kind = kind;
    field.width = width;
    field.maximum = maximum;
    copy_bounded(field.label, label ? label : "");
    return field;
}
