#pragma once
// Small read-outs of the joint classifier's stores for the classifier tool.

#include "engine/components/joints/classifier/JointMvcData.h"

#include <span>
#include <string>

// The held model's first F mask values into out (at most out.size()): F;
// -1 (out untouched) when no model is held.
int get_joint_mvc_mask(const std::string& type, std::span<int> out);
// from_file of the held model; -1 when none is held.
int get_joint_mvc_from_file_flag(const std::string& type);
// The held model's threshold factor; 1.0 when none is held.
float get_threshold_factor(const std::string& type);
// The entry named type into out: 1, or 0 (out untouched) when none.
int find_population_entry(const std::string& type, JointPopulationEntry* out);
// good_count of entry 0.
int get_first_type_good_count();
// 0 when the type's good-sample file or model file exists, else 1.
int check_joint_mvc_files(const std::string& type);
// Samples kept per type in the good-sample file, and bad-data lines read.
int get_max_good_samples();
int get_max_bad_samples();
