#pragma once
// Lookups of the board's location results by index and name, and the small
// entries of the older results code.

#include <string>

// The error flags of the record, or of its combined component for a pad.
int get_parent_flags(int index);
// The record's offsets in microns / divisor (0 and 0 for a missing one); 0,
// or -1 outside the committed records.
int get_result_offsets(int index, int& x, int& y, int divisor);
// The measurements of the first record named `name` (the current component
// for an empty name): 1 found, 0 not found, -1 no results.
int get_location_measurements(const std::string& name, int& area, int& height, int& volume, int& x,
                              int& y, int& flags);
// The board's mean offsets and rotation about the fiducials' centre; 1.
int get_mean_placement_offsets(double& x, double& y, double& angle);
// The error text of the inspection reports.
void report_error_text(int flags, bool falseFail, std::string& text, const std::string& type);

bool is_pad_error(int flags);
int get_statistics_flag();
bool get_ref_plane_mode();
// The number after ":" in a name; 0 when there is none.
int name_sequence_number(const std::string& name);
void split_feeder_text(const std::string& text, std::string& machine, std::string& feeder);
