#pragma once
// Small services beside the board model: the names file, the default
// placement file, appending deposits to the placement files and counting
// the panels of a placement file.

#include "engine/frame/legacy/config/DataFileNames.h"

#include <string>

// The names file is the data-file name table's names_file().
int put_names();
int read_default_board_name();
int write_default_plx(const char* name);
int add_deposit(int x, int y, const char* name, const char* type, int angle, const char* partNumber,
                const char* shape, const char* last, int perPanel);
int find_panel_pitch(const std::string& path, int* dx, int* dy);
int count_panels_in_file(const std::string& path);
int count_board_panels();
