#pragma once
// What the panel geometry asks of the board inspection run and the results
// subsystem, with the answer each question gets while that subsystem is not
// there.

#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/ResultsLink.h"

#include <optional>

// The highest panel the last fiducial run computed; -1 when there is no
// fiducial run (putpanel then takes every panel number as it is).
inline int last_fiducial_panel()
{
    return inspection_run_link().LastFiducialPanel().value_or(-1);
}

// The board's local fiducials; none without the inspection run.
inline int local_fiducial_count()
{
    return inspection_run_link().LocalFiducialCount().value_or(0);
}

// The current report file number and the replayed run's state.
inline std::optional<int> report_file_number()
{
    return results_link().ReportFileNumber();
}
inline std::optional<ReplayRun> replay_run_state()
{
    return results_link().ReplayRunState();
}
