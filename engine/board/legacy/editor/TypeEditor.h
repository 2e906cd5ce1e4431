#pragma once
// The component type editor on the console: the component form of one
// device type with its threshold, colour and lead-to-pad coverage screens,
// F-keys that inspect the current component with the edited values, and a
// log of the changes. The forms edit the library record in place; closing
// the editor saves the library.

// Runs the editor on the type (null or empty: the current type). The
// operator screen's result when it was active, else 0.
int edit_component_type(const char* typeName);
// Leaves the operator screen, runs the threshold screen alone and closes
// the editor when the screen changed something.
int edit_type_thresholds();
// Binds the component form to the current type: 1, or -1 when the type is
// not in the library.
int init_edit_data();
// Inspects the current component with the current type; 1.
int inspect_cur_dev_type();

// The screens' command handlers (codes 1001 for F1 to 1012 for F12); the
// result 1 keeps the form open. Exposed for the console tools' tests.
int component_screen_command(int code);
int threshold_screen_command(int code);
int colour_screen_command(int code);
// The threshold and colour screens: the change flags of their forms.
int run_threshold_screen();
int run_colour_screen();

// The number of fields the component form shows for the bound type.
int component_form_field_count();
