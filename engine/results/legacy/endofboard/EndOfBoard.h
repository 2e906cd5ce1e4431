#pragma once
// The end of a board: its verdict and tallies settled, the operator asked to
// act on its failures, its board-log line, ticket and report files written
// under the next report number, the outside programs run and the counters
// advanced, in this order.

#include "engine/results/legacy/module/ResultsModuleState.h"

// The end-of-board entry. With `publish`, the board is published once its
// verdict is settled (after the operator's action on its failures, before
// its files are written), and the files are written from the published
// value.
void draw_results(int view, int ti);
void draw_results(int view, int ti, const kyv::results::BoardPublisher& publish);
// 0, or -1 when the older path has no result rows.
int dump_pcb_data();
// Writes the board's result files (also for the OPTO22 board cycle); 0.
int dump_results_data();
// The last-panel results file on a light-type-1 machine.
void WriteSCIResults();
