#include "engine/paste/calibration/PasteStartupForFrame.h"

#include "engine/paste/calibration/Scales.h"
#include "engine/paste/calibration/scales/BoardThresholdFile.h"
#include "engine/paste/calibration/scales/ScalesFile.h"

int PasteStartupForFrame::ReadScales()
{
    return read_scales() == 1 ? 0 : -1;
}

int PasteStartupForFrame::SaveScales()
{
    return save_scales() == 1 ? 0 : -1;
}

int PasteStartupForFrame::ReadThresholdFile(const char* board)
{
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
