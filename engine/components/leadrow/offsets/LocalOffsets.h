#pragma once
// The SOIC local offsets: four fixed correction offsets per device type,
// read from data/x_y_offsets.txt at the first lookup after a reload request
// (one is pending at start). While an override file x_y_offsets.txt lies in
// the working folder, a reload takes its first line's four numbers as the
// SOIC inspection's offsets (hundredths of a pixel) instead and leaves the
// table as it was.

#include "engine/components/context/ComponentContext.h"

#include <array>

// Asks for a reload at the next lookup (any thread) and says so on the
// operator console.
void request_local_offsets_reload();
// Reloads when asked (the board scan's thread).
void local_load();
// The type's offsets in hundredths of a pixel (x scale for x, y scale for
// y, truncated) and 1; 0 when the type (case as written) has no record. The
// outputs are zeroed before the reload.
int get_local_offsets(const char* type, int* x1, int* y1, int* x2, int* y2);

const LocalOffsetTable& local_offset_table();
// The SOIC inspection's offsets, which it hands to get_local_offsets.
std::array<int, 4>& soic_local_offsets();
