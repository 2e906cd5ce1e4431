/*
 * Forwards the laser line load and reset to free functions; the reset answers 0 unconditionally.
 */
#include "engine/program/startup/PasteStartupForEngine.h"

#include "engine/inspection/calibration/LaserLineTable.h"

int PasteStartupForEngine::LoadLaserLines(const char* path)
{
    return load_global_laser_lines(path);
}

int PasteStartupForEngine::ResetLaserLineMeasures()
{
    reset_laser_line_measures();
    return 0;
}
