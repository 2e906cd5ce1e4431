/*
 * Judges a joint by its distance to the nearest stored good sample of its type, and appends
 * passing joints to the type's good-sample file. For an inspected joint, judge_joint_with_mvc
 * calls joint_mvc_classify, which checks the mode and the number of good samples before
 * joint_mvc_distance searches the held model. A distance of -1 travels back up as no decision and
 * leaves the earlier verdict standing. joint_mvc_classify holds the store's lock while
 * joint_mvc_distance takes it again, so that lock must allow re-entry on the same thread.
 */
#include "engine/components/joints/classifier/JointMvcClassify.h"

#include "engine/components/joints/classifier/JointMvcFiles.h"
#include "engine/components/joints/classifier/JointMvcModels.h"
#include "engine/components/joints/classifier/JointMvcTraining.h"
#include "engine/components/joints/classifier/JointPopulation.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/TimingUtilities.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{

// Distance to a model built from samples: every used feature's difference
// over (s x sqrt(n)), s taken as 1 when 0. Squared as d^2 / (s^2 n), so that
// a point one deviation from a sample in every used feature lies exactly
// on the threshold.
double NearestFromSamples(const JointMvcModel& m, std::span<const int> x, std::size_t used)
{
    const double threshold = m.threshold;
    double best = 0.0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(m.sample_count); ++i)
    {
        double sum = 0.0;
        for (std::size_t j = 0; j < used; ++j)
        {
            // Features whose mask is not 1 take no part in the distance.
            if (m.mask[j] != 1)
                continue;
            const double s = m.stats[j][1] != 0 ? m.stats[j][1] : 1;
            const double d = static_cast<double>(m.samples[j][i]) - x[j];
            // A difference of 6 with s 3 and 4 samples adds 36 / (9 x 4) = 1 to the sum.
            sum += d * d / (s * s * m.sample_count);
        }
        const double distance = std::sqrt(sum);
        if (i == 0 || distance < best)
            best = distance;
        // One sample within the threshold settles the pass, so the value returned then need not be
        // the smallest over the whole model.
        if (distance < threshold)
            break;
    }
    return best;
}

// Distance to a model read from its file, over its normalised matrix.
double NearestFromFile(const JointMvcModel& m, std::span<const int> x, std::size_t used)
{
    // A feature with scale 0 becomes 0 here, which avoids the division.
    std::array<double, kJointMvcFeatureRoom> xn{};
    for (std::size_t j = 0; j < used; ++j)
        xn[j] = m.scale[j] != 0.0F ? x[j] / static_cast<double>(m.scale[j]) : 0.0;
    // The search compares squared distances and takes one root at the end. With threshold 0.5 the
    // limit is 0.25, so a sum of 0.16 stops the loop and 0.4 is returned.
    const double limit = static_cast<double>(m.threshold) * m.threshold;
    double best = 0.0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(m.sample_count); ++i)
    {
        double sum = 0.0;
        for (std::size_t j = 0; j < used; ++j)
            if (m.mask[j] == 1)
            {
                const double d = xn[j] - m.normalised[j][i];
                sum += d * d;
            }
        if (i == 0 || sum < best)
            best = sum;
        if (sum < limit)
            break;
    }
    return std::sqrt(best);
}

// Atomic because it is read and set without the store's lock.
std::atomic<int> jointToolState{0};

} // namespace

float joint_mvc_distance(std::span<const int> features, const std::string& type, float* threshold)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    const JointMvcModel* m = held_joint_mvc_model(s, type);
    if (m == nullptr)
        return -1.0F;
    timestamp_event("Joint MVC calculation before the calculation. ", 0);
    const int n = std::clamp(m->sample_count, 0, MAX_NUMBER_OF_GOOD_DATA);
    const auto used =
        static_cast<std::size_t>(std::clamp(m->feature_count, 0, kJointMvcFeatureRoom));
    // This and the next check come before the threshold is written, so a result of -1 leaves the
    // caller's threshold untouched.
    if (n == 0)
        return -1.0F;
    // The searches index features up to the model's count, so a shorter vector would be read past
    // its end. In a longer one the extra values are ignored.
    if (features.size() < used)
    {
        log_printf("joint MVC: %zu features given, the model of %s needs %zu\n", features.size(),
                   type.c_str(), used);
        return -1.0F;
    }
    // A from_file of 0 selects the raw samples with their deviations, any other value the
    // normalised matrix and its scales.
    const double distance = m->from_file == 0 ? NearestFromSamples(*m, features, used)
                                              : NearestFromFile(*m, features, used);
    if (threshold != nullptr)
        *threshold = m->threshold;
    timestamp_event("Joint MVC calculation : distance = ", static_cast<int>(distance));
    return static_cast<float>(distance);
}

float joint_mvc_classify(int label, const std::string& type, int feature_count,
                         std::span<const int> features, int orientation, float* threshold)
{
    (void)label;
    (void)feature_count;
    (void)orientation;
    const int mode = get_joint_mvc_mode();
    // Autotraining and inspecting classify regardless of the enable flag; the other modes need it
    // to be 1.
    if (mode != JOINT_MVC_AUTOTRAIN && mode != JOINT_MVC_INSPECTING && get_joint_mvc_enable() != 1)
        return -1.0F;
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    bool named = false;
    float distance = -1.0F;
    float t = 0.0F;
    // The loop does not stop at the first match: should a type have several entries, one with too
    // few good samples is enough for no decision.
    for (int i = 0; i < s.population_count; ++i)
    {
        const JointPopulationEntry& e = s.population[static_cast<std::size_t>(i)];
        if (e.name != type)
            continue;
        named = true;
        if (e.good_count <= kJointMvcMinimumGood)
            return -1.0F;
        distance = joint_mvc_distance(features, type, &t);
        // The exact comparison is sound because -1 is returned as a literal and a real distance is
        // a square root, never negative.
        if (distance == -1.0F)
            return -1.0F;
    }
    if (!named)
        return -1.0F;
    if (threshold != nullptr)
        *threshold = t;
    return distance;
}

