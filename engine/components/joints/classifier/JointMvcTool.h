#pragma once
// The joint classifier tool: its menu screen, the view of a type's model,
// the correction of one joint by number or pointer position, the
// interactive selection loops and the table of operations a menu host (the
// console program) calls. Keys and pointer clicks come from the console
// input; with the engine's mute input the loops end at once.

#include "engine/components/joints/classifier/JointMvcView.h"

#include <array>
#include <span>
#include <string>

struct JointMenuText
{
    int column;
    int row;
    const char* text;
};
// The menu screen's texts; the type name follows the last at column 20.
std::span<const JointMenuText> joint_mvc_menu_texts();
void show_joint_mvc_menu(const std::string& type);
// 1 when the view was filled for the type's model (and its bad data with
// with_bad), else 0; draws the menu either way.
int show_joint_mvc_database(const std::string& type, const std::array<int, 3>& axes, int with_bad,
                            int colour_by_verdict);

// One correction by joint number (not 0) or by position (number 0): the
// current type is inspected again with the tool state the host set (3
// false fail, 4 false accept), then once more with tool state 0, which is
// left at 3 (4) for the next call. 0.
int false_fail_joint(const std::string& type, int joint_number, int x, int y);
int false_accept_joint(const std::string& type, int joint_number, int x, int y);
// The interactive selection: a joint number typed and Enter, or a click;
// Escape, 'x' or the end of the keys end it. 0.
int false_fail_selection(const std::string& type);
int false_accept_selection(const std::string& type);

// Whether the joint box is the selected one: 1 with no position set;
// else 1 (and one more hit counted) when the position lies in the box, 0
// otherwise.
int joint_hit_test(int x1, int y1, int x2, int y2);
int joint_hit_count();
// The selected position (-1, -1 none).
void set_joint_selection_position(int x, int y);

// The operations offered to the menu host, in the table's order. The
// host's state words are reached through accessors.
struct JointMvcToolServices
{
    int (*tool_state)();
    void (*set_tool_state)(int);
    int (*classifier_enable)();
    int (*display_sample_count)();
    int (*bad_data_count)();
    int (*training_mode)();
    JointViewPoints* (*view_buffer)();
    JointMvcModel* (*model_store)();
    void (*compute_statistics)(const std::string&, int, int);
    bool (*inspect_component)(const std::string&);
    JointPopulationEntry (*population_entry)(int);
    int (*find_population_entry)(const std::string&, JointPopulationEntry*);
    int (*mask)(const std::string&, std::span<int>);
    int (*permission)();
    float (*threshold_factor)(const std::string&);
    int (*number_of_types)();
    int (*enable)();
    int (*max_good_samples)();
    int (*max_bad_samples)();
    int (*false_fail_selection)(const std::string&);
    int (*false_accept_selection)(const std::string&);
    int (*false_fail_joint)(const std::string&, int, int, int);
    int (*false_accept_joint)(const std::string&, int, int, int);
    int (*load_bad_data)(const std::string&);
    int (*from_file_flag)(const std::string&);
    int (*prune)(const std::string&);
    int (*reset_type)(const std::string&);
    int (*set_mask)(const std::string&, const std::array<int, 8>&);
    int (*first_type_good_count)();
    int (*set_threshold_factor)(const std::string&, float);
    int (*build_data_matrix)(const std::string&, int);
    int (*check_files)(const std::string&);
    int (*copy_equivalent_database)(const std::string&, const std::string&, const std::string&);
    int (*set_training_mode)(int);
    int (*draw_view)(int, int, int, int, int, int);
    void (*reset_view)(int);
    int (*rotate_view)(int, int, int, int);
    int (*find_model)(const std::string&, int, int*, int*);
    void (*update_population_entry)(const std::string&);
    int (*show_database)(const std::string&, const std::array<int, 3>&, int, int);
};
const JointMvcToolServices& joint_mvc_tool_services();
