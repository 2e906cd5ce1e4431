#pragma once
// The worst-feeder report: from the latest pyramid file, the six worst
// feeders once by measurement badness and once by error count, to the
// console and to rep/worst_feeders.txt.

#include <string>

inline constexpr int kWorstFeederCount = 6;

// Writes rep/worst_feeders.txt from the pyramid file written last. 0.
int worst_feeder_report();
// Reads the pyramid file at `path` and appends the ranking `ranking` (0 by
// badness, 1 by error count) of its `top` worst feeders to `report`; with
// `quiet` only the read line goes to the report and nothing to the console.
// The number of data lines read (0 when the file cannot be opened).
int worst_feeders_from_pyramid(const std::string& path, int quiet, int top, std::string& report,
                               int ranking);
