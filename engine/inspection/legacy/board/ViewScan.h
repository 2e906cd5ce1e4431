#pragma once
// The view scan of one board: the older view-by-view path (each view moved
// to, acquired and processed while the move to the next is prepared) or,
// with the inspection unit active, the unit's panel loop; end_moves closes
// the board in both cases. Also the scan's accessors for the other older
// code. Runs on the board's scan thread (the scan context's).

// 0 scanned; -1 refused or stopped; -3 too many bad panels. On the unit
// path the last panel's result (0, -1) or -1.0 when a panel's fiducials
// were not found.
double new_scan_views(int cmd);
// The known-bad panel test of the unit path: -3 at the limit, else 0.
int check_bad_panel_limit();
// Non-zero entries among n entries of the table from the board's first
// block number.
int number_of_bad_panels(const int* list, int n);
// Table position of a view corrected by the board transform; -1 (outputs
// untouched) for a view the board does not have.
int get_view_locations(int view, int* x, int* y);
int emergency_abort();
int check_emergency_abort();
int end_moves(int view);
void SendInspectionFinishedEvents();
int prepare_moves(int cmd);
void save_if_required(int view);

// Accessors.
int get_abort_state();
// The board's display speed level (0 full display).
int get_fast_flag();
int get_number_of_snaps();
void set_number_of_snaps(int n);
int set_acquisition_timing(int td, int asynch, int delay);
int refresh_view_count();
void set_fids_inspected(int flag);
int get_fids_inspected();
void request_redo_lighting();
int get_known_bad_panels_mode();
void set_known_bad_panels_mode(int flag);
void clear_mode_known_panels();
void init_all_known_bad_panels();
int* known_bad_panel_table(); // kKnownBadEntries entries
void set_max_bad_panels(int n);
void set_bad_panels_threshold(int threshold);
// The inspection unit's ForcedHome setting: periodic homing of the panel
// loop, its counter back to 0.
void set_forced_home(bool on);
// The paste measurement selection's end-skip flag.
void set_end_skip(int flag);
