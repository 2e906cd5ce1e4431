/*
 * Hands the board-layout request to the inspection reports' code.
 */
#include "engine/program/results/ReportLayoutForKt4.h"

#include "engine/results/reports/ReportEntries.h"

void ReportLayoutForKt4::UpdateWhenNoLayoutYet()
{
    update_board_layout_when_none_yet();
}
