#pragma once
// The blob analysis settings of the configuration's "bl" line: ten values
// (area, circularity, interior and extent limits relative to one lead of the
// current type) and whether the analysis runs at all.

#include <array>

struct BlobParams
{
    std::array<double, 10> values{};
    bool enabled = false;
};

// Reads the ten numbers after the keyword; the analysis runs only after a
// complete line whose values 1, 4, 5, 7 and 9 are not zero. A null line
// does nothing. 1 when enabled.
int setup_blob_analysis(const char* line);
const BlobParams& blob_params();
// Back to disabled (tests).
void reset_blob_params();
