#pragma once
// Component splitting: a component too large for one camera view, or whose
// type asks for it, becomes pieces inspected one by one (lead rows, monolith
// ends and sides, barcode segments, odd-part rulers).

#include <string>

// The number of components split.
int split_large_components();
// Bit 0: dx above XV; bit 1: dy above YV.
int device_too_large(int row);
// 0 = split, -1 = not split (the component then stays).
int split_component(int row);
int side_after_rotation(int side, int angle);
int split_monolith(int row, int angle, int bodyX, int bodyY, int cameraValue);
int split_barcode(int row, int angle, int bodyX, int bodyY);
int split_walk_direction(const std::string& parent);
// Splits one component again for the view model only; the placement table
// ends as it was. 0 when split, -1 when not.
int resize_component(const std::string& name);
