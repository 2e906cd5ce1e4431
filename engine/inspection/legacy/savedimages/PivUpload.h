#pragma once
// Replaces the position-in-view records (data/pos_in_view.txt) by the view
// calibration file, after showing it and asking: the old records are kept
// as data/pos_in_view.bak and the new ones loaded. 1 when copied, 0 when
// not (no calibration file, the operator said no, or a copy failed).
int upload_piv_records();
