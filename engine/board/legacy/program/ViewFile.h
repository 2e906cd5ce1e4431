#pragma once
// The view file cad/<board>.vew: reading it into the board model and writing
// the model back, in table order or in route order.

// What one read of the view file found beside the model itself.
struct ViewFileCounts
{
    int missingTypes = 0; // rows of type "n0000"
    int mixedViews = 0;   // views holding paste and component rows
};

// Reads the view file cad/<view_file_name> into the model (the line rules of
// the view file); rows end up relative to their views. -1 when it cannot be
// opened, else 0; counts, when given, receives what the read found.
int read_view_file(ViewFileCounts* counts = nullptr);
int write_view_file(int draw);
int dump_raw_data(int all);
