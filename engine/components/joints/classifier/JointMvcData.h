#pragma once
// The joint classifier's data: per device type a model of good sample
// vectors, a bad-data record (the classifier tool's second point set) and a
// population entry (which types take part and how many samples each has).
// The stores hold 100 places each; a 101st type is refused with a log line,
// never written over a held one.

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

inline constexpr int MAX_NUMBER_OF_GOOD_DATA = 2500;
inline constexpr int kJointMvcSlots = 100;
inline constexpr int kJointMvcFeatures = 8;
inline constexpr int kJointMvcFeatureRoom = 10;
// A type with this many good samples or fewer is neither built nor judged.
inline constexpr int kJointMvcMinimumGood = 500;
inline constexpr int kJointMvcBuildReadLimit = 1202;
inline constexpr int kJointMvcBadReadLimit = 1200;
// The end-of-board build rebuilds a held model of fewer samples than this.
inline constexpr int kJointMvcRebuildBelow = 1200;

using JointFeatureColumns =
    std::array<std::array<int, MAX_NUMBER_OF_GOOD_DATA>, kJointMvcFeatureRoom>;

struct JointMvcModel
{
    std::string name;
    int variant = 0;
    int sample_count = 0;
    int feature_count = 0;
    // 1 when `normalised` is valid (model read from its file).
    int from_file = 0;
    float threshold = 0.0F;
    float threshold_factor = 1.0F;
    std::array<int, kJointMvcFeatureRoom> mask{};
    std::array<float, kJointMvcFeatureRoom> weights{};
    // Per feature: mean, standard deviation, maximum, minimum.
    std::array<std::array<int, 4>, kJointMvcFeatureRoom> stats{};
    std::array<float, kJointMvcFeatureRoom> scale{};
    JointFeatureColumns samples{};
    std::array<std::array<float, MAX_NUMBER_OF_GOOD_DATA>, kJointMvcFeatureRoom> normalised{};
};

struct JointMvcBadData
{
    std::string name;
    int sample_count = 0;
    int feature_count = 0;
    std::array<std::array<int, 4>, kJointMvcFeatureRoom> stats{};
    std::array<int, MAX_NUMBER_OF_GOOD_DATA> result{};
    std::array<int, MAX_NUMBER_OF_GOOD_DATA> verdict{};
    JointFeatureColumns samples{};
};

struct JointPopulationEntry
{
    std::string name;
    int good_count = 0;
    int bad_count = 0;
    int model_count = 0;
    int occurrences = 0;
    int number_of_types = 0;
};

// The stores. Board load, the scan thread's joints and end of board, and the
// classifier tool's requests reach them; every entry takes `lock` (recursive:
// the entries call one another).
struct JointMvcStore
{
    std::recursive_mutex lock;
    // Allocated whole on the first build and kept.
    std::unique_ptr<std::array<JointMvcModel, kJointMvcSlots>> models;
    int model_count = 0;
    std::unique_ptr<std::array<JointMvcBadData, kJointMvcSlots>> bad;
    int bad_count = 0;
    // Display samples taken since the engine started (never reset).
    int display_count = 0;
    // Entries in use: the first `population_count`.
    std::array<JointPopulationEntry, kJointMvcSlots> population{};
    int population_count = 0;
};

JointMvcStore& joint_mvc_store();
using JointMvcLock = std::lock_guard<std::recursive_mutex>;
