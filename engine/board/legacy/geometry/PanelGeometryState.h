#pragma once
// The panel geometry module's state, shared by the transform computation and
// its texts (callers hold geometry_mutex()).

#include "engine/board/legacy/geometry/PanelGeometry.h"

// One fiducial of the ordering step: logical and physical position, the
// direction of the logical line that ends at it and the turn at it (degrees).
struct OrderedFiducial
{
    int lx = 0, ly = 0, px = 0, py = 0;
    double lineAngle = 0.0;
    double vertexAngle = 0.0;
};

struct PanelGeometryState
{
    panel_transform current{1.0, 1.0, 1.0, 0.0, 0.0, 0, 0, -1, -1001, 4};
    int tranControl = 15;
    int swap = 1;
    panel_transform table[kPanelTransforms] = {};
    int currentPanel = 0;
    OrderedFiducial work[3];
    double physicalAngle = 0.0; // of the fiducial 1 to 2 line
    double logicalAngle = 0.0;
    double yLegTilt = 0.0; // "Sk1"
    double xLegTilt = 0.0; // "Sk2"
    int fid2OffsetX = 0, fid2OffsetY = 0;
    double lastCadDx = 0.0; // the last CAD x distance of cad_to_machine
};

PanelGeometryState& panel_geometry_state();

bool no_fiducials_yet(const panel_transform& t);
// The text of format_panel_transform for the state as it stands.
std::string panel_transform_text(const PanelGeometryState& s);
