/*
 * Reads both training modes afresh on each call, so the status line follows a change without a
 * copy kept here.
 */
#include "engine/program/components/ClassifierModesForMachine.h"

#include "engine/components/classifier/TrainingModes.h"
#include "engine/components/colour/ColourTrainingMode.h"

std::optional<int> ClassifierModesForMachine::MvcTrainingMode()
{
    return get_mvc_training_mode();
}

std::optional<int> ClassifierModesForMachine::ColourTrainingMode()
{
    return get_colour_training_mode();
}
