/*
 * Keeps the classifier's models and bad-data records in one process-wide store of fixed slots and
 * fills them from the board's files. A model comes either whole from its model file or from the
 * good-sample lines, in which case statistics and then the threshold are computed from the
 * samples. Slots are found by type name and handed out in rising order. The public functions that
 * use the shared store take its lock themselves and call one another while holding it, so the lock
 * has to be re-entrant.
 */
#include "engine/components/joints/classifier/JointMvcModels.h"

#include "engine/components/joints/classifier/JointMvcFiles.h"
#include "engine/components/joints/classifier/JointMvcLines.h"
#include "engine/components/joints/classifier/JointPopulation.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/config/OlderConfig.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace
{

int ClampToInt(__int128 value)
{
    return static_cast<int>(std::clamp<__int128>(value, std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max()));
}

// Statistics of n samples of feature count columns, in the order mean,
// standard deviation, maximum, minimum. Sums are wide: 2500 squares of any
// int fit.
void ComputeStatistics(const JointFeatureColumns& samples, int n, int features,
                       std::array<std::array<int, 4>, kJointMvcFeatureRoom>& stats)
{
    // The counts come from the record, so they are bounded here before they index the fixed
    // arrays; a negative count means none.
    n = std::clamp(n, 0, MAX_NUMBER_OF_GOOD_DATA);
    features = std::clamp(features, 0, kJointMvcFeatureRoom);
    // With no samples the divisor 1 avoids a division by zero and every statistic becomes 0.
    const __int128 divisor = n == 0 ? 1 : n;
    for (std::size_t j = 0; j < static_cast<std::size_t>(features); ++j)
    {
        __int128 sum = 0, squares = 0;
        int maximum = 0, minimum = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
        {
            const int v = samples[j][i];
            sum += v;
            squares += static_cast<__int128>(v) * v;
            // The first sample seeds both extremes; starting from 0 would give a column of -7 and
            // -3 the maximum 0 instead of -3.
            maximum = i == 0 ? v : std::max(maximum, v);
            minimum = i == 0 ? v : std::min(minimum, v);
        }
        const __int128 mean = sum / divisor;
        // This is the sum of (v - mean)² multiplied out, so one pass over the samples is enough,
        // and it stays exact for the truncated mean. Samples 1, 2, 4: sum 7, mean 2, squares 21,
        // so (21 + (6 - 14) x 2) / 3 = 5 / 3, cut to 1, and the deviation is 1. Samples 1 and 2
        // give 1 / 2, cut to 0, so a deviation of 0 does not prove a constant column.
        const __int128 variance = (squares + (mean * n - 2 * sum) * mean) / divisor;
        const int sd =
            variance > 0 ? static_cast<int>(std::sqrt(static_cast<long double>(variance))) : 0;
        stats[j] = {ClampToInt(mean), sd, maximum, minimum};
    }
}

// Allocates all model slots at once on first use; later calls keep the existing array, so slot
// indices and pointers into it stay valid.
bool AllocateModels(JointMvcStore& s)
{
    if (s.models)
        return true;
    log_printf("allocation of memory in build_data_matrix %d\n", 0);
    try
    {
        s.models = std::make_unique<std::array<JointMvcModel, kJointMvcSlots>>();
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

// Tests against the room of the store, not model_count, so a slot that was never filled passes
// too.
bool ValidModelIndex(const JointMvcStore& s, int index)
{
    return s.models && index >= 0 && index < kJointMvcSlots;
}

// Goes through the population entries named type that have enough good samples. The first one may
// claim a slot; a later entry of the same name finds that model held and works on the same slot.
// The caller holds the store's lock.
int BuildModel(const std::string& type)
{
    JointMvcStore& s = joint_mvc_store();
    int handled = 0;
    for (int p = 0; p < s.population_count; ++p)
    {
        const JointPopulationEntry& e = s.population[static_cast<std::size_t>(p)];
        if (e.name != type || e.good_count <= kJointMvcMinimumGood)
            continue;
        const auto goodFile = current_good_file(type);
        const auto lines = goodFile ? read_joint_mvc_lines(*goodFile) : std::nullopt;
        const auto modelFile = current_model_file(type);
        std::error_code error;
        // The error_code overload does not throw; a path that cannot be examined counts as no
        // file.
        const bool fileExists = modelFile && std::filesystem::exists(*modelFile, error);
        int slot = 0;
        JointMvcModel* held = held_joint_mvc_model(s, type);
        if (held != nullptr)
            slot = static_cast<int>(held - s.models->data());
        else
        {
            if (!lines)
                return 0;
            if (!AllocateModels(s))
                return 0;
            // Checked before model_count grows, so that the new slot number stays inside the
            // array.
            if (s.model_count >= kJointMvcSlots)
            {
                log_printf("joint MVC: model store full (%d models): type %s refused\n",
                           kJointMvcSlots, type.c_str());
                return 0;
            }
            slot = s.model_count++;
            // A whole model file takes precedence over the good samples: its contents fill the
            // slot and nothing is computed from the sample lines.
            if (fileExists && read_joint_mvc_file(type, slot) == 1)
                return 0;
            if (type.empty() || type[0] != 's')
                return 0;
            JointMvcModel& m = (*s.models)[static_cast<std::size_t>(slot)];
            // feature_count has to be set before the samples are filled in, since it decides how
            // many values a line must have. The mask stays all 0, with no feature used, until a
            // mask line sets it.
            m.feature_count = kJointMvcFeatures;
            m.name = type;
            m.variant = older_config().jointClassifierValue;
            m.from_file = 0;
            m.threshold_factor = 1.0F;
            m.mask.fill(0);
            m.weights.fill(0.0F);
        }
        handled = slot;
        JointMvcModel& m = (*s.models)[static_cast<std::size_t>(slot)];
        // A model read from its file is kept as long as that file exists; once the file is gone,
        // the model is rebuilt from the good samples.
        if (fileExists && m.from_file == 1)
            continue;
        if (!lines)
            continue;
        // The order matters: the statistics need the samples, and the threshold needs both the
        // sample count and the deviations.
        fill_joint_mvc_samples(*lines, m);
        compute_joint_mvc_statistics(type, slot, 0);
        compute_joint_mvc_threshold(type, slot);
    }
    return handled;
}

// Takes a new slot at each successful read of the file, without looking for a record of the same
// name. The caller holds the store's lock.
int BuildBadData(const std::string& type)
{
    JointMvcStore& s = joint_mvc_store();
    const auto file = current_bad_file(type);
    const auto lines = file ? read_joint_mvc_lines(*file) : std::nullopt;
    if (!lines || !allocate_joint_mvc_bad_data(s))
        return 0;
    if (s.bad_count >= kJointMvcSlots)
    {
        log_printf("joint MVC: bad-data store full (%d records): type %s refused\n", kJointMvcSlots,
                   type.c_str());
        return 0;
    }
    const int slot = s.bad_count++;
    if (type.empty() || type[0] != 's')
        return 0;
    JointMvcBadData& b = (*s.bad)[static_cast<std::size_t>(slot)];
    b.feature_count = kJointMvcFeatures;
    b.name = type;
    int k = 0;
    for (const std::string& line : *lines)
    {
        if (k >= kJointMvcBadReadLimit)
            break;
        std::array<int, 3 * kJointMvcFeatures> values{};
        // Up to three values per feature are read but only the first F are stored, so a line with
        // at least F values is enough. Shorter lines do not advance k, which keeps the stored
        // samples free of gaps.
        if (read_tagged_triple_fields(line, values, kJointMvcFeatures) < kJointMvcFeatures)
            continue;
        const auto i = static_cast<std::size_t>(k++);
        for (std::size_t j = 0; j < kJointMvcFeatures; ++j)
            b.samples[j][i] = values[j];
        b.result[i] = 0;
        b.verdict[i] = 0;
    }
    b.sample_count = k;
    compute_joint_mvc_statistics(type, slot, 1);
    return slot;
}

} // namespace

bool allocate_joint_mvc_bad_data(JointMvcStore& s)
{
    if (s.bad)
        return true;
    try
    {
        s.bad = std::make_unique<std::array<JointMvcBadData, kJointMvcSlots>>();
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

// Created on the first call and shared by all callers; its members are to be used under its lock.
JointMvcStore& joint_mvc_store()
{
    static JointMvcStore store;
    return store;
}

// The returned pointer leads into the store's array, and callers subtract the array's start from
// it to get the slot number. With several models of one name the last wins.
JointMvcModel* held_joint_mvc_model(JointMvcStore& s, const std::string& type)
{
    if (!s.models)
        return nullptr;
    JointMvcModel* found = nullptr;
    for (int i = 0; i < std::min(s.model_count, kJointMvcSlots); ++i)
        if ((*s.models)[static_cast<std::size_t>(i)].name == type)
            found = &(*s.models)[static_cast<std::size_t>(i)];
    return found;
}

int find_joint_mvc_model(const std::string& type, int with_bad, int* model_index, int* bad_index)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    const JointMvcModel* held = held_joint_mvc_model(s, type);
    // Slot 0 and "not held" both give 0 here, so only the return code tells them apart.
    if (model_index != nullptr)
        *model_index = held != nullptr ? static_cast<int>(held - s.models->data()) : 0;
    if (with_bad == 0)
        return held != nullptr ? 0 : 1;
    // A held model with one record of its own name gives 0; no model and no records gives 2 + 4 =
    // 6. bad_index is left untouched when no record has the name.
    int code = held != nullptr ? 0 : 2;
    const int records = s.bad ? std::min(s.bad_count, kJointMvcSlots) : 0;
    if (records == 0)
        return code + 4;
    for (int i = 0; i < records; ++i)
    {
        if ((*s.bad)[static_cast<std::size_t>(i)].name != type)
            code += 4;
        else if (bad_index != nullptr)
            *bad_index = i;
    }
    return code;
}

void compute_joint_mvc_statistics(const std::string& type, int index, int which)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    (void)type;
    if (index < 0 || index >= kJointMvcSlots)
        return;
    // The record is chosen by index alone; a store not yet allocated, or any other value of which,
    // changes nothing.
    if (which == 0 && s.models)
    {
        JointMvcModel& m = (*s.models)[static_cast<std::size_t>(index)];
        ComputeStatistics(m.samples, m.sample_count, m.feature_count, m.stats);
    }
    else if (which == 1 && s.bad)
    {
        JointMvcBadData& b = (*s.bad)[static_cast<std::size_t>(index)];
        ComputeStatistics(b.samples, b.sample_count, b.feature_count, b.stats);
    }
}

void compute_joint_mvc_threshold(const std::string& type, int index)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    (void)type;
    if (ValidModelIndex(s, index))
        compute_joint_mvc_model_threshold((*s.models)[static_cast<std::size_t>(index)]);
}

void compute_joint_mvc_model_statistics(JointMvcModel& m)
{
    ComputeStatistics(m.samples, m.sample_count, m.feature_count, m.stats);
}

void compute_joint_mvc_model_threshold(JointMvcModel& m)
{
    // Without samples the quotient below would divide by zero.
    if (m.sample_count <= 0)
    {
        m.threshold = 0.0F;
        return;
    }
    int used = 0;
    // Counts the features that are masked in and vary: stats[j][1] is the deviation, so compute
    // the statistics first. With 4 such features, 100 samples and factor 1 the threshold is
    // sqrt(0.04) = 0.2.
    for (std::size_t j = 0;
         j < static_cast<std::size_t>(std::clamp(m.feature_count, 0, kJointMvcFeatureRoom)); ++j)
        used += m.mask[j] == 1 && m.stats[j][1] != 0 ? 1 : 0;
    m.threshold = static_cast<float>(static_cast<double>(m.threshold_factor) *
                                     std::sqrt(static_cast<double>(used) / m.sample_count));
}

int read_joint_mvc_file(const std::string& type, int index)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    if (!ValidModelIndex(s, index))
        return 0;
    const auto file = current_model_file(type);
    const auto lines = file ? read_joint_mvc_lines(*file) : std::nullopt;
    if (!lines)
        return 0;
    // Parsed into a separate record, so a file that fails halfway leaves the slot as it was. It is
    // on the heap because a record carries the full sample columns.
    auto parsed = std::make_unique<JointMvcModel>();
    if (!parse_joint_mvc_model(*lines, *parsed))
    {
        log_printf("joint MVC: model file %s holds no whole model (at most %d samples of %d "
                   "features): not used\n",
                   file->string().c_str(), MAX_NUMBER_OF_GOOD_DATA, kJointMvcFeatureRoom);
        return 0;
    }
    (*s.models)[static_cast<std::size_t>(index)] = std::move(*parsed);
    return 1;
}

