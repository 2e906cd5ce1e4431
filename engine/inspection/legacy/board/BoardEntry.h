#pragma once
// The door through which one board enters the older inspection: the
// operator's privilege, the barcode and host checks, the CAD file of a
// two-sided or dual-lane board, the fiducial location, then the view scan
// (retried once on too many bad panels). Runs on the asynchronous-request
// worker, one board at a time; the state is the scan context's.

#include <ctime>
#include <string>

// 0 without the privilege or on an off-line station, else the result of
// inspect_board_with_fiducials.
int insp_pcb_immediate();
// -1 refused (barcode, host, bottom side, fiducial failure of a fixed pair,
// pass-through), else the last scan's result (0, -1, -3), 0 when none ran.
int inspect_board_with_fiducials();
int inspect_board();
// The off-line station's variant: the board transform from the fiducial
// model logged when the board was scanned.
void inspect_board_with_fiducial_model();
// BarcodeFail (2) for the placeholder barcode containing "BarCode", else
// BarcodePass (1); the event actions' answer (bit 0: abort), 0 without.
int CallBarcodeEvent();
void set_topside(int side);
int get_topside();
// Makes "data\scale<view file stem><index>@<scale name>.wqn" the scales file
// and reads it.
void select_board_scale_file();

std::time_t set_inspection_time();
std::time_t get_inspection_start_time();
// Seconds of this board's cycle, cached until the next start; a value above
// 900 or below 0 gives the previous cycle time. (The older code asks it as
// get_inspection_cycle_time, through the machine I/O's inspection-times
// link.)
long board_cycle_time();
void set_board_date_time_now();
// kind 1: spaces as "_"; 2: the time; 3: the date; else unchanged.
std::string get_board_date_time_text(int kind);

// The countdown of boards whose images are all saved (set by the image save
// settings) and its flag for the current board.
void set_image_total_save_count(int count);
int get_want_total_save();
// The automatic board cycle's requests and what it reads back.
void request_pass_through(int flag);
int get_bad_barcode_flag();
int get_in_board_flag();