int save_joint_mvc_sample(int feature_count, int result, std::span<const int> features,
                          const std::string& type)
{
    if (get_joint_mvc_permission() == 0)
        return 1;
    int good = 0;
    get_population_data(type, &good, nullptr, nullptr);
    // A failed joint and a type that already has its full number of samples both return 0, as a
    // successful save does.
    if (result != 1 || good >= MAX_NUMBER_OF_GOOD_DATA)
        return 0;
    const auto file = current_good_file(type);
    // Taking more values than the span holds is undefined, so the count is cut to its size: a
    // feature_count of 40 with 32 values writes 32, and a negative one becomes 0.
    const auto count = static_cast<std::size_t>(
        std::clamp<long long>(feature_count, 0, static_cast<long long>(features.size())));
    if (!file || !append_joint_good_sample(*file, features.first(count)))
        return 1;
    // Reached only after the append succeeded, so a failed write does not touch the population
    // entry.
    update_population_entry(type);
    return 0;
}

void save_joint_data(const std::string& type, int result, std::span<const int> values)
{
    if (get_joint_mvc_enable() != 1)
        return;
    const char first = type.empty() ? ' ' : type[0];
    log_printf("joint MVC join->type[0] = %c \n", first);
    int good = 0, bad = 0, models = 0;
    // Only types whose name starts with s are collected here; an empty name was replaced by a
    // blank above and so is refused. The same call fills the three counts logged next.
    if (first != 's' || get_population_data(type, &good, &bad, &models) == 0)
        return;
    log_printf("joint MVC join->type[0] = %c %d %d %d \n", first, good, bad, models);
    if (result != 1)
        return;
    log_printf("joint MVC join->result = %d \n", result);
    // With 2499 samples one more is still taken; with 2500 none is.
    if (good > MAX_NUMBER_OF_GOOD_DATA - 1)
        return;
    log_printf("joint MAX_NUMBER_OF_GOOD_DATA = %d \n", MAX_NUMBER_OF_GOOD_DATA);
    const auto file = current_good_file(type);
    if (!file || !append_joint_good_sample(*file, values))
        return;
    // Counted after the line is written, so the count does not run ahead of the file.
    count_good_sample(type);
}

int get_joint_mvc_tool_state()
{
    return jointToolState.load();
}

void set_joint_mvc_tool_state(int state)
{
    jointToolState = state;
}

int add_joint_mvc_display_sample(int feature_count, int previous_result,
                                 std::span<const int> features, const std::string& type,
                                 float distance, float threshold)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    if (!allocate_joint_mvc_bad_data(s))
        return 0;
    s.bad_count = 1;
    // The count is raised before it is used as a position: the first joint goes to column 0 and
    // the 2499th to column 2498. The next one brings the count to 2500, where it stays, and
    // nothing more is stored.
    if (s.display_count < MAX_NUMBER_OF_GOOD_DATA)
        ++s.display_count;
    JointMvcBadData& slot = (*s.bad)[0];
    slot.sample_count = std::min(s.display_count, MAX_NUMBER_OF_GOOD_DATA - 1);
    if (s.display_count >= MAX_NUMBER_OF_GOOD_DATA)
        return 0;
    const auto used = static_cast<std::size_t>(std::clamp<long long>(
        std::min<long long>(feature_count, static_cast<long long>(features.size())), 0,
        kJointMvcFeatureRoom));
    // Name and feature count are those of the latest joint, while the columns of earlier joints
    // remain.
    slot.name = type;
    slot.feature_count = static_cast<int>(used);
    const auto at = static_cast<std::size_t>(s.display_count - 1);
    slot.result[at] = previous_result;
    slot.verdict[at] = distance <= threshold ? 1 : 0;
    // Samples are stored by feature first, so one joint fills a column.
    for (std::size_t j = 0; j < used; ++j)
        slot.samples[j][at] = features[j];
    return 0;
}

JointMvcJudgement judge_joint_with_mvc(int label, const std::string& type,
                                       std::span<const int> features, int orientation, int verdict,
                                       bool classifierFlag)
{
    JointMvcJudgement out;
    out.verdict = verdict;
    // With the classifier off the verdict passed in is returned, and the tool state is not looked
    // at.
    if (get_joint_mvc_mode() == 0 || get_joint_mvc_enable() != 1)
        return out;
    if (classifierFlag)
    {
        out.distance = joint_mvc_classify(label, type, static_cast<int>(features.size()), features,
                                          orientation, &out.threshold);
        // Without a decision the verdict set at the start remains.
        if (out.distance != -1.0F)
            out.verdict = out.distance <= out.threshold ? 1 : 0;
    }
    // This also runs when classifierFlag is false, and it passes on the incoming verdict, not the
    // one the classifier may just have set.
    if (get_joint_mvc_tool_state() == kJointToolDisplaySample)
        add_joint_mvc_display_sample(static_cast<int>(features.size()), verdict, features, type,
                                     out.distance, out.threshold);
    return out;
}
