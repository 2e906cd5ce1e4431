/*
 * Applies an operator action to the training mode. The mode follows from a counter: most actions
 * step or store the counter, after which SetModeFromCounter reduces it to a mode and sets that.
 * Where an action also marks the status file, the mark comes first, and a failed mark is logged
 * without stopping the mode change.
 */
#include "engine/components/joints/classifier/JointMvcModeSwitch.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/JointStatusFile.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/components/joints/classifier/JointMvcTraining.h"
#include "engine/frame/legacy/OlderLog.h"

namespace
{

// Marks the current board's status file on or off where it can.
void MarkStatus(bool on)
{
    const auto paths = joint_status_paths(get_board_name(), "switch_joint_mvc_mode");
    if (!paths)
        return;
    if (!mark_joint_status(paths->file, on))
        log_printf("switch_joint_mvc_mode: %s not marked %s", paths->file.c_str(),
                   on ? "on" : "off");
}

void SetModeFromCounter(bool logged)
{
    const int counter = joint_mvc_mode_counter();
    // Steps beyond 3 wrap round: counter 5 gives mode 1, counter 8 gives mode 0.
    const int mode = counter % 4;
    set_joint_mvc_training_mode(mode);
    if (logged)
        log_printf("joint MVC set_training_mode = %d stmmodulo4 = %f ", counter,
                   static_cast<double>(mode));
}

} // namespace

int joint_mvc_mode_command(int action)
{
    switch_joint_mvc_mode(action);
    return 0;
}

void switch_joint_mvc_mode(int action)
{
    switch (action)
    {
    case 0:
        MarkStatus(true);
        step_joint_mvc_mode_counter();
        SetModeFromCounter(true);
        break;
    case 1:
    case 2:
        step_joint_mvc_mode_counter();
        SetModeFromCounter(false);
        break;
    case 3:
        MarkStatus(false);
        store_joint_mvc_mode_counter(0);
        // Sets the mode directly and so logs nothing; action 5 stores the same 0 but goes through
        // the counter and logs it.
        set_joint_mvc_training_mode(0);
        break;
    case 4:
        MarkStatus(true);
        store_joint_mvc_mode_counter(3);
        SetModeFromCounter(true);
        break;
    case 5:
        MarkStatus(false);
        store_joint_mvc_mode_counter(0);
        SetModeFromCounter(true);
        break;
    default:
        break;
    }
}
