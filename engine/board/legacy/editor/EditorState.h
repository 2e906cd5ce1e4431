#pragma once
// The component type editor's process-wide state: whether it is open (the
// component algorithms draw more while it is), the change flag its
// sub-screens raise, the free-floating polarity option its F6 key sets and
// the display zoom on the current component.

// 1 while the editor runs (or a bus inspect-all run asked for its drawing).
bool in_database_editor();
void set_in_database_editor(bool on);

// Set when a sub-screen reports a change; the editor closes through
// close_editor when it is set.
int edit_changed();
void set_edit_changed(int value);
void add_edit_changed(int value);

// The FFP flag of the F6 key: while set the field editor's "r" key moves
// the table to the current component.
bool get_type_editor_option();
void set_type_editor_option(bool on);

// Mode 1 zooms the display in on the current component, mode 0 back out;
// nothing while images come from files (the in-files flag is returned).
// Other modes return mode - 1.
int set_component_zoom(int mode);
// Whether the display is zoomed in by the editor, and by how many steps.
bool component_zoomed();

// Whether the machine waits for the operator's action on a failed board
// (the library is then not saved and the table not moved).
bool in_action_on_failure();
