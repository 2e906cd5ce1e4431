#pragma once
// What the end of a board adds to the statistics of the run: the defect
// counters, the process-capability and placement records, the board drawn
// with its errors, and the laser recheck of failed locations.

void IncrementErrorCounters();
void put_cpk_results();
void DisplayBoardGraphicsWithErrors();
// Rechecks failed locations with the laser line; 0, or -1 when a table move
// is refused.
int recheck_failed_locations_laser(int badCount);