int build_data_matrix(const std::string& type, int which)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    log_printf("joint MVC build_data_matrix %d %s\n", which, type.c_str());
    // Any which other than 0 means bad data here.
    return which == 0 ? BuildModel(type) : BuildBadData(type);
}

// Needs the population to be loaded already; with an empty one it does nothing.
void load_joint_mvc_models()
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    const auto types = joint_mvc_placement_types();
    if (!types || s.population_count == 0)
        return;
    for (const std::string& type : *types)
    {
        int good = 0;
        // The same limit as in BuildModel, which would pass over such a type anyway.
        if (get_population_data(type, &good, nullptr, nullptr) == 0 || good <= kJointMvcMinimumGood)
            continue;
        if (find_joint_mvc_model(type, 0, nullptr, nullptr) != 0)
            build_data_matrix(type, 0);
    }
}

int load_joint_mvc_bad_data(const std::string& type)
{
    // An unknown type and a known but unmarked one are treated alike.
    if (!joint_mvc_type_marked(type).value_or(false))
        return -1;
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    const int code = find_joint_mvc_model(type, 1, nullptr, nullptr);
    if (code == 4)
        build_data_matrix(type, 1);
    else if (code != 0)
        // The older operator text screen has no output here: the advice goes
        // to the log.
        log_printf("No good database for this component type. Go back to the start menu\n"
                   "and switch to the JOINT_MVC_AUTOTRAIN with the F12 key.\n");
    // This is the state found before any building, so 4 is returned even when the bad data has
    // just been built.
    return code;
}

