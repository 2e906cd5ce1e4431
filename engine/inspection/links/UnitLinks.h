#pragma once
// What the inspection unit asks of code above it or not built yet: the older
// board code (the fiducials-inspected flag a new board clears, the periodic
// homing of its panel loop, the copy of a panel's transform into its panel
// model, the flags a board load sets), the calibration-plate modes of the 3-D calibration and the
// reference planes (prepared for every loaded board, their
// text for the panel log). Their owners install them; until then each call
// is logged once and does nothing.

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>

struct UnitOlderCodeLink
{
    virtual ~UnitOlderCodeLink() = default;
    virtual void SetFidsInspected(int value);
    // Switches the periodic homing on and zeroes the panel counter.
    virtual void EnableForcedHome();
    virtual void SetLegacyPanelTransform(int panel);
    // The flags a board load sets in the older inspection.
    virtual void SetNewBoardFlag(int value);
    virtual void SetRrAccuracyReference(int value);
    virtual void SetMinAndMaxPanels(int first, int last);
    virtual void SetKnownBadPanelsMode(int flag);
};

struct UnitReferencePlanesLink
{
    virtual ~UnitReferencePlanesLink() = default;
    // Sizes the offset table and reads the settings and ".ref" files of the
    // board just loaded.
    virtual void PrepareForBoard(int locationCount, const std::string& fileName);
    // The plane's text for the panel log; empty while none answers.
    virtual std::optional<std::string> PlaneInfoForLog();
};

// What the 3-D calibration keeps for the calibration-plate runs besides
// CCalPaste's statistics: the three-mode switch, the current mode index and
// the value whose base-2 logarithm the camera receives.
struct UnitPlateCalibrationLink
{
    virtual ~UnitPlateCalibrationLink() = default;
    // No switch: one mode.
    virtual bool ThreeModes() { return false; }
    virtual void SetCurrentMode(int /*mode*/) {}
    // Empty while none answers (no camera command is sent).
    virtual std::optional<double> CameraValue();
};

UnitOlderCodeLink& unit_older_code_link();
LinkInstallation<UnitOlderCodeLink> install_unit_older_code_link(UnitOlderCodeLink& link);
UnitPlateCalibrationLink& unit_plate_calibration_link();
LinkInstallation<UnitPlateCalibrationLink>
install_unit_plate_calibration_link(UnitPlateCalibrationLink& link);
UnitReferencePlanesLink& unit_reference_planes_link();
LinkInstallation<UnitReferencePlanesLink>
install_unit_reference_planes_link(UnitReferencePlanesLink& link);
