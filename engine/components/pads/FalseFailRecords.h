#pragma once
// The false-fail records of the last component for a result record: the
// header, the chip classifier's failed component and the failed pads.

#include <string>

// Appends the header and the records of the last component, closed by '}';
// their number. With nothing to report the text is left as it was and 0 is
// returned.
int append_comp_header(std::string& text);
