#pragma once
// Straightening of a row of measurements (lead ends, fillet edges): a line
// is fitted through them, points far from it are left out (one bad point
// tried out first, a bridged row repaired by splitting at its widest gap),
// and the measurements are replaced by the line.

#include <climits>

inline constexpr int kMaxEdgePoints = 128;
// A measurement that found no edge: left out of the fit, given the line.
inline constexpr int kEdgeNotFound = INT_MIN;

// y and fitted hold n values (n at most 128; more are not looked at). The
// number of excluded points; fitted is the line, or a copy of y when more
// than half stay excluded or the type switches line fitting off (thresh
// 100 or more).
int straighten_edge_vector(const int* y, int n, int* fitted, int thresh);
