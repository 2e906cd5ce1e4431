#pragma once
// Per-panel tallies of the board's locations: seen and failed locations of
// panels 0 .. 255 (a location's panel is its name's leading number), the
// live panel range they widen, and the bad-panel threshold.

#include <string>

// The leading decimal digits of a name (at most 10; none gives 0), clamped
// to 0 .. 255.
int get_leading_number(const std::string& name);
// Counts the location in its panel; the panel number.
int count_panel_location(const std::string& name, bool failed);
// 0 while the threshold is off; else the failures of the location's panel
// (0 above the live last panel).
int get_panel_failures(const std::string& name);
void clear_panel_tallies();
void set_bad_panel_threshold(int percent);
// Clears the failures of every panel whose failed share is below the
// threshold (the bad-panel test's forgiveness).
void forgive_panels_below_threshold();
// The board's bad items.
int get_bads();
int get_bad_count();
