#pragma once
// Which views the older scan visits and in which order: all of them, a
// percentage that rotates from board to board when a maximum number of views
// is set, or all views but those lying only on known bad panels. Also the
// tidying of freshly generated views (small views merged into neighbours,
// emptied views deleted, views re-centred). On the scan thread.

void init_views_table();
// Entry `position` of the table: a view index, or -1 past its end.
int get_view_from_table(int position);
void generate_view_table(int show, int views);
void generate_view_table_based_on_known_bad_panels(int views);
int get_maximum_views();
// Stores n (10..4000), regenerates the table and saves the scales file.
void set_maximum_views(int n);
// The console form: with n below 1 the console's answer (none in the
// engine: the current maximum stays).
void set_maximum_views_interactive(int n);
// Merges the rows of small views into neighbours that take them; write: the
// view file written after, recentre: every view centred on its rows. The
// rows moved.
int merge_small_views(int write, int recentre);
