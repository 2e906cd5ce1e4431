#include "engine/cominterfaces/fiducial/FiducialWork.h"

#include "engine/board/legacy/cad/FiducialTypes.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/control/Control.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/lighting/legacy/LightingSetters.h"
#include "engine/machineio/legacy/XyCompat.h"

#include <algorithm>

namespace kyv::cominterfaces
{
namespace
{

constexpr int kLastFiducialNumber = 3;

std::mutex& FiducialBodiesMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

FiducialWork::FiducialWork() : lock_(FiducialBodiesMutex()), claim_(scan_context()) {}

bool IsFiducialNumber(int n)
{
    return n >= 1 && n <= kLastFiducialNumber;
}

int BoardFiducialCount()
{
    // The table's entry 0 is no fiducial: the count starts at 1. A view file
    // the engine wrote holds four entries whatever the board has; those past
    // the board's last fiducial are 0 0.
    int count = std::clamp(get_fid_count() - 1, 0, kFiducialEntries - 1);
    while (count > 0 && fid_table[count].x == 0 && fid_table[count].y == 0)
        --count;
    return count;
}

bool BoardHasFiducial(int n)
{
    return IsFiducialNumber(n) && n <= BoardFiducialCount();
}

int MoveToFiducialAndShow(FiducialWork& work, CControl* control, int n)
{
    const int moved = goto_fid(work.Scan(), n);
    kyv::cad::fiducial_parms().fiducial_name = n;
    wait_xytable();
    ShowNewPicture(control);
    return moved;
}

int ScoreInFreshPicture(FiducialWork& /*work*/, CControl* control, int n, int x, int y)
{
    kyv::cad::fiducial_parms().fiducial_name = n;
    set_fiducial_lighting_as_needed();
    ShowNewPicture(control);
    return measure_fiducial_score(x, y);
}

} // namespace kyv::cominterfaces
