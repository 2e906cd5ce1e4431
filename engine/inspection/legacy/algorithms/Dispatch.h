#pragma once
// The per-device inspection dispatch of the older 2-D road: the box
// prepared (rotation of skewed parts, fiducial and view corrections, the
// type's search box, bounds), the algorithm chosen by the first letter of the
// device type, its results corrected and checked. The algorithms are those of
// the 2-D family (ComponentAlgorithms.h); a key nobody registered fails its
// component with a logged error.

#include "engine/inspection/legacy/algorithms/AlgResults.h"
#include "engine/inspection/legacy/algorithms/ComponentAlgorithms.h"

#include <string>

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
