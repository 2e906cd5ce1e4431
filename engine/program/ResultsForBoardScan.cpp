/*
 * Passes the scan's clear request straight to the results buffer's own function.
 */
#include "engine/program/ResultsForBoardScan.h"

#include "engine/results/legacy/BoardResultsBuffer.h"

void ResultsForBoardScan::ClearResultBuffer()
{
    clear_results_buffer();
}
