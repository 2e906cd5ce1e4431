#pragma once
// What the board description needs of the acquisition to place a panel in
// camera coordinates: the CAD-to-camera conversion of its coordinate
// oracles, and whether scan saving of type 0 is on (which asks for the
// extended areas). The inspection unit installs it once its acquisition
// control and oracles exist; without one the panel rectangles are refused.

#include "engine/frame/links/LinkSlot.h"

class BoardCameraGeometry
{
public:
    virtual ~BoardCameraGeometry() = default;

    // Converts a CAD position (microns) to camera coordinates in place.
    virtual void CadToCamera(double& x, double& y) const = 0;
    // Scan saving is on and its save type is 0.
    virtual bool IsSavingScansOfTypeZero() const = 0;
};

// The installed geometry; null while none is.
const BoardCameraGeometry* board_camera_geometry();
LinkInstallation<const BoardCameraGeometry>
install_board_camera_geometry(const BoardCameraGeometry& geometry);
