#include "engine/paste/calibration/PasteStartupForFrame.h"

#include "engine/paste/calibration/Scales.h"

int PasteStartupForFrame::SetScaleUnitsMicrons(int flag)
{
    set_scale_units_microns(flag);
    return 0;
}

std::optional<int> PasteStartupForFrame::ViewWidthMicrons()
{
    return get_view_width_microns();
}
