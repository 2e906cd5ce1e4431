#pragma once
// The SOIC row tweeze check: the leads of one row found along a profile
// (the comb at the pitch, each tooth climbed to its lead) and their spacing
// judged; the number of tweezed gaps.

// pitch: microns x 10 (LEADS 15 x 10); lines made odd.
int check_row_tweeze_h(int x, int y, int length, int leadWidth, int lines, int pitch, int count);
int check_row_tweeze_v(int x, int y, int length, int leadWidth, int lines, int pitch, int count);
