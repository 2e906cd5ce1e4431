#pragma once
// Bridge and solder-joint checks along a row of leads: boxes placed from
// the first lead, the pitch, the count and the shear; the gaps checked for
// bridges, each lead for enough dark samples across its joint. The single
// joint checks chsj (horizontal band) and cvsj (vertical band) are also
// called by the lead-row sweeps of the component algorithms.

#include <vector>

// Which of count boxes a row uses: all, or all but the middle skip when
// 0 < skip < count - 1.
bool row_box_used(int i, int count, int skip);
// The number of bridged gaps (0 when count < 1).
int multi_box_bridge_check(int x, int y, int w, int h, int step, int alongX, int count, int thr,
                           int skip, int shear, int g);
// The number of failed joints; -1 when count < 1.
int multi_box_joint_check(int x, int y, int w, int h, int step, int alongX, int count, int thr,
                          int skip, int shear, int side);
// 1 when the joint fails (fewer than need dark rows), else 0; 0 outside
// the image. A profile wider than 196 pixels is cut to 196 (logged).
int chsj(int x, int y, int pw, int band, int gthr, int need, int side, int joint, int noRecord);
int cvsj(int x, int y, int band, int ph, int gthr, int need, int side, int joint, int noRecord);

// The joint index handed to the pad code, and the component's joint
// counter (the dispatch resets it at the start and end of every component).
void set_joint_check_value(int index);
int get_joint_check_value();
void reset_joint_counter();
int joint_counter();
