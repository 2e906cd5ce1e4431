#pragma once
// Steps shared by the two paths of the view scan (not for other callers).

// The known-bad panel table for this board (from the barcode, the board's
// own check or cleared) and the views table without the bad panels' views.
void apply_known_bad_panels();
// -3 when the bad panels reach the threshold (logged, the board counted as
// inspected for the line signals), else 0.
int bad_panel_limit_reached();
// The inspection unit's panel loop.
double inspect_panels_with_unit();
