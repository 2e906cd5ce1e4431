#pragma once
// The stage for the stage test programs' fuzz targets: the dummy driver, the
// stage modules at their start before each input, and a clock that runs
// only when slept on, so that the programs' pauses cost nothing.

#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/legacy/XyTestPrograms.h"
#include "fuzz/common/FuzzWorkspace.h"
#include "platform/time/Clock.h"

inline void UseStageFuzzWorld()
{
    UseFuzzWorkspace();
    static kyv::timing::TestClock clock{0.0};
    static kyv::timing::ScopedClock scoped{clock};
    xy_table_reset();
    xycompat_reset();
    xy_test_programs_reset();
}
