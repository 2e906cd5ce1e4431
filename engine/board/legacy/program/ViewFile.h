#pragma once
// The view file cad/<board>.vew: reading it into the board model and writing
// the model back, in table order or in route order.

// Reads the view file cad/<view_file_name> into the model (the line rules of
// the view file); rows end up relative to their views. -1 when it cannot be
// opened, else 0.
int read_view_file();
int write_view_file(int draw);
int dump_raw_data(int all);
