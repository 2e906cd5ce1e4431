#pragma once
// Joining the stored parts of a label split over several boxes: each part
// placed after the previous one where their profiles overlap best.

#include "engine/inspection/legacy/barcodes/BarcodeState.h"

#include <vector>

// Parts shorter than this cannot be overlapped.
inline constexpr int kBarcodeOverlapSamples = 60;

// The overlap (samples) of next's start with previous's end: 1 + the shift
// 11..59 of the smallest mean squared difference. The curve goes to
// tmp/corr.gp. Both profiles must hold kBarcodeOverlapSamples samples.
int barcode_part_overlap(const int* previous, int previousLength, const int* next);

// Parts 1..count joined into one profile; a part too short to overlap ends
// the join (logged).
std::vector<int> assemble_barcode_parts(const BarcodeParts& parts);
