#pragma once
// The operator's second look at the current location, omitting it, and one
// pass of a repeatability study: each asks the older board inspection
// through the results' link to it.

#include <string>

// Inspects the current component (whole) or its current box again, with the
// message level held at 0 meanwhile.
void reinspect_current_component(bool wholeComponent);
// Centres the display on the board view's first error box, when there is one.
void centre_on_first_error();
// Omits the current row in every panel and moves to the next failure.
void omit_current(const std::string& name, int mode);
// -1 when the fiducials are not found well enough; else the views' scan result.
int rr_inspection_pass();
