#pragma once
// The named lighting setters of the older code and the application and
// sub-mode steppers. A setter with the frame-store check does nothing when
// the frame store switches the lights itself or there is none; a quick
// setter switches without the settle time.

int set_primary_application_lighting();
int quick_set_primary_application_lighting();
int set_secondary_application_lighting();
int quick_set_secondary_application_lighting();
int set_tertiary_application_lighting();
int quick_set_tertiary_application_lighting();
int set_fourth_application_lighting();
int quick_set_fourth_application_lighting();
int set_paste_mono_lighting();
int set_application_sub_mode_lighting(int subMode);
int set_fiducial_lighting_on();
int set_fiducial_lighting_off();
int set_fiducial_lighting_as_needed();

// application_sub_mode + 1 (mod 3), then its lighting.
int next_application_sub_mode();
// The lighting of application_sub_mode.
int apply_application_sub_mode();
// The next of the applications 3, 6, 9, 12 (and back to 3).
void next_application();
// The next sub-mode of the engineering menu's key, shown on the display.
void step_lighting_sub_mode();
