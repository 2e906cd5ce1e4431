#pragma once
// Thinning out a type's redundant samples and the manual forcing of feature
// masks and weights (the board's .frc file). The MvcDatabase& forms run
// under the store's exclusive lock; the others take it.

#include "engine/components/classifier/MvcDatabase.h"

#include <cstdio>
#include <string_view>

inline constexpr int kMvcPruneGood = 1;
inline constexpr int kMvcPruneBad = 2;

// Pruned count of the list pruned last; which: bit 0 good, bit 1 bad.
int prune_mvc_type(MvcDatabase& database, std::string_view type, int verbose, int which);
int prune_mvc_type(std::string_view type, int verbose, int which);
// Kind 0 adds the mask text's bits to the separation mask, 1 replaces it, 2
// removes them (weight 0.001); the number of types matched.
int apply_mvc_force(MvcDatabase& database, std::string_view pattern, std::string_view maskText,
                    int kind, int write);
int apply_mvc_force(std::string_view pattern, std::string_view maskText, int kind, int write);
// Reads the board's force file once after a load; the number of force lines.
int read_mvc_manual_force(MvcDatabase& database);
int read_mvc_manual_force();
// The force lines of an open file; the number read, types changed added to
// changed.
int read_mvc_force_lines(MvcDatabase& database, std::FILE* file, int& changed);
