#pragma once
// The paste calibration objects of theGlobalInfo that the acquisition's
// ready control makes at start-up: the 3-D height calibration, with the
// values of the "Calibration" section of the inspection-unit configuration.

#include "engine/frame/config/ConfigSection.h"

// Makes theGlobalInfo's height calibration when it has none (an existing one
// is kept with its loaded values). False without theGlobalInfo.
bool create_calibration_objects(ConfigSectionPtr section);
