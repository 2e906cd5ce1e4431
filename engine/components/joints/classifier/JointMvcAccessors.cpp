/*
 * Copies single values out of the shared joint classifier store while holding its lock, so that no
 * caller keeps a pointer into it. The model read-outs look up the held model by type and fall back
 * to a fixed value without one, while the population read-outs go to the entry table. The file
 * check and the two limits do not touch the store.
 */
#include "engine/components/joints/classifier/JointMvcAccessors.h"

#include "engine/components/joints/classifier/JointMvcFiles.h"
#include "engine/components/joints/classifier/JointMvcModels.h"

#include <algorithm>
#include <filesystem>

int get_joint_mvc_mask(const std::string& type, std::span<int> out)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    const JointMvcModel* m = held_joint_mvc_model(s, type);
    if (m == nullptr)
        return -1;
    // The copy is bounded by both the caller's room and the mask, but the return value is the
    // model's own count: room for 10 values and a model of 40 features copies 10 and returns 40.
    const auto used = std::min<std::size_t>(
        out.size(),
        static_cast<std::size_t>(std::clamp(m->feature_count, 0, kJointMvcFeatureRoom)));
    std::copy_n(m->mask.begin(), used, out.begin());
    return m->feature_count;
}

int get_joint_mvc_from_file_flag(const std::string& type)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    const JointMvcModel* m = held_joint_mvc_model(s, type);
    return m != nullptr ? m->from_file : -1;
}

float get_threshold_factor(const std::string& type)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    const JointMvcModel* m = held_joint_mvc_model(s, type);
    return m != nullptr ? m->threshold_factor : 1.0F;
}

int find_population_entry(const std::string& type, JointPopulationEntry* out)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    // The first entry of that name wins, and a count above kJointMvcSlots does not lengthen the
    // scan.
    for (int i = 0; i < std::min(s.population_count, kJointMvcSlots); ++i)
        if (s.population[static_cast<std::size_t>(i)].name == type)
        {
            if (out != nullptr)
                *out = s.population[static_cast<std::size_t>(i)];
            return 1;
        }
    return 0;
}

int get_first_type_good_count()
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    return s.population[0].good_count;
}

int check_joint_mvc_files(const std::string& type)
{
    // With an error code, exists reports failure instead of throwing, so a path that cannot be
    // queried counts as missing.
    std::error_code error;
    for (const auto& file : {current_good_file(type), current_model_file(type)})
        if (file && std::filesystem::exists(*file, error))
            return 0;
    return 1;
}

int get_max_good_samples()
{
    return MAX_NUMBER_OF_GOOD_DATA;
}

int get_max_bad_samples()
{
    return kJointMvcBadReadLimit;
}
