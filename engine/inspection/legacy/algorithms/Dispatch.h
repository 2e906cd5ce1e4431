#pragma once
// The per-device inspection dispatch of the older 2-D road: the box
// prepared (rotation of skewed parts, fiducial and view corrections, the
// type's search box, bounds), the algorithm chosen by the first letter of the
// device type, its results corrected and checked. Algorithm entries of later
// issues register under their letter; a letter nobody registered fails its
// component with a logged error.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <functional>
#include <string>

struct AlgEntryCall
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int dsp = 0;
    int ori = 0;
    std::string name;
    std::string type;
};
using AlgEntry = std::function<int(const AlgEntryCall& call, AlgResults& results)>;

// Registers the entry of a type letter ('a'-'z'); "pa" registers the paste
// entry (types beginning "pa"). An empty entry removes it.
void register_alg_entry(const std::string& letter, AlgEntry entry);
// Whether a type name's letter has an entry (built-in or registered).
bool alg_entry_registered(const std::string& type);

int proc_pcb_dev(int x1, int y1, int x2, int y2, AlgResults& results, int dsp,
                 const std::string& type, const std::string& name, int ori);
int test_a_single_component(int x1, int y1, int x2, int y2, int dsp, int ori,
                            const std::string& name, const std::string& type, AlgResults& results,
                            int rotated);
void show_device_dimensions(int dsp);
void get_component_corrections(int dsp, int* ori);
void quantise_orientation(int* ori);
void correct_corrections_for_piv(const std::string& name, const std::string& type, int ori, int* fx,
                                 int* fy, int* presence);
void set_result_x_position(int v);
void set_result_y_position(int v);
int get_result_x_position();
int get_result_y_position();
int get_error_mask();
void set_ptp_bits(int bits);
bool type_letter_has_no_offsets(const std::string& type);
bool is_valid_device_type_name(const std::string& name);
bool row_is_cpk_component(int row);
bool row_is_reported_component(int row);
void set_orientation_measure_flag(int v);
// The results as the algorithm left them, before any correction.
const AlgResults& raw_alg_results();
// Set when the last component's letter had no registered entry.
bool last_component_had_no_algorithm();
