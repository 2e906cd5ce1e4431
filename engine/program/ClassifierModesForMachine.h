#pragma once
// The chip classifier's training mode for the machine status line.

#include "engine/machineio/links/NeighbourLinks.h"

class ClassifierModesForMachine final : public TrainingModesLink
{
public:
    std::optional<int> MvcTrainingMode() override;
};
