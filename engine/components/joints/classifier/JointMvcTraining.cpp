/*
 * Keeps the joint classifier's training mode and, at the end of a board, builds or prunes the
 * models of the types in the population. trainingMvcMode is a cached copy of a stored mode
 * counter: the counter is stepped first, then read back, shown and logged. late_joint_mvc_build
 * sorts the types into those with a model file and those with enough good samples for one, and
 * MoveModes turns these two numbers into a mode change. Setting a mode can also load the
 * population or the models, depending on the permission.
 */
#include "engine/components/joints/classifier/JointMvcTraining.h"

#include "engine/components/classifier/TrainingModes.h"
#include "engine/components/joints/classifier/JointMvcData.h"
#include "engine/components/joints/classifier/JointMvcFiles.h"
#include "engine/components/joints/classifier/JointMvcModels.h"
#include "engine/components/joints/classifier/JointMvcPruning.h"
#include "engine/components/joints/classifier/JointPopulation.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/config/OlderConfig.h"

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>

namespace
{

// Work in this code tests this copy, so a counter step has to be followed by a read back, as Move
// does.
std::atomic<int> trainingMvcMode{0};

// Indexed by mode and padded to 22 characters each, so a shorter text fully covers a longer one.
constexpr std::array<const char*, 4> kStatusTexts{
    "Joint MVC OFF         ", "Joint MVC : training  ", "Joint MVC : autotrain ",
    "Joint MVC : inspecting"};

// One mode move of the end-of-board build: the counter step, the mode read
// back from it, the status and the step's log line.
void Move(int step, const std::function<void()>& change)
{
    change();
    trainingMvcMode = get_joint_mvc_training_mode();
    show_joint_mvc_status();
    log_printf("joint MVC %d late joint mvc build training_mvc_mode = %d\n", step,
               trainingMvcMode.load());
}

void IncrementAndReload(int step)
{
    Move(step, [] { joint_mvc_increment_mode(); });
    // Move only refreshes the cached mode; setting it again also loads what the new mode needs.
    set_joint_mvc_training_mode(joint_mvc_mode_counter());
}

bool ModelFileExists(const std::string& type)
{
    const auto file = current_model_file(type);
    std::error_code error;
    // A path that cannot be examined counts as no file, because the overload with an error code
    // returns false.
    return file && std::filesystem::exists(*file, error);
}

void MoveModes(int types, int existing, int built)
{
    // existing and built never count the same type twice. With one type, a new model moves
    // training on by one step and reloads, while a finished file moves it on by two.
    if (types == 1)
    {
        if (built == 1)
        {
            if (trainingMvcMode == 1)
                IncrementAndReload(1);
            return;
        }
        if (existing != 1)
            return;
        if (trainingMvcMode == 1)
            Move(1,
                 []
                 {
                     joint_mvc_increment_mode();
                     joint_mvc_increment_mode();
                 });
        if (trainingMvcMode == JOINT_MVC_AUTOTRAIN)
            Move(1, [] { joint_mvc_increment_mode(); });
        return;
    }
    if (types < 2)
        return;
    // Each Move refreshes the mode, so the tests below see the new one. Having built at least 1
    // rules out steps 3 and 5, which need a file for each type.
    if (built >= 1 && trainingMvcMode == 1)
        IncrementAndReload(2);
    if (existing == types && trainingMvcMode == JOINT_MVC_AUTOTRAIN)
        Move(3, [] { joint_mvc_increment_mode(); });
    // Some type has neither a file nor enough samples: with 5 types, 3 existing and 1 built, 4 < 5
    // steps the mode back from inspecting.
    if (existing + built < types && trainingMvcMode == JOINT_MVC_INSPECTING)
        Move(4, [] { joint_mvc_decrement_mode(); });
    if (existing == types && trainingMvcMode == 1)
        Move(5,
             []
             {
                 joint_mvc_increment_mode();
                 joint_mvc_increment_mode();
             });
}

} // namespace

int get_joint_mvc_enable()
{
    return older_config().jointClassifierMode;
}

