#pragma once
// The pyramid report's one state (settings, record table, file count, report
// time) behind its lock, shared by the record and report halves.

#include "engine/inspection/legacy/lineside/PyramidReport.h"

#include <ctime>
#include <mutex>
#include <vector>

struct PyramidState
{
    PyramidSettings settings;
    std::vector<PyramidKeyRecord> slots = std::vector<PyramidKeyRecord>(kPyramidSlots);
    // Files written, counted on from log/last_pyramid_file.txt (read on
    // first use), kept below the file limit.
    int runningCount = 0;
    bool countRead = false;
    int lastWritten = 0; // 0: none written by this process
    std::time_t lastReportTime = 0;
    bool reportTimeSet = false;
    ProgramRunner runProgram;
    std::recursive_mutex mutex;
};

PyramidState& pyramid_state();
// Every record's slot freed (the caller holds the lock).
void clear_pyramid_slots(PyramidState& state);
