#pragma once
// The older code's lighting modes: the current application (what is being
// inspected), its sub-mode, the machine's light type and the light mode (a
// bit mask of the lights) that follows from them through the light-mode
// table or, once the unified light map is loaded, through the lighting
// controller's ring strings.
//
// Plain functions over process-wide state without a lock, as the older code
// runs them: on the thread of the older inspection, of the start-up or of
// the request that calls them.

#include <array>

// Applications: multiples of 3.
inline constexpr int kApplicationFiducials = 0;
inline constexpr int kApplicationGeneral = 3;
inline constexpr int kApplicationPaste = 6;
inline constexpr int kApplicationPost = 9;
inline constexpr int kApplicationWave = 12;
// Application modes (application + sub-mode) with a row in the table.
inline constexpr int kApplicationModes = 24;
// Light types with a column in the table (column 3 is never loaded).
inline constexpr int kLightTypes = 3;
inline constexpr int kLightTypeColumns = 4;
inline constexpr int kLightMapPathRoom = 41;

extern int current_application;
extern int lighting_type;
extern int application_sub_mode;
extern int sub_mode_step;
// The application mode and light type of the last set_light_mode; the two
// stand together (the interface record hands out the pair).
struct AppModeSelection
{
    int current_app_mode = -1;
    int current_light_type = -1;
};
extern AppModeSelection app_mode_selection;
extern int current_light_mode;
extern int use_unified_primary_lighting;
extern char light_map_path[kLightMapPathRoom];
// Rows: application modes; columns: light types.
using LightModeTable = std::array<std::array<int, kLightTypeColumns>, kApplicationModes>;
extern LightModeTable light_mode_table;
// The light-mode name of each application mode.
extern const char* const light_mode_names[kApplicationModes];

// The settle time after a light mode is switched, in milliseconds; the
// older configuration's value, which the light map may change.
int get_leds_delay();
void set_leds_delay(int milliseconds);

// Puts every variable and the table back to their start values (tests and
// a new start-up).
void reset_light_modes();

int get_application_mode();
int get_current_application();
// Only 0 <= n < 22 is taken.
void set_current_application(int n);
// "" for applications without a name.
const char* get_application_name();
// 0 fiducials and general, 1 paste and glue, 2 post and wave, 3 holes, 4 flux.
int application_light_group();
int is_light_type_one();
int is_light_type_two();
// The light-mode name of an application mode; "" outside 0..23.
const char* light_mode_name(int applicationMode);
// The machine-type name of a light type ("KT-4", "QM-6", "ZO-V"; "" else).
const char* light_type_name(int lightType);

// The lights for an application and sub-mode: 1 when a new mask was
// switched, 0 when the mask was already on (or was sent to the lighting
// controller), -1 when there is no such mode (nothing switched).
int set_light_mode(int application, int subMode);
// Switches the lights to current_light_mode and waits the settle time.
void set_current_light_mode();
// The light-mode number as the intensity code and the frame stores read it.
int get_current_light_mode_number();
void set_current_light_mode_number(int mask);

// The colour plane of the light type (on != 0) or the grey image again.
int select_light_plane(int on);
