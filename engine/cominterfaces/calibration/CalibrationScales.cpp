// ICalibration's scale setting (automatic on the board's first fiducial, or
// a manual nudge) and the laser line array of the 3-D camera.

#include "engine/cominterfaces/calibration/CICalibration.h"

#include "engine/frame/log/Console.h"
#include "engine/inspection/calibration/LaserLineSearch.h"
#include "engine/inspection/calibration/LaserLineTable.h"
#include "engine/inspection/calibration/ScaleSetting.h"
#include "engine/inspection/legacy/board/ScanContext.h"

int CICalibration::AutoScale()
{
    {
        // The fiducial search and the view inspection read the scan context.
        ScanThreadClaim claim(scan_context());
        full_auto_scale_set(1);
    }
    ConsolePrintf("***** AUTOScale Finished *****\n");
    return 0;
}

int CICalibration::ManualScale(int dx, int dy)
{
    ScanThreadClaim claim(scan_context());
    manual_scale(dx, dy);
    return 0;
}

int CICalibration::CalibrateLaserArray()
{
    measure_laser_lines();
    return 0;
}

int CICalibration::GetLaserLineProperties(int* nCount, double* dSlope)
{
    if (nCount != nullptr)
        *nCount = get_laser_line_measure_count();
    if (dSlope != nullptr)
        *dSlope = get_laser_line_mean();
    return 0;
}

int CICalibration::SetMaxLaserRetest(int nCount)
{
    set_max_laser_retest(nCount);
    return 0;
}
