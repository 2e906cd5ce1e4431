/*
 * Holds the chip mode, the joint mode counter and the joint training permission as three separate
 * atomics, with functions that read and step them. The chip mode is folded to 0 to 3 when stored,
 * the joint counter only when its mode is read.
 */
#include "engine/components/classifier/TrainingModes.h"

#include "engine/frame/legacy/OlderLog.h"

#include <atomic>

namespace
{

std::atomic<int> chipMvcMode{0};
std::atomic<int> jointMvcCounter{0};
std::atomic<int> jointMvcPermission{0};

} // namespace

int get_mvc_training_mode()
{
    return chipMvcMode.load();
}

void store_mvc_training_mode(int mode)
{
    // The second modulo is for negative values, whose remainder is negative in C++: -1 becomes 3.
    chipMvcMode = ((mode % 4) + 4) % 4;
}

int get_joint_mvc_training_mode()
{
    const int counter = jointMvcCounter.load();
    log_printf("joint MVC training mode counter = %d", counter);
    return counter % 4;
}

void joint_mvc_increment_mode()
{
    // Only a raw counter of 0 blocks the step here; 4 also reads as mode 0 but goes on to 5.
    if (jointMvcPermission.load() == 0 || jointMvcCounter.load() == 0)
        return;
    log_printf("joint MVC increment mode %d", ++jointMvcCounter);
}

void joint_mvc_decrement_mode()
{
    // Only mode 3 steps back, to mode 2: 7 becomes 6, while 6 stays.
    if (jointMvcPermission.load() == 0 || jointMvcCounter.load() % 4 != 3)
        return;
    log_printf("joint MVC decrement mode %d", --jointMvcCounter);
}

void joint_mvc_reset_mode()
{
    jointMvcCounter = 0;
    log_printf("joint MVC reset mode to 0. Mode = %d", 0);
}

void set_joint_mvc_inspecting()
{
    jointMvcCounter = 3;
    log_printf("joint MVC to JOINT_MVC_INSPECTING when loading the database. %d", 3);
}

void set_joint_mvc_training()
{
    jointMvcCounter = 1;
}

void set_joint_mvc_training_permission(int permission)
{
    jointMvcPermission = permission == 1 ? 1 : 0;
}

int joint_mvc_mode_counter()
{
    return jointMvcCounter.load();
}

int step_joint_mvc_mode_counter()
{
    return ++jointMvcCounter;
}

void store_joint_mvc_mode_counter(int counter)
{
    jointMvcCounter = counter;
}
