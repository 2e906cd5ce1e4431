/*
 * Answers the results side's questions about error boxes and false fails from the component code,
 * turning its integer codes into optionals and booleans.
 */
#include "engine/program/ComponentsForResults.h"

#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/classifier/MvcDatabase.h"
#include "engine/components/classifier/MvcFalseFails.h"
#include "engine/components/classifier/TrainingModes.h"

int ComponentsForResults::MvcTrainingMode()
{
    return get_mvc_training_mode();
}

std::optional<std::pair<int, int>> ComponentsForResults::ErrorBoxCentre()
{
    int x = 0, y = 0;
    // A return of 0 means there is no centre to report, so x and y are not used.
    if (get_error_box_centre(&x, &y) == 0)
        return std::nullopt;
    return std::make_pair(x, y);
}

void ComponentsForResults::CloseRepairLog()
{
    close_failed_mvc_log();
}

void ComponentsForResults::RepairFalseFail(const std::string& line)
{
    repair_mvc_false_fail_line(line);
}

bool ComponentsForResults::HasFalseFailEntry(const std::string& type)
{
    // Index 0 is a valid entry; only a negative index means the type was not found.
    return find_mvc_type_index(type) >= 0;
}

void ComponentsForResults::ReinspectForClassifier(const std::string& name, const std::string& type,
                                                  bool accept)
{
    reinspect_for_mvc(name, type, accept);
}
