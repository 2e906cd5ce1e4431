/*
 * Connects the start-up interface to the calibration functions, one call each, and holds no data
 * of its own. The scales functions report success as 1, which is translated to the 0 or -1 that
 * start-up expects; other results are passed on as they come. Setters with no result to pass on
 * return 0.
 */
#include "engine/paste/calibration/PasteStartupForFrame.h"

#include "engine/image/display/ImagePlanes.h"
#include "engine/paste/calibration/MachineScalesXml.h"
#include "engine/paste/calibration/RotationTables.h"
#include "engine/paste/calibration/Scales.h"
#include "engine/paste/calibration/pas/PasCalibration.h"
#include "engine/paste/calibration/scales/BoardThresholdFile.h"
#include "engine/paste/calibration/scales/ScalesFile.h"
#include "engine/paste/intensity/IntensityCalibration.h"

int PasteStartupForFrame::ReadScales()
{
    // The view size that the read recomputes comes from the image planes'
    // size through the scales: they learn it first.
    if (XS > 0 && YS > 0)
        set_scales_image_size(XS, YS);
    // Anything but 1 from read_scales counts as a failure.
    return read_scales() == 1 ? 0 : -1;
}

int PasteStartupForFrame::LoadMachineScales(const char* scaleFile)
{
    // No translation is needed, because this function already returns 0 or -1.
    return load_machine_scales(scaleFile);
}

int PasteStartupForFrame::LoadPasteGreyMap()
{
    return load_paste_grey_map();
}

int PasteStartupForFrame::SetPasCalibration(int flag)
{
    set_pas_calibration(flag);
    return 0;
}

int PasteStartupForFrame::SetIntensitySetting(int value)
{
    set_intensity_setting(value);
    return 0;
}

int PasteStartupForFrame::SaveScales()
{
    return save_scales() == 1 ? 0 : -1;
}

int PasteStartupForFrame::ReadThresholdFile(const char* board)
{
    // The 0 below says that the read was requested, not that a file was found.
    read_threshold_file(board);
    return 0;
}

int PasteStartupForFrame::SetScaleUnitsMicrons(int flag)
{
    set_scale_units_microns(flag);
    return 0;
}

std::optional<int> PasteStartupForFrame::ViewWidthMicrons()
{
    return get_view_width_microns();
}

int PasteStartupForFrame::Parse090LimitsLine(const char* line)
{
    return parse_090_limits_line(line);
}