void fill_joint_mvc_samples(std::span<const std::string> lines, JointMvcModel& model)
{
    model.feature_count = std::clamp(model.feature_count, 0, kJointMvcFeatureRoom);
    const auto used = static_cast<std::size_t>(model.feature_count);
    int k = 0;
    int shortLines = 0;
    for (const std::string& line : lines)
    {
        // The limit counts samples kept, not lines read.
        if (k >= kJointMvcBuildReadLimit)
            break;
        if (!line.empty() && line[0] == 'M')
        {
            // Values missing from a short mask line leave the rest of the mask unchanged.
            read_tagged_int_fields(line, std::span(model.mask).first(used));
            continue;
        }
        if (!line.empty() && (line[0] == 'W' || line[0] == 'f'))
            continue;
        std::array<int, kJointMvcFeatureRoom> row{};
        // Reading stops after F values, so a longer line still passes with its first F. The row is
        // copied into the model only once complete, so a short or broken line leaves no partial
        // sample.
        if (read_int_fields(line, std::span(row).first(used)) != model.feature_count)
        {
            ++shortLines;
            continue;
        }
        for (std::size_t j = 0; j < used; ++j)
            model.samples[j][static_cast<std::size_t>(k)] = row[j];
        ++k;
    }
    if (shortLines > 0)
        log_printf("joint MVC: %d sample lines of type %s without %d values skipped\n", shortLines,
                   model.name.c_str(), model.feature_count);
    log_printf("joint MVC building matrix joint_number = %d, type %s\n", k, model.name.c_str());
    // Columns beyond k may still hold values of an earlier, longer fill; sample_count keeps the
    // statistics from reading them.
    model.sample_count = k;
}
