#pragma once
// The classifier tool's edits of a type's joint model: its feature mask,
// its threshold factor, removing it, and copying another type's files in
// its place. Every file is changed by writing its temporary file, flushing
// it and renaming it over the old one.

#include <array>
#include <string>

// New feature mask of the held model, its good-sample file (mask line,
// weight line "W 1.0 ...") and its model file (line 6); the threshold is
// not recomputed. 0.
int set_joint_mvc_mask(const std::string& type, const std::array<int, 8>& mask);
// New threshold factor and threshold (line 5 of the model file). 0; the
// held model is unchanged when its file cannot be rewritten or the factor
// is no finite value within the model file's range.
int set_threshold_factor(const std::string& type, float factor);
// Empties the type's good-sample file (the mask and weight lines only for
// an 's' type of feature-set variant 0), deletes its model file and blanks
// the held model; in mode 3 the mode moves one step back. 0 done, 1 the
// good-sample file is missing or cannot be rewritten, 2 the model file
// cannot be deleted. The bad-data file is not touched.
int reset_current_type_jmvc(const std::string& type);
// Copies the good-sample, model and bad-data files of source_type from
// source_folder (a relative folder of plain names, "data/Mv/mvc_b2/") as
// type's, then builds or reads type's model. 1 copied, 2 no source
// good-sample file, 3 no source model file (or a folder refused), 4 a file
// cannot be written or the source model file is empty.
int copy_equivalent_database(const std::string& type, const std::string& source_type,
                             const std::string& source_folder);
