#pragma once
// Known bad panels as the view road asks about them: views lying only on bad
// panels, components in a bad panel, views holding parts of split
// components, and the list of critical types.

#include <string>
#include <vector>

inline constexpr int kMaxCriticalTypes = 20;

void set_known_bad_panel(int panel, int value);
int view_has_all_bad_panels(int view);
int component_is_in_a_bad_panel(const char* name);
// One 'X' (bad) or '-' a panel into buf; its length, or -1 while the
// automatic bad panels are off.
int known_bad_panels_text(char* buf, int size);
int has_partial_components(int view);
// data/CriticalTypes.txt: 't' lines, the first word after their second
// character. 0.
int load_critical_types();
const std::vector<std::string>& critical_types();
