#pragma once
// The results part of the engine's start-up: the results store made for the
// older configuration's maximum number of CAD rows.

#include <string>

// The maximum number of CAD rows of the older configuration file (the "ro"
// line of data\config.txt below the installation root): 5000 without the
// file or the line, and for a value outside 2000 to 300000.
int read_max_cad_rows();
// The same from a given file (Windows-style path).
int read_max_cad_rows(const std::string& configFile);

// Makes the engine's results store for read_max_cad_rows() records and
// installs it as theResultsStore; false (logged, no store) when it cannot be
// configured.
bool start_results_store();
// Deletes the engine's results store.
void release_results_store();
