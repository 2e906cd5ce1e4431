/*
 * Fills the empty calibration slots of the global info object and leaves occupied ones alone, so a
 * repeated call keeps what is there. The height calibration comes last because finding one already
 * present ends the function.
 */
#include "engine/paste/calibration/CalibrationObjects.h"

#include "engine/frame/config/InspUnitConfigSettings.h"
#include "engine/frame/links/DevicePtr.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/area/CCalPasteArea.h"

bool create_calibration_objects(ConfigSectionPtr section)
{
    CGlobalInfo* info = theGlobalInfo.load();
    if (!info)
        return false;
    // The area calibration and the XY holder make their folders.
    if (!info->GetCalPasteArea())
        info->SetCalPasteArea(
            MakeDevicePtr<CCalPasteArea>(new CCalPasteArea(), &DeleteDevice<CCalPasteArea>));
    if (!info->GetCalPasteXY())
        info->SetCalPasteXY(
            MakeDevicePtr<CCalPasteXY>(new CCalPasteXY(), &DeleteDevice<CCalPasteXY>));
    if (info->GetCalPaste())
        return true;
    auto* calibration = new CCalPaste();
    // Without a section the height calibration is still made, but Initialise is skipped.
    ConfigSectionPtr values =
        section ? section->GetSection("/Config/InspectionUnit/Calibration") : ConfigSectionPtr();
    if (values)
        calibration->Initialise(ReadCalibrationSettings(values));
    // Registered after Initialise, so the global info receives it with its settings applied.
    info->SetCalPaste(MakeDevicePtr<CCalPaste>(calibration, &DeleteDevice<CCalPaste>));
    return true;
}
