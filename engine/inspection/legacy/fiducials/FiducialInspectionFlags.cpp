/*
 * Keeps two independent atomic options, the first starting at 1 and the second at 0; the setters
 * reduce every nonzero value to 1.
 */
#include "engine/inspection/legacy/fiducials/FiducialInspectionFlags.h"

#include <atomic>

namespace
{

std::atomic<int> inspectFids{1};
std::atomic<int> inspectFidsOnceOnly{0};

} // namespace

int inspect_fids_flag()
{
    return inspectFids.load();
}

void set_inspect_fids_flag(int flag)
{
    inspectFids.store(flag != 0 ? 1 : 0);
}

int inspect_fids_once_only_flag()
{
    return inspectFidsOnceOnly.load();
}

void set_inspect_fids_once_only_flag(int flag)
{
    inspectFidsOnceOnly.store(flag != 0 ? 1 : 0);
}
