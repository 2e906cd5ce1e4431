/*
 * Fills the polarity code's global hooks on construction and empties them on destruction, so the
 * object must outlive their use.
 */
#include "engine/program/board/PolarityNeighboursForEngine.h"

#include "engine/inspection/legacy/images/ColourPlanes.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"
#include "engine/inspection/legacy/polarity/FreeFloatingPolarity.h"
#include "engine/inspection/legacy/polarity/Orientation.h"

#include <string>

PolarityNeighboursForEngine::PolarityNeighboursForEngine()
{
    ffp_navigation().gotoDevice = [](const std::string& name, int useGotoView)
    { return goto_device(name, useGotoView); };
    PolarityPlanes& planes = polarity_planes();
    planes.select = [](int plane) { select_colour_plane(plane); };
    planes.restoreGrey = [] { restore_grey_plane(); };
}

PolarityNeighboursForEngine::~PolarityNeighboursForEngine()
{
    // The hooks are shared by the whole program: with two objects alive, the first one destroyed
    // would unhook both.
    ffp_navigation().gotoDevice = {};
    polarity_planes() = {};
}
