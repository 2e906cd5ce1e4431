#pragma once
// The SOIC inspection: parts with two opposite rows of gull-wing leads
// (letter 's'), one-row parts (letter 'z') and parts with leads on all four
// sides, inspected as two two-row parts. It finds the two rows in the
// component box, measures presence from the leads against their pads,
// counts bridges, failed joints and tweezed leads, and reports the rows'
// offsets (hundredths of a pixel) and the part's skew.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <string>

// Letter 's': 1 after a four-sided inspection, else 0; a name with '_' (one
// row of a larger part) goes to the lead-row judge, whose value it returns.
int proc_soic(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& name,
              const std::string& type, AlgResults& results);
// Letter 'z': the part's one lead row judged as a lead row; 0 (or the
// lead-row judge's value for a name with '_').
int proc_single_soic(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& name,
                     const std::string& type, AlgResults& results);
// The two-row inspection: the orientation code when it ran to the end, 0
// when it stopped early (no leads, presence failed: offsets and counts
// untouched).
int inspect_2_sided_soic(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& name,
                         const std::string& type, AlgResults& results);

// The results of a four-sided part from its two passes: the end offsets and
// skew of the first (north and south rows), the offset across of the second,
// the smaller presence, bridges and joints summed; other fields kept.
void merge_four_sided_results(AlgResults& results, const AlgResults& first,
                              const AlgResults& second);
// x and y exchanged in the current geometry's lead and pad sizes and in
// both pairs of the SOIC local offsets.
void swap_soic_xy_settings();
// results[field] = (a[field] + b[field]) / divisor.
void average_result_field(AlgResults& results, const AlgResults& a, const AlgResults& b, int field,
                          int divisor);

// The pass over a four-sided part: 0 outside one, 1 and 2 during it.
int soic_pass();
