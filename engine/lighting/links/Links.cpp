/*
 * Keeps one slot for each of the three links through which the older lighting code reaches its
 * neighbours. The install functions put an implementation into a slot and hand back its
 * LinkInstallation; the accessors return whatever the slot currently gives.
 */
#include "engine/lighting/links/InspectionRunLightingLink.h"
#include "engine/lighting/links/IntensityCalibrationLink.h"
#include "engine/lighting/links/OlderLightingNeighbours.h"

namespace
{

// constinit has the slots initialised at compile time, so static initialisers elsewhere can
// already use them.
constinit LinkSlot<InspectionRunLightingLink> inspectionRunSlot;
constinit LinkSlot<IntensityCalibrationLink> intensitySlot;
constinit LinkSlot<kyv::lighting::OlderLightingNeighbours> neighboursSlot;

} // namespace

InspectionRunLightingLink& inspection_run_lighting_link()
{
    return inspectionRunSlot.Get();
}

LinkInstallation<InspectionRunLightingLink>
install_inspection_run_lighting_link(InspectionRunLightingLink& link)
{
    return inspectionRunSlot.Install(link);
}

IntensityCalibrationLink& intensity_calibration_link()
{
    return intensitySlot.Get();
}

LinkInstallation<IntensityCalibrationLink>
install_intensity_calibration_link(IntensityCalibrationLink& link)
{
    return intensitySlot.Install(link);
}

kyv::lighting::OlderLightingNeighbours& older_lighting_neighbours()
{
    return neighboursSlot.Get();
}

LinkInstallation<kyv::lighting::OlderLightingNeighbours>
install_older_lighting_neighbours(kyv::lighting::OlderLightingNeighbours& link)
{
    return neighboursSlot.Install(link);
}
