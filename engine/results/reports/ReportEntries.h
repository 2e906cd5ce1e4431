#pragma once
// The plain entries of the inspection reports and board layouts that the
// older code calls: each reaches the writers the frame holds (nothing
// happens when inspection reports are off and the frame holds none).

#include <string>

bool IsInspectionReportActive();
// Queues the board's reports (after its .rep file is written).
void start_inspection_report();
// An error image saved during the board (`name` is "<panel>:<location>").
void report_copy_image(const std::string& imagePath, const std::string& name);
// A board's CAD data was loaded: the reports name its newest layout file.
void report_set_board_layout(const std::string& cadName);

bool IsBoardLayoutWriterActive();
// Reads the current board's placement file into the layout writer's rows
// and writes the layout.
void find_board_cad_file();
// 1 when an existing layout of that board file became the reports' layout
// file, else 0 (the caller then writes one).
int SetXMLCadFile(const std::string& boardFileName);

void add_layout_component(const std::string& name, int x, int y, int width, int height);
void add_layout_parent(const std::string& name, int x, int y, int width, int height);
void add_layout_fiducial(int x, int y);
void add_layout_panel(int x, int y);
void start_board_layout();
// Rebuilds the layout when the layout writer is active and has neither
// written nor found one since start.
void update_board_layout_when_none_yet();

// "name.plx" for a view file "name.vew" or "name.pls"; other names as they are.
std::string LayoutPlacementFileName(const std::string& viewFileName);