int get_joint_mvc_permission()
{
    return older_config().jointClassifierPermission;
}

int set_joint_mvc_training_mode(int n)
{
    // Keeps the two lowest bits, so 5 becomes 1 and -1 becomes 3, and the mode fits the four
    // status texts.
    const int mode = n & 3;
    trainingMvcMode = mode;
    log_printf("joint MVC set_joint_mvc_training_mode n = %d training_mvc_mode = %d\n", n, mode);
    // With permission, training loads the population and autotrain the models; without it, only
    // inspecting loads anything, and then both.
    if (get_joint_mvc_permission() != 0)
    {
        if (mode == 1)
            get_joint_mvc_population();
        else if (mode == JOINT_MVC_AUTOTRAIN)
            load_joint_mvc_models();
    }
    else if (mode == JOINT_MVC_INSPECTING)
    {
        get_joint_mvc_population();
        load_joint_mvc_models();
    }
    show_joint_mvc_status();
    return mode;
}

int get_joint_mvc_mode()
{
    return trainingMvcMode.load();
}

int joint_mvc_mode_from_counter()
{
    trainingMvcMode = get_joint_mvc_training_mode();
    show_joint_mvc_status();
    return trainingMvcMode.load();
}

const char* joint_mvc_status_text(int mode)
{
    return kStatusTexts[static_cast<std::size_t>(mode & 3)];
}

void show_joint_mvc_status()
{
    // The older operator text screen has no output here: the attribute is
    // kept for it and the text is what joint_mvc_status_text gives.
    if (user_screen_active() && get_joint_mvc_enable() != -1)
        set_screen_attribute(2);
}

void reset_joint_mvc_models()
{
    joint_mvc_reset_mode();
    trainingMvcMode = get_joint_mvc_training_mode();
    show_joint_mvc_status();
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    // Entries are blanked in place and not freed, so pointers into the model array stay valid; a
    // sample count of 0 marks them empty.
    if (s.models)
        for (JointMvcModel& m : *s.models)
        {
            m.name = std::string(13, ' ');
            m.sample_count = 0;
            m.feature_count = 0;
            m.threshold = 0.0F;
            m.threshold_factor = 1.0F;
        }
    for (JointPopulationEntry& e : s.population)
        e = JointPopulationEntry{std::string(17, ' '), 0, 0, 0, 0, 0};
    s.population_count = 0;
    s.model_count = 0;
}

int late_joint_mvc_build()
{
    if (get_joint_mvc_enable() != 1 || get_joint_mvc_training_mode() == 0)
        return 0;
    // The counter's steps act only with the permission this build runs under.
    set_joint_mvc_training_permission(get_joint_mvc_permission());
    log_printf("about to get Joint MVC population\n");
    get_joint_mvc_population();
    log_printf("Joint MVC population got\n");
    JointMvcStore& s = joint_mvc_store();
    // Held for the whole loop. prune_joint_mvc_dataset takes the same lock again, so it must allow
    // a second lock by the same thread.
    JointMvcLock lock(s.lock);
    int existing = 0;
    int built = 0;
    const int types = s.population_count;
    for (int i = 0; i < types; ++i)
    {
        const std::string type = s.population[static_cast<std::size_t>(i)].name;
        const int good = s.population[static_cast<std::size_t>(i)].good_count;
        const JointMvcModel* held = held_joint_mvc_model(s, type);
        if (ModelFileExists(type))
        {
            ++existing;
            if (held == nullptr)
                build_data_matrix(type, 0);
        }
        else if (good > kJointMvcMinimumGood)
        {
            // Counts types ready for a model, even when the held one is large enough and nothing
            // is done. A file that pruning writes here counts as existing from the next build on.
            ++built;
            if (held == nullptr || held->sample_count < kJointMvcRebuildBelow)
                build_data_matrix(type, 0);
            else if (good >= MAX_NUMBER_OF_GOOD_DATA)
                prune_joint_mvc_dataset(type);
        }
    }
    MoveModes(types, existing, built);
    return 0;
}
