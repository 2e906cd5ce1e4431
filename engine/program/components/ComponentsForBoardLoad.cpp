/*
 * Gives the board load its component steps: the pad table, the joint classifier's models and
 * modes, and the Cpk data. Each method makes one call, and the order of the steps is left to the
 * caller.
 */
#include "engine/program/components/ComponentsForBoardLoad.h"

#include "engine/components/classifier/TrainingModes.h"
#include "engine/components/cpk/CpkParameters.h"
#include "engine/components/cpk/CpkRecords.h"
#include "engine/components/joints/classifier/JointMvcTraining.h"
#include "engine/components/pads/PadTable.h"

std::optional<int> ComponentsForBoardLoad::LoadPadTable()
{
    return load_pad_table();
}

bool ComponentsForBoardLoad::ResetJointModels()
{
    reset_joint_mvc_models();
    return true;
}

void ComponentsForBoardLoad::SetJointTrainingMode(int n)
{
    set_joint_mvc_training_mode(n);
}

void ComponentsForBoardLoad::SetJointTraining()
{
    set_joint_mvc_training();
}

void ComponentsForBoardLoad::SetJointInspecting()
{
    set_joint_mvc_inspecting();
}

void ComponentsForBoardLoad::BuildJointModelsLate()
{
    late_joint_mvc_build();
}

bool ComponentsForBoardLoad::LoadCpkParameters()
{
    load_cpk_parameters();
    // No result of the load is looked at, so true says only that it was run.
    return true;
}

bool ComponentsForBoardLoad::LoadCpkRecords()
{
    load_cpk(0);
    return true;
}
