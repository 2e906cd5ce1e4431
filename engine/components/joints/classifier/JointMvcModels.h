#pragma once
// The joint classifier's models and bad data: finding, building (from the
// good-sample file, or read from the model file), statistics and threshold.

#include "engine/components/joints/classifier/JointMvcData.h"

#include <span>
#include <string>

// Without bad data (with_bad 0): 0 when a model of type is held (model_index
// the last such slot), else 1 (model_index 0). With bad data: 0 or 2 for the
// model, plus 4 for every bad-data record of another name (bad_index the
// last of type's name), or 4 once when there are none.
int find_joint_mvc_model(const std::string& type, int with_bad, int* model_index, int* bad_index);
// Mean, standard deviation, maximum and minimum of every feature of model
// slot index (which 0) or bad-data slot index (which 1), in integers.
void compute_joint_mvc_statistics(const std::string& type, int index, int which);
// The same of one model record (statistics, threshold).
void compute_joint_mvc_model_statistics(JointMvcModel& model);
void compute_joint_mvc_model_threshold(JointMvcModel& model);
// threshold_factor x sqrt(m / n) of model slot index, m the used features
// with a non-zero deviation.
void compute_joint_mvc_threshold(const std::string& type, int index);
// Reads the current board's model file of type into model slot index: 1
// when read; 0 when it cannot be opened or holds no whole model (logged;
// the slot is left alone).
int read_joint_mvc_file(const std::string& type, int index);
// Builds or loads the model (which 0, returns its slot) or the bad data
// (which 1) of type; 0 on failure.
int build_data_matrix(const std::string& type, int which);
// Builds every model the current placement file needs and that is not held.
void load_joint_mvc_models();
// For a type the library knows with CAMDATA value 1 bit 7 set: the
// find_joint_mvc_model code with bad data, building the type's bad data
// when it has a model and no bad data (code 4); other non-zero codes log
// the operator's advice to train first. -1 for any other type.
int load_joint_mvc_bad_data(const std::string& type);
// Allocates the bad-data store when missing (the caller holds the lock);
// false when it cannot.
bool allocate_joint_mvc_bad_data(JointMvcStore& store);
// Fills model's samples (sample_count) from a good-sample file's lines: the
// mask line sets the mask, weight and false-fail ('f') lines are passed
// over, every other line with the model's F values is the next sample (a
// shorter line is skipped, logged), up to the build's read limit of 1202.
void fill_joint_mvc_samples(std::span<const std::string> lines, JointMvcModel& model);
// The held model of type, or none (the caller holds the store's lock).
JointMvcModel* held_joint_mvc_model(JointMvcStore& store, const std::string& type);
