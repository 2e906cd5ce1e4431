#pragma once
// The joint classifier's population table: the flagged types of the
// current placement file (name beginning with 's', CAMDATA value 1 bit 7)
// with their good, bad and model sample counts from their files and how
// often they occur. Kept between boards; at most 100 entries.

#include "engine/components/joints/classifier/JointMvcData.h"

#include <optional>
#include <string>
#include <vector>

// Whether bit 7 of the type's first CAMDATA value is set; none when the
// library does not know the type.
std::optional<bool> joint_mvc_type_marked(const std::string& type);
// True when the library knows type, its name begins with 's' and bit 7 of
// its first CAMDATA value is set.
bool joint_mvc_type_flagged(const std::string& type);

// The flagged types of the placement file's 'd' lines, in order, once per
// line; nothing when the file cannot be read.
std::optional<std::vector<std::string>> joint_mvc_placement_types();
// Rebuilds the table from the placement file "cad/<placement file>".
void get_joint_mvc_population();
// Number of entries named type (0 or 1); their counts into the outputs,
// which stay untouched when none matches.
int get_population_data(const std::string& type, int* good, int* bad, int* model_count);
// Adds 1 to the type's good_count.
void count_good_sample(const std::string& type);
// Recounts the type's entry from its files (model_count 0), or appends one.
void update_population_entry(const std::string& type);
int get_number_of_types();
// A copy of entry index; an empty entry outside the table.
JointPopulationEntry get_population_entry(int index);
