/*
 * Reads and changes the training mode held by the colour tables, and has the tables saved when
 * mode 2 is left.
 */
#include "engine/components/colour/ColourTrainingMode.h"

#include "engine/components/links/ComponentLinks.h"

#include "engine/frame/log/Log.h"

int get_colour_training_mode()
{
    return colour_presence_link().TrainingMode().value_or(0);
}

void set_colour_training_mode(int mode)
{
    ColourPresenceLink& tables = colour_presence_link();
    // Read before the new mode is set, since the save depends on leaving 2; setting 2 again does
    // not save.
    const int previous = tables.TrainingMode().value_or(0);
    const int next = mode & 3;
    tables.SetTrainingMode(next);
    LogMessage("set_colour_training_mode", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "set colour training mode: %d", next);
    if (previous == 2 && next != 2 && !tables.SaveTables())
        LogMessage("set_colour_training_mode", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "colour presence tables not saved on leaving mode 2");
}

void next_colour_training_mode()
{
    // From mode 3 the sum is 4, which folds to 0.
    set_colour_training_mode(get_colour_training_mode() + 1);
}
