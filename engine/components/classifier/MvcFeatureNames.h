#pragma once
// The chip classifier's feature names by the type's algorithm letter: the
// column names of the training files and of the statistics file.

#include <span>
#include <string_view>

// The names of a type's features (8 for b and d, 4 for j, 12 for p, 6 for q,
// 13 for s, 18 for t, the 20 chip names for any other letter).
std::span<const std::string_view> mvc_feature_names(std::string_view type);
// Feature index's name; "x" beyond the type's name table.
std::string_view mvc_feature_name(std::string_view type, int index);
