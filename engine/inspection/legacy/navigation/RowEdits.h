#pragma once
// Edits of the CAD rows (name, type and angle; a row's box moved to a new
// place) and the engineer's try of another type on the current component.

#include <string>

// Sets the row's texts when the row is a placement row (row >= the row
// count is a results row and left alone).
void put_name_and_type_to_row(int row, const std::string& name, const std::string& type, int angle);
// Sets name, second name, type and angle of a row below the allocated row
// count.
void set_name_and_type_of_row(int row, const std::string& name, const std::string& type, int angle);
// Moves the named row's box to centre (x, y) board microns with size w x h:
// 0, or -1 when no row has the name.
int reshift_row(const std::string& name, int x, int y, int w, int h);
// Inspects the current component, centred in the image, as the given type:
// 0, or -1 when the type has no search size.
int test_new_part_type(const std::string& type, int show, int retryErrors);
