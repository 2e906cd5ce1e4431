#pragma once
// The skew unit of the older algorithms (skew_precision: a skew of s means
// s / skew_precision degrees), the angle helper every algorithm turns two end
// offsets into a skew with, and the corrections of a measured skew for the
// board's rotation, a configured board angle and, for SOIC packages, the end
// shift the rotation causes.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

// Degrees per radian as the skews have always been computed (slightly above
// 180 / pi).
inline constexpr double kSkewDegreesPerRadian = 57.295780490442965;

// correct_skew >= 0 becomes can_correct_skew (bit 0 subtracts the panel
// rotation, bit 1 adds it); a precision of 10, 100 or 1000 becomes the skew
// unit, of the classification too; other values are ignored. 0.
int set_skew_precision(int precision, int correctSkew);
double get_skew_precision();
int can_correct_skew();
// atan2(y, x) in skew units; 0 when x is 0.
double atan2_degrees(double y, double x);
// Corrects a skew for the current panel's rotation (unless it is the
// reversed-part value 180 degrees) and subtracts the global angle; answers
// can_correct_skew.
int correct_skew_for_board_rotation(int* skew);
// The configured board angle in skew units, subtracted from every corrected
// skew. 0.
int set_global_theta(int theta);
// Shifts the end offsets of a SOIC of cml pixels for the panel rotation
// (less the camera's skew with mode bit 1); direction 0 shifts the other way.
void soicskew_shift(AlgResults& results, int cml, int direction);

// The skew settings as at process start; for tests.
void reset_skew_corrections();
