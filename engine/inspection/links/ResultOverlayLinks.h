#pragma once
// What the result overlay needs of subsystems that own the data it draws:
// the results store (per-location results, mean placement offsets and the
// first panel of the board), the older code's table of omitted panels and the
// GUI-side display clear of the COM display interface. (The inspection unit's
// camera-view settings come through inspection_unit_link().) Each owner
// derives its link and installs it; until then the base class answers "not
// available" and the overlay draws nothing from that source.

#include "engine/frame/links/LinkSlot.h"

#include <cstdint>
#include <optional>
#include <vector>

struct Location;

// One record of the results store as the overlay draws it.
struct OverlayLocationResult
{
    const Location* location = nullptr; // the board description's record
    std::uint32_t errorFlags = 0;       // defect bits of the location's result
};

struct PlacementOffsets
{
    double x = 0.0; // microns
    double y = 0.0; // microns
    double angleDegrees = 0.0;
};

struct OverlayResultsLink
{
    virtual ~OverlayResultsLink() = default;
    // The store's records in order; none without a results store.
    virtual std::optional<std::vector<OverlayLocationResult>> LocationResults()
    {
        return std::nullopt;
    }
    // The mean offsets over the committed results.
    virtual std::optional<PlacementOffsets> MeanPlacementOffsets() { return std::nullopt; }
    // The first panel of the board being inspected (never below 0).
    virtual std::optional<int> FirstPanel() { return std::nullopt; }
};

struct OmittedPanelsLink
{
    virtual ~OmittedPanelsLink() = default;
    // The table's entry for a panel index (panel number minus the first
    // panel); non-zero marks a panel that is not inspected.
    virtual std::optional<std::int32_t> Entry(int /*panelIndex*/) { return std::nullopt; }
};

struct GuiDisplayLink
{
    virtual ~GuiDisplayLink() = default;
    // Clears the picture the GUI shows; false when there is no GUI display.
    virtual bool Clear() { return false; }
};

OverlayResultsLink& overlay_results_link();
OmittedPanelsLink& omitted_panels_link();
GuiDisplayLink& gui_display_link();

LinkInstallation<OverlayResultsLink> install_overlay_results_link(OverlayResultsLink& link);
LinkInstallation<OmittedPanelsLink> install_omitted_panels_link(OmittedPanelsLink& link);
LinkInstallation<GuiDisplayLink> install_gui_display_link(GuiDisplayLink& link);
