/*
 * Passes on the classifier's training mode, so the optional returned holds a value.
 */
#include "engine/program/ClassifierModesForMachine.h"

#include "engine/components/classifier/TrainingModes.h"

std::optional<int> ClassifierModesForMachine::MvcTrainingMode()
{
    return get_mvc_training_mode();
}
