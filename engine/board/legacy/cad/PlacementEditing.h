#pragma once
// Changes to the placement table other than reading, writing, splitting and
// view generation: rotating a board program, sorting, duplicate names,
// skipped devices, whitening, killing a component, and single devices moved,
// turned, retyped or added.

#include <string>

// Rotate the table in memory and sort it.
void rotate_plx_90();
void rotate_plx_180();
// Reads the request's first text, rotates and writes under its second text;
// the write's result, -1 when nothing was read or a name is refused.
int rotate_plx_file_90(const std::string& fromName, const std::string& toName);
int rotate_plx_file_180(const std::string& fromName, const std::string& toName);

// Keys 2400 y + x into the sort index; reorder_plx_devices copies the
// records in key order.
void make_sort_keys();
void reorder_plx_devices();

// Renames duplicate device names; the number of duplicates.
int dup_check(int mode);
int delete_skipped_devices(const std::string& boardName);
int all_types_unknown();
int whiten_plx_file(const std::string& newBoardName);
int kill_component(const std::string& name);
int mark_plx_device_deleted(const std::string& name);
int plx_rot(const std::string& name);
int set_plx_device_type_letter(const std::string& name, char letter);
int replace_plx_type(const std::string& oldType, const std::string& newType);
int shift_plx_row(int dx, int dy, const std::string& name);
// The new device count, -1 when the table is full. Texts longer than their
// fields are cut (logged).
int add_plx_device(int x, int y, int dx, int dy, int angle, const std::string& name,
                   const std::string& type, const std::string& partNumber,
                   const std::string& feeder, const std::string& parent, const std::string& shape);
