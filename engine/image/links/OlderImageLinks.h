#pragma once
// What the older image functions need of higher subsystems: the lighting
// controller's machine type and application, the inspection run's display
// switches, viewport and colour conversions, the calibration's scales, the
// component type library's current device and the overlay list clean-up of
// the profile panel. The owning subsystems install their link at start-up;
// until then every answer says "not available" and the callers skip the step
// that needs it (never a made-up value).

#include "engine/frame/links/LinkSlot.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace kyv::image
{

struct OlderImageServices
{
    virtual ~OlderImageServices() = default;

    // Lighting: 1 on light type 2 machines (flux, hole and post).
    virtual bool IsLightTypeTwo() { return false; }
    // The current lighting application number; nothing when unknown.
    virtual std::optional<int> CurrentApplication() { return std::nullopt; }

    // Machine I/O: recomputes the flashing outputs (at most once per their
    // interval); waiting loops call it so that flashing lamps keep flashing.
    virtual void UpdateTimedOutputs() {}

    // Inspection run: the speed level (non-zero suppresses image displays).
    virtual int FastFlag() { return 0; }
    // Colour inspection switch (the plane view of the colour views).
    virtual bool ColourInspection() { return false; }
    // The view lighting of a colour display: the light modes of mode 3; the
    // colour view acquisition (0, or nothing when not available); the
    // display's colour refresh (-1 when not available).
    virtual void SetLightModes3() {}
    virtual std::optional<int> ColourViewAcquisition(int /*moveflag*/) { return std::nullopt; }
    virtual int ColourRefresh() { return -1; }
    // The viewport origin (x, y); nothing when unknown.
    virtual std::optional<std::pair<int, int>> GetViewport() { return std::nullopt; }
    // Hue, saturation and lightness of n pixels; false when not available.
    virtual bool RgbToHsl(const int* /*red*/, const int* /*green*/, const int* /*blue*/,
                          int* /*hue*/, int* /*saturation*/, int* /*lightness*/, int /*n*/)
    {
        return false;
    }
    // Paints the colour threshold map of the box; false when not available.
    virtual bool DrawColourThresholdMap(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/,
                                        int /*threshold*/)
    {
        return false;
    }

    // Calibration: camera pixels as microns; nothing when not calibrated.
    virtual std::optional<double> PixelsToMicronsX(double /*pixels*/) { return std::nullopt; }
    virtual std::optional<double> PixelsToMicronsY(double /*pixels*/) { return std::nullopt; }

    // Component type library: the current device's four FILTER offsets in
    // pixels and its presence limit; nothing when no device is current.
    virtual std::optional<std::array<int, 4>> CurrentDeviceFilterOffsets() { return std::nullopt; }
    virtual std::optional<int> CurrentDevicePresenceLimit() { return std::nullopt; }
    virtual std::string CurrentComponentType() { return {}; }
    virtual std::string CurrentComponentName() { return {}; }
    // The current component's inspection box (x1, y1, x2, y2) in image
    // pixels; nothing when no component is current.
    virtual std::optional<std::array<int, 4>> CurrentInspectionBox() { return std::nullopt; }

    // Component type editor: its option that lets the field editor's "r" key
    // move the table to the current component (get_type_editor_option).
    virtual bool GetTypeEditorOption() { return false; }
    // Board: saves a changed type library and moves the XY table to the
    // current component (goto_current_device); nothing when not available.
    virtual std::optional<int> GotoCurrentDevice() { return std::nullopt; }
};

} // namespace kyv::image

// The older image code names it at global scope.
using kyv::image::OlderImageServices;

OlderImageServices& older_image_services();
LinkInstallation<OlderImageServices> install_older_image_services(OlderImageServices& services);
