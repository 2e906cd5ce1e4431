#pragma once
// The inspection unit's configuration keys with their limits applied, and
// where its log goes.

#include "engine/frame/config/ConfigSection.h"

#include <optional>
#include <string>

struct UnitConfiguration
{
    bool active = true;
    bool forcedHome = false;
    bool useCameraViewRepresentation = false;
    bool applyCamViewToROI = false;
    int padExtraPercentX = 0;
    int padExtraPercentY = 0;
    int padBorderX = 0;
    int padBorderY = 0;
    int maxSearchArea = 300;
    int minSearchArea = 120;
    bool useExtraImageDataForBridging = false;
    int scanWidthReductionLeft = 0;
    int scanWidthReductionRight = 0;
};

// "/Config/InspectionUnit": a negative pad percentage becomes 0, a pad border
// outside 0 to 1000 becomes 0, a negative search area its default.
UnitConfiguration ReadUnitConfiguration(const ConfigSectionPtr& section);
// The log file of the section's "Log" when it is active; empty without one.
std::optional<std::string> ActiveUnitLogPath(const ConfigSectionPtr& section);
