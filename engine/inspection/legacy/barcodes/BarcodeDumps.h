#pragma once
// Diagnostic dumps of profiles and correlation curves, one value a line, as
// plain files in the engine's temporary folder ("tmp").

#include <string>

// Writes "%d\n" lines to tmp/<name>.gp, <name> the part of name after its
// first ':' (all of it without one) made a plain file name.
void dump_barcode_profile(const std::string& name, const int* values, int count);
// Writes "%lf\n" lines to tmp/<file name of path>.
void dump_double_vector(const std::string& path, const double* values, int count);

// The plain file name a dump takes from a name: its last path element,
// every character but letters, digits, '-', '_' and '.' replaced by '_', a
// leading '.' too; "dump" when nothing is left.
std::string barcode_dump_file_name(const std::string& name);
