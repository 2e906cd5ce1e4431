#pragma once
// The operator's corrections of a joint model through the classifier tool:
// a good joint the classifier failed is taught to the model in place of its
// most redundant sample (false fail); a bad joint it passed is taught away
// by replacing the one sample that accepted it (false accept). Both keep
// the model's size, rewrite its file through "data/Mv/mmvc_<type>_t.txt"
// and, once the new model file is in place, leave a record line in the
// good-sample file ("f ...") or the bad-data file ("a ...").

#include <span>
#include <string>

// The joint chosen in the tool: a correction applies to the joint of that
// number, or to every joint when it is 0; -1 none.
int joint_mvc_selected_joint();
void set_joint_mvc_selected_joint(int joint);

// 1 when a model sample was replaced; -1 when nothing was done (joint not
// selected, no model file or held model, a file that cannot be written;
// the held model and its file are then unchanged).
int correct_false_fail(const std::string& type, std::span<const int> features, int joint_number,
                       const std::string& component_label);
// As correct_false_fail; also -1 unless exactly one model sample lies
// within half the threshold of the joint, and when neither the false-fail
// history nor the stored good samples offer a replacement.
int correct_false_accept(const std::string& type, std::span<const int> features, int joint_number,
                         const std::string& component_label);
// What the joint inspection does with an inspected joint while the tool
// state asks for a correction (3 false fail, 4 false accept): the
// correction's result; 0 in any other state.
int correct_joint_by_tool_state(const std::string& type, std::span<const int> features,
                                int joint_number, const std::string& component_label);
