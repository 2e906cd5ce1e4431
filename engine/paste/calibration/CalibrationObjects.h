#pragma once
// The paste calibration objects of theGlobalInfo that the acquisition's
// ready control makes at start-up: the 3-D height calibration, with the
// values of the "Calibration" section of the inspection-unit configuration,
// the area and volume calibration and the XY calibration holder.

#include "engine/frame/config/ConfigSection.h"

// Makes each of theGlobalInfo's calibrations it has none of (an existing one
// is kept with its loaded values). False without theGlobalInfo.
bool create_calibration_objects(ConfigSectionPtr section);
