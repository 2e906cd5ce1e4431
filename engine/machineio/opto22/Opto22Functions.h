#pragma once
// The older code's OPTO22 functions over the one module (opto22_module()),
// besides those declared with the engine's link (engine/machineio/links/
// Opto22Link.h), and the module's published table of operations.

#include <atomic>

// Start-up: the map, the flexible events, the port set-up, all outputs off.
int opto_init();
// 32, or -1 without "data/opto_new.cfg".
int read_opto_config();
// The number of flexible outputs, -1 without "data/flex_events.txt".
int read_flex_events(int print);
int opto_find_name(const char* name, int report);
int opto_set_shadow_bit(const char* name, int on);
int opto_output_state(const char* name);
void opto_mask_state_bits(int mask);
void opto_clear_base_state();
int opto_write_outputs();
void opto_update_timed_outputs();
int toggle_named_output(const char* name);
// 32 "finished", 64 "inspecting", 128 "failed"; any other value "unknown_bit".
int toggle_output_by_bit(int bit);
void opto_all_off();
void set_opto_pending_flag();
int opto_timed_state_due();
void set_board_sampling(int flag);
void set_sample_every_n(int n);
int board_sampling_due();
// 1 when the board of the last cycle was skipped by sampling.
int get_board_skipped();
// 0 nothing done, 1 left for a soft stop, 2 board done.
int opto_board_cycle();
int run_auto_inspection();
int opto_runningonauto();
// 1 good, 0 bad.
int set_good_or_bad_SMEMA(int no_fail);
int set_goodbarcode(int n);
void set_new_lighting_controller(int flag);
// The configured flag (older configuration) and the console listing flag.
void set_opto_present(int flag);
void set_opto_verbose(int flag);

// Inputs and outputs of the map: name, active-low flag and index of each,
// split by kind, each list ended by a null name; arrays of at least 33
// entries. The names stay valid until the next call on this thread. The
// longer count.
int list_io_entries(const char** input_names, int* input_low, int* input_index,
                    const char** output_names, int* output_low, int* output_index);
// One "%-18s %2d%5s" line per entry (name, index, "Low"/"High") into the
// input and output lists (at least 33 entries, null-ended); the texts stay
// valid until the next call on this thread. The longer count.
int format_io_list(const char** inputs, const char** outputs);

int* zero_int(int* value);
// profile[i + 1] - profile[i] into out[i] for start <= i < end - 1, and 0
// at out[end - 1].
void diff_profile(const int* profile, int* out, int start, int end);

// The module's operations as the other older modules reach them, in this
// order.
struct Opto22Table
{
    const std::atomic<int>* initialised;
    const std::atomic<int>* finishPending;
    int (*boardCycle)();
    int (*isAnyRailBusy)();
    int (*resetRelay)(int);
    int (*readConfig)();
    void (*setBaseState)(int);
    void (*setPendingFlag)();
    void (*resetOutputs)();
    int (*listIoEntries)(const char**, int*, int*, const char**, int*, int*);
    int (*formatIoList)(const char**, const char**);
    int (*readInput)(const char*);
    int (*outputState)(const char*);
    int (*toggleNamedOutput)(const char*);
    int (*init)();
    int (*setGoodBarcode)(int);
    void (*setStateBits)(int);
    int (*setRingLights)(int);
    void (*setNewLightingController)(int);
    int (*runAutoInspection)();
};

const Opto22Table& opto22_table();
