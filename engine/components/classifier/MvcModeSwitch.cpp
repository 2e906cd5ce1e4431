/*
 * Moves the chip classifier and the colour tables to a new training mode together. The stored mode
 * changes first, then the work owed for the mode being left is done, then the work for the one
 * being entered; the board count, status screen and errors log follow. The lock taken near the
 * start is held until the return.
 */
#include "engine/components/classifier/MvcModeSwitch.h"

#include "engine/components/chip/locator/ChipDistanceTraining.h"
#include "engine/components/classifier/ChipTraining.h"
#include "engine/components/classifier/MvcDatabase.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/components/colour/ColourTrainingMode.h"
#include "engine/components/links/ComponentLinks.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Log.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/machineio/status/ProcessStates.h"
#include "engine/results/legacy/endofboard/BoardCounters.h"

#include <cstdio>

namespace
{

constexpr int kGoodTraining = 1;
constexpr int kBadTraining = 2;
constexpr int kClassifying = 3;

} // namespace

int change_mvc_training_mode(int mode, int /*value*/, int freshStart)
{
    LogMessage("change_mvc_training_mode", "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING, "mode %d",
               mode);
    const auto switching = chip_classifier_store().HoldForModeSwitch();
    const int old = get_mvc_training_mode();
    // Keeping the low two bits folds a request into 0 to 3: 5 becomes 1 and 4 becomes 0.
    const int next = mode & 3;
    store_mvc_training_mode(next);
    set_colour_training_mode(next);
    log_printf("setting MVC training_mode from %d to %d", old, next);
    // Only the old mode is tested, so a switch from 1 to 1 also saves, before a fresh start
    // deletes the set below.
    if (old == kGoodTraining)
        save_mvc_good_data();
    if (old == kBadTraining)
    {
        save_mvc_bad_data();
        build_mvc_training_matrix(0);
        load_chip_distance_training();
    }
    if (next == kGoodTraining && freshStart != 0)
    {
        delete_mvc_training_data();
        colour_presence_link().ClearTables();
    }
    if (next == kClassifying)
        load_chip_distance_training();
    reset_board_count();
    show_status_screen();
    if (next != old)
    {
        char line[40];
        std::snprintf(line, sizeof line, "!Training Mode %d\n", next);
        append_errors_log(line);
    }
    // Read again because the rebuild may have left another mode than next.
    const int now = get_mvc_training_mode();
    LogMessage("change_mvc_training_mode", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, "mode %d",
               now);
    return now;
}

int set_mvc_training_mode(int mode)
{
    return change_mvc_training_mode(mode, 0, (mode & 3) == kGoodTraining ? 1 : 0);
}
