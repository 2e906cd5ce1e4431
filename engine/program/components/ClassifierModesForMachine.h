#pragma once
// The chip classifier's and the colour training modes for the machine
// status line.

#include "engine/machineio/links/NeighbourLinks.h"

class ClassifierModesForMachine final : public TrainingModesLink
{
public:
    std::optional<int> MvcTrainingMode() override;
    std::optional<int> ColourTrainingMode() override;
};
