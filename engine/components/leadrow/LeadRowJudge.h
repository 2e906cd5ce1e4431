#pragma once
// Judgement of one row of leads (a split component such as U7_n14, the
// north row of 14 leads of U7): the row measured, its joints, gaps and
// spacing checked, the results filled, failing leads boxed and four verdict
// labels drawn beside the row; and the simpler pad-row edge presence.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <string>

// The side letter and lead count of a split row name ("U7_n14": 'n', 14);
// count 0 when the name has none.
void split_row_name(const std::string& name, char* side, int* count);
// Returns 0; the results as the judgement fills them.
int judge_lead_row(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& name,
                   const std::string& type, int padLineMicrons, AlgResults& results, int rotated);
struct LeadRowSettings;
// The same with the row's settings given (judge_lead_row reads them from
// the current type).
int judge_lead_row_with(int x1, int y1, int x2, int y2, int dsp, const std::string& name,
                        const std::string& type, int padLineMicrons,
                        const LeadRowSettings& settings, AlgResults& results);
// The pad row's edge and presence; 1 (or the laser-line check's answer).
int judge_pad_row_edge(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& name,
                       const std::string& type, AlgResults& results);
