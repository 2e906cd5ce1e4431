#pragma once
// The older code's form editor on the operator console: a list of labelled
// fields bound to integers, texts, yes/no flags or number pairs. The
// operator steps between the fields and types new values within each
// field's limits; every command key the editor does not handle itself goes
// to the calling screen's key handler. Keys come from the console input
// (ConsoleInput.h); without a key source (the engine's mute console, or an
// input that has ended) and on a stop or kill request the form ends at once
// as if Escape had been typed.

// Field kinds.
enum EditFieldKind : int
{
    kEditFieldInteger = 0,
    kEditFieldText = 1,
    kEditFieldYesNo = 2,
    kEditFieldPair = 3,
    kEditFieldRestrictedText = 4,
};

constexpr int kEditFieldLabelSize = 80;

struct EditField
{
    int column = 0;        // screen column; also the key for moving along a column
    int row = 0;           // screen row
    void* value = nullptr; // an int for kinds 0, 2 and 3; a text for kinds 1 and 4
    int kind = kEditFieldInteger;
    int isProtected = 0; // non-zero: not editable
    int width = 0;       // display width; for kind 3 the first number of the pair
    int maximum = 0;     // integers lie in [-maximum, maximum]; room of a text
    char label[kEditFieldLabelSize] = "";
};

// A form's field: where it stands, what it edits, and its label (cut to the
// label's room).
EditField make_edit_field(int column, int row, void* value, int kind, int width, int maximum,
                          const char* label);

using EditFieldsRedraw = void (*)();
// A command key the editor does not handle: the result becomes the redraw
// state (bit 1, value 2: the form's values were changed; -1 ends the form).
using EditFieldsKeyHandler = int (*)(int key);

// Runs the form until Escape (or the handler's -1): the changed flag, or 1
// when the handler asked for it (a result of -1 or with bit 1 set).
int edit_fields(EditField* fields, int n, EditFieldsRedraw redraw, EditFieldsKeyHandler handler);
// The labels, then every value.
void show_field_list(EditField* fields, int n);
void show_field_values(EditField* fields, int n);
// The field's value with the cursor placed back on it.
void show_field_value(EditField* field);
// Fields whose column lies within 10 of `column`: searched backwards from the
// one before `current` (find_field_near_row) or forwards from the one after
// it (find_field_near_value); the index found, else `current`.
int find_field_near_row(const EditField* fields, int n, int column, int current);
int find_field_near_value(const EditField* fields, int n, int column, int current);
// The current field index (kept between forms).
int get_edit_field_index();
// Puts the cursor on a field of the next form.
void set_edit_field_index(int index);
