#pragma once
// The inspection-control benchmark's lines of the ratio table.

#include "bench/common/MedianTimes.h"

// Inspection control with 1, 2, 4 and 8 inspectors against the bare
// measure_location loop and the OpenCV pipeline on the same 200-pixel
// images, and its scaling.
void PrintInspectionControlRatios(const kyv::bench::MedianTimeReporter& times);
