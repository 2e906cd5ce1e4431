#pragma once
// One view of the older scan: a panel-fiducial view locates its panel's
// fiducials; a component view is acquired and its CAD rows inspected one by
// one as the current component: box from CAD microns to image pixels, the
// device's algorithm, the classification, alternative types retried when
// allowed, the result stored. The same inspect_box serves the single
// component inspections of the engineering screens.

#include "engine/inspection/legacy/views/ViewRoadState.h"

struct RowRecord;

// 0 for a component view; a panel-fiducial view's location result (-1.0
// failure, 1000.0 not needed, else the score); a local-fiducial view's.
double proc_1_view(int view, int cmd, int moveflag);
void process_1_component(int row, int view, int lar, int cmd);
void load_current_component(const RowRecord& row);
// From a box in view microns (relative to the view centre).
void build_all_row_record(int x1, int y1, int x2, int y2, int lar, const char* name,
                          const char* type);
void reset_view_row_bounds();
void pr_box(int x1, int y1, int x2, int y2, int angle, int space, int cmd, int pads);
// 1 always; sets aborted when the type is missing from the library.
int inspect_box();
// Stores the current component's result (its second name as the parent) at
// result row resultRow; set-current makes it the board's last row.
void store_component_result(const CurrentComponent& c, int resultRow, bool setCurrent);
void update_search_area();
void next_alternative_type();
int interactive_inspect_component(int dsp);
int inspect_current_component();
int inspect_component_now();
int inspect_current_box();
void get_box_centre(int* x, int* y);
int get_row_x_size();
int get_row_y_size();
int get_component_centre_x();
int get_component_centre_y();
void show_view_progress(int view);
