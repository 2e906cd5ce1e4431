/*
 * Answers the older results module's questions about the component classifiers, their false fails,
 * the joint files and the CpK records. The object has no fields: each call goes straight to state
 * kept by the component engine, which the board scan's link also works on. The methods mainly turn
 * the engine's number codes into bool, optional or pair values, and flags back into numbers.
 */
#include "engine/program/components/ComponentsForResults.h"

#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/classifier/MvcDatabase.h"
#include "engine/components/classifier/MvcFalseFails.h"
#include "engine/components/classifier/MvcModeSwitch.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/components/colour/ColourMeasures.h"
#include "engine/components/cpk/CpkParameters.h"
#include "engine/components/cpk/CpkRecords.h"
#include "engine/components/joints/classifier/JointMvcTraining.h"
#include "engine/components/joints/records/JointRecordsFile.h"
#include "engine/components/joints/records/JointResultFile.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"

int ComponentsForResults::MvcTrainingMode()
{
    return get_mvc_training_mode();
}

void ComponentsForResults::SetMvcTrainingMode(int mode)
{
    set_mvc_training_mode(mode);
}

std::optional<std::pair<int, int>> ComponentsForResults::ErrorBoxCentre()
{
    int x = 0, y = 0;
    // A return of 0 means there is no error box, and x and y are then not used. Any other return
    // makes the pair valid, even at (0, 0).
    if (get_error_box_centre(&x, &y) == 0)
        return std::nullopt;
    return std::make_pair(x, y);
}

bool ComponentsForResults::UseColour()
{
    return get_use_colour_flag() != 0;
}

void ComponentsForResults::InsertColourFalseFail(const std::string& name)
{
    check_and_insert_colour_ff_into_luts(name, 1);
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
    // Index 0 is a real entry, so only a negative index means the type was not found.
    return find_mvc_type_index(type) >= 0;
}

void ComponentsForResults::ReinspectForClassifier(const std::string& name, const std::string& type,
                                                  bool accept)
{
    reinspect_for_mvc(name, type, accept);
}

void ComponentsForResults::WriteJointRecords()
{
    write_joint_records();
}

int ComponentsForResults::JointMvcMode()
{
    return get_joint_mvc_mode();
}

bool ComponentsForResults::JointSaving()
{
    return get_joint_mvc_enable() != 0;
}

void ComponentsForResults::CloseJointFile()
{
    // The barcode is looked up at this moment, so the file has to be closed while the finished
    // board's barcode is still the current one.
    close_joint_file(get_current_barcode());
}

// Flags go in as numbers: a sample with only missing and xFailure set is added as missing 1,
// offset error 0, skew 1.0 and polarity 0. The skew is thus a yes-or-no mark, not a measured
// amount.
void ComponentsForResults::AddCpkSample(const CpkSample& sample)
{
    // By the bits the results chain took them from: its offset failure (bits
    // 0x2-0x8) is the offset error, its "X failure" (0x400, the skew bit) the
    // skew, its false-fail bit (0x1000, the polarity bit) the polarity.
    add_cpk_sample(sample.row, sample.x, sample.y, sample.missing ? 1 : 0,
                   sample.offsetFailure ? 1 : 0, sample.xFailure ? 1.0 : 0.0,
                   sample.falseFail ? 1 : 0);
}

void ComponentsForResults::SaveCpk()
{
    save_cpk();
}

int ComponentsForResults::CpkPeriod()
{
    return cpk_parameters().cycle;
}
