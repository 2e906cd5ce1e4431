#pragma once
// The console editor of an odd part: the type's offsets, comment and LEDs,
// and the place, size and name of its first six rulers.

// Runs the editor (ask: the type is asked for, else the current type);
// 0, or -1 when the type is not an odd part.
int edit_odd_part(int ask);
// Chooses the odd type and binds the form: 0, or -1 with an error line.
int pick_odd_part(int ask);
// Asks whether to save; writes the file on yes, else reads it again.
int ask_save_odd_parts();
// The number of fields of the bound form.
int odd_part_form_field_count();
