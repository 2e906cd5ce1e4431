/*
 * Judges a chip's feature vector by its nearest stored samples and feeds the training collection
 * on the way. mvc_classify is the entry for live results: depending on the training mode it
 * records the vector, classifies it or does both, and falls back to the old result when there is
 * no verdict. mvc_nn_classify gathers the distances to the type's good and bad samples, sorts them
 * and lets up to five neighbours vote, unless the closest one is clear enough to decide alone. The
 * latest vector and verdict stay in one mutex-guarded state for later queries. That mutex is also
 * taken inside mvc_nn_classify, so callers must not hold it.
 */
#include "engine/components/classifier/MvcClassify.h"

#include "engine/components/classifier/ChipTraining.h"
#include "engine/components/classifier/MvcFalseFails.h"
#include "engine/components/classifier/MvcFiles.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace
{

// Indexed by the number of good votes among the neighbours: 0 or 5 is unanimous and gives 100, 1
// or 4 gives 60, an even split of 2 or 3 gives 20.
constexpr std::array<int, 6> kMvcConfidence{100, 60, 20, 20, 60, 100};
// Room for a full good list and a full bad list together, which is why CollectPairs needs no
// bounds check on pairs.
constexpr int kMvcMaxPairs = 2 * kMvcMaxListed;

// What the last calls left: kept for the box-result code and the false-fail
// handling.
struct LastMvcState
{
    std::mutex lock;
    std::array<int, kMvcVectorValues> vector{};
    std::string vectorComponent;
    std::string vectorType;
    int classifyResult = kMvcGood;
    std::string nnComponent;
    int nnResult = 0;
    int nnConfidence = 0;
};

LastMvcState& LastMvc()
{
    static LastMvcState state;
    return state;
}

// Above 0 family training is on; the bit of value 2 also turns on its log file. So 1 trains
// without that log and 3 trains with it.
std::atomic<int> mvcFamilyTraining{0};
std::atomic<int> mvcClassifierSetting{0};

struct MvcPair
{
    int distance = 0;
    int position = 0;
};

void AppendAutoTrain(const char* text)
{
    mvc_append_to_file(mvc_native("log/auto_train.txt"), text);
}

// Collects the (distance, position) pairs of one list; the number added.
int CollectPairs(const MvcDatabase& db, const std::vector<MvcSample>& samples,
                 const std::int32_t* indices, int count, const int* values, int typeIndex,
                 std::string_view type, std::string_view component, int verbosity, bool good,
                 MvcPair* pairs, int n)
{
    int added = 0;
    for (int i = 0; i < count; ++i)
    {
        const int index = indices[i];
        // An index outside the sample table is skipped, and so is an entry without a name or of
        // another type; the number added can thus be smaller than count.
        if (index < 0 || index >= kMvcMaxSamples)
            continue;
        const MvcSample& s = samples[static_cast<std::size_t>(index)];
        const std::string_view sampleType = mvc_field_text(s.type);
        if (sampleType != type || s.name[0] == '\0')
        {
            if (verbosity != 0)
                ConsolePrintf(good ? "Error: Found type %.*s looking for good %.*s\n"
                                   : "Error: Found type %.*s looking for  bad %.*s\n",
                              static_cast<int>(sampleType.size()), sampleType.data(),
                              static_cast<int>(type.size()), type.data());
            continue;
        }
        const double d = mvc_sample_distance(db, s, values, typeIndex, type);
        if (verbosity >= 2 && added < 2)
        {
            if (good)
                ConsolePrintf("%-12.*s %10.*s: tests %8.4f good\n", static_cast<int>(type.size()),
                              type.data(), static_cast<int>(component.size()), component.data(), d);
            else
                ConsolePrintf("%-12.*s %10.*s: tests %8.4f  bad, Type = %d\n",
                              static_cast<int>(type.size()), type.data(),
                              static_cast<int>(component.size()), component.data(), d, typeIndex);
        }
        // The distance is capped at the largest int, since converting a larger double is
        // undefined, and loses its fraction: 3.7 is stored as 3. The position survives the later
        // sort and tells good from bad.
        pairs[n + added] = {static_cast<int>(std::min(d, 2147483647.0)), n + added};
        ++added;
    }
    return added;
}

void ReportUnknownMvcType(std::string_view type, std::string_view component, int typeCount,
                          bool loading)
{
    const std::string typeText(type);
    log_printf("MVC_NN: Classifier error, type <%s> untrained in %d", typeText.c_str(), typeCount);
    // While the database is loading, the message goes to the log alone.
    if (!loading)
        ConsolePrintf("MVC Classifier Error: Type %s not trained for %s in %d\n", typeText.c_str(),
                      std::string(component).c_str(), typeCount);
}

} // namespace

double mvc_sample_distance(const MvcDatabase& db, const MvcSample& sample, const int* values,
                           int typeIndex, std::string_view type)
{
    const MvcTypeEntry& t = db.types[static_cast<std::size_t>(typeIndex)];
    const int mask = mvc_feature_mask();
    const int features = std::clamp(static_cast<int>(t.featureCount), 0, kMvcVectorValues);
    // Types starting with 'p' are scaled by half the good sigma plus the bad sigma, the others by
    // the good sigma.
    const bool pad = !type.empty() && type[0] == 'p';
    double sum = 0;
    for (int i = 0; i < features; ++i)
    {
        if ((mask & (1 << i)) == 0)
            continue;
        const auto f = static_cast<std::size_t>(i);
        double e = static_cast<double>(sample.values[f]) - static_cast<double>(values[i]);
        const double sigma = pad ? t.goodSigma[f] / 2 + t.badSigma[f] : t.goodSigma[f];
        // The floor of 1 keeps a zero sigma from dividing by zero and a tiny one from blowing up
        // the difference. A difference of 10 with sigma 5 becomes 2, and with weight 1 it adds 4
        // to the sum. No root is taken, so results are squared distances.
        e /= std::max(1.0, sigma);
        e *= t.weight[f];
        sum += e * e;
    }
    return sum;
}

int mvc_nn_classify(const MvcDatabase& db, const int* values, std::string_view type,
                    std::string_view component, int verbosity, int size, double* nearest,
                    double* second, int* same)
{
    const auto text = [](std::string_view s) { return std::string(s); };
    if (same != nullptr)
        *same = 0;
    const int typeIndex = chip_classifier_store().FindTypeCached(db, type);
    // On this way out nearest and second are not written, and the state keeps the previous
    // component's result.
    if (typeIndex < 0)
    {
        ReportUnknownMvcType(type, component, db.typeCount, db.loading);
        return kMvcUnknownType;
    }
    {
        LastMvcState& last = LastMvc();
        std::lock_guard hold(last.lock);
        last.nnComponent = component;
    }
    log_printf("MVC:  size = %d, max= %d", size, db.typeCount);
    log_printf("MVC data %8s %-12s %3d %3d %3d %3d %3d %3d %3d %3d %3d %3d %3d %3d",
               text(component).c_str(), text(type).c_str(), values[0], values[1], values[2],
               values[3], values[4], values[5], values[6], values[7], values[8], values[9],
               values[10], values[11]);

    const MvcTypeEntry& t = db.types[static_cast<std::size_t>(typeIndex)];
    std::array<MvcPair, kMvcMaxPairs> pairs;
    // The counts are held to the length of the index lists before they serve as loop limits.
    const int goodListed = std::clamp(static_cast<int>(t.goodCount), 0, kMvcMaxListed);
    const int badListed = std::clamp(static_cast<int>(t.badCount), 0, kMvcMaxListed);
    // Good samples go in first and get positions 0 to v - 1, the bad ones follow from v. Every
    // later test of position < v relies on this order.
    const int v = CollectPairs(db, db.good, t.goodIndices.data(), goodListed, values, typeIndex,
                               type, component, verbosity, true, pairs.data(), 0);
    log_printf("MVC NN end of good ones = %d Mask= %d Size= %d  mm=%d N= %d", v, mvc_feature_mask(),
               static_cast<int>(t.featureCount), 1, 3);
    const int n = v + CollectPairs(db, db.bad, t.badIndices.data(), badListed, values, typeIndex,
                                   type, component, verbosity, false, pairs.data(), v);
    log_printf("MVC End of bad+good ones= %d", n);

    // Just the n filled pairs are sorted; the unused ones hold distance 0 and would otherwise come
    // out as nearest.
    std::sort(pairs.begin(), pairs.begin() + n,
              [](const MvcPair& a, const MvcPair& b) { return a.distance < b.distance; });
    const double d0 = n > 0 ? pairs[0].distance : 0;
    // With one pair the second distance is the first: no clear single
    // neighbour can be told from one sample.
    const double d1 = n > 1 ? pairs[1].distance : d0;
    if (nearest != nullptr)
        *nearest = d0;
    if (second != nullptr)
        *second = d1;
    // The number of voters is limited by the good samples found, not by all pairs: with 2 good and
    // 30 bad ones, two neighbours vote.
    const int k = std::min(v, 5);
    int count = 0;
    for (int i = 0; i < k && i < n; ++i)
        count += pairs[static_cast<std::size_t>(i)].position < v ? 1 : 0;
    if (verbosity >= 2)
    {
        ConsolePrintf("Pivot at %d, check = %d, CheckGood= %d, Bad= %d\n", v, k, v, n - v);
        for (int i = 0; i < 5 && i < n; ++i)
            ConsolePrintf("%4d at %4d %s\n", pairs[static_cast<std::size_t>(i)].distance,
                          pairs[static_cast<std::size_t>(i)].position,
                          pairs[static_cast<std::size_t>(i)].position < v ? "Good" : "Bad");
    }
    // Good needs more than half, with k / 2 rounded down: 3 of 5 is good, while 1 of 2 is bad.
    // Without good samples k is 0 and the vote is bad.
    const int vote = count > k / 2 ? kMvcGood : kMvcBad;
    const bool nearestGood = n > 0 && pairs[0].position < v;
    int result = vote;
    int force = 0;
    // Outside loading, the nearest sample overrules the vote when it is closer than 3 or more than
    // three times closer than the second. Distances 10 and 40 let it decide, as 30 < 40; 10 and 25
    // leave it to the vote.
    if (!(db.loading || (d0 >= 3 && 3 * d0 >= d1)) && n > 0)
    {
        result = nearestGood ? kMvcGood : kMvcBad;
        force = 1;
    }
    // Length of the unbroken run, from the nearest on, that shares the nearest sample's class. The
    // order good, good, bad, good gives 2. It starts at 1 and is bounded by the number of good
    // samples.
    int sameCount = 1;
    while (sameCount < v && sameCount < n &&
           (pairs[static_cast<std::size_t>(sameCount)].position < v) == nearestGood)
        ++sameCount;
    // Confidence follows the vote count even when the nearest sample has decided the result.
    const int confidence = kMvcConfidence[static_cast<std::size_t>(std::clamp(count, 0, 5))];
    {
        LastMvcState& last = LastMvc();
        std::lock_guard hold(last.lock);
        last.nnResult = result;
        last.nnConfidence = confidence;
    }
    if (verbosity != 0)
        ConsolePrintf("%d Goods: %s at %d, force= %d, No. the Same = %3d, Conf= %3d\n", count,
                      nearestGood ? "Good" : "Bad ", static_cast<int>(d0), force, sameCount,
                      confidence);
    if (same != nullptr)
        *same = sameCount;
    return result;
}

int mvc_nn_classify(const int* values, std::string_view type, std::string_view component,
                    int verbosity, int size, double* nearest, double* second, int* same)
{
    return chip_classifier_store().Read(
        [&](const MvcDatabase* db)
        {
            // Passing the database selects the other overload, so this is no recursion.
            if (db != nullptr)
                return mvc_nn_classify(*db, values, type, component, verbosity, size, nearest,
                                       second, same);
            if (same != nullptr)
                *same = 0;
            ReportUnknownMvcType(type, component, 0, false);
            return kMvcUnknownType;
        });
}

int family_train_step(std::string_view type)
{
    const int setting = mvcFamilyTraining.load();
    return chip_classifier_store().Change(
        [&](MvcDatabase& db)
        {
            const int index = db.FindType(type);
            if (index < 0)
                return 0;
            MvcTypeEntry& t = db.types[static_cast<std::size_t>(index)];
            // As long as the type has no good samples, each call starts the countdown again, at
            // the number of bad samples or at 6. It can run down to 0 once good samples are
            // listed; from then on the function returns 0.
            if (t.goodCount == 0)
            {
                t.familyCountdown = t.badCount > 0 ? t.badCount : 6;
                if ((setting & 2) != 0)
                {
                    // snprintf cuts a long type name to the buffer instead of writing past it.
                    char line[160];
                    std::snprintf(line, sizeof line, "Family: Train %s (%d) for %d good %d bad\n",
                                  std::string(type).c_str(), index,
                                  static_cast<int>(t.familyCountdown),
                                  static_cast<int>(t.badCount));
                    AppendAutoTrain(line);
                }
            }
            if (t.familyCountdown == 0)
                return 0;
            if (--t.familyCountdown == 0)
                return 1;
            if ((setting & 2) != 0)
            {
                char line[120];
                std::snprintf(line, sizeof line, "Family: Train %s Done\n",
                              std::string(type).c_str());
                AppendAutoTrain(line);
            }
            return 1;
        });
}

int mvc_classify(const int* values, int size, std::string_view component, std::string_view type,
                 int oldResult)
{
    // The hold needs a name: an unnamed temporary would be destroyed at the end of this line
    // instead of at the function's return.
    const auto classifying = chip_classifier_store().HoldForClassification();
    // Read once, so that a mode switch in the middle cannot mix two modes within one call.
    const int mode = get_mvc_training_mode();
    if (mode == 0)
        return oldResult;
    // Training modes (1, 2) and family training collect the vector as a raw
    // training sample.
    int step = 1;
    if (mode == 1 || mode == 2)
        record_raw_chip_sample(values, component, type, oldResult, size);
    // The step stays 1 when family training is off, so mode 3 then goes straight on to
    // classification.
    if (mode == 3 && mvcFamilyTraining.load() > 0)
    {
        step = family_train_step(type);
        if (step == 1)
            record_raw_chip_sample(values, component, type, oldResult, size);
    }
    {
        // The block ends the lock before mvc_nn_classify takes it again. The copy reads
        // kMvcVectorValues values whatever size says, so the caller's array must be that long.
        LastMvcState& last = LastMvc();
        std::lock_guard hold(last.lock);
        std::copy_n(values, kMvcVectorValues, last.vector.begin());
        last.vectorComponent = component;
        last.vectorType = type;
    }
    const std::string typeText(type);
    const std::string componentText(component);
    log_printf("MVC: TM= %d, MVCN= %d %s %s %d", mode, mvcClassifierSetting.load(),
               typeText.c_str(), componentText.c_str(), size);
    // Only mode 3 goes on to a verdict, and with family training on only after a step of 1. Modes
    // 1 and 2 have done their recording and leave the result as it was.
    if (mode != 3 || step == 0)
        return oldResult;
    const int res = mvc_nn_classify(values, type, component, 0, size);
    log_printf("MVC: Classify %-12s: TM= %d, res= %3d, old_rex =%3d", typeText.c_str(), 3, res,
               oldResult);
    // A bad verdict (0-19) is a failed sample: kept for a later repair.
    if (res >= 0 && res < 20)
        record_failed_classification(values, component, type, oldResult);
    LastMvcState& last = LastMvc();
    std::lock_guard hold(last.lock);
    // The raw verdict is kept, so last_mvc_classify_result can report an unknown type although the
    // caller got the old result.
    last.classifyResult = res;
    return res == kMvcUnknownType ? oldResult : res;
}

MvcLastVector last_mvc_vector()
{
    LastMvcState& last = LastMvc();
    std::lock_guard hold(last.lock);
    // Copied under one lock, so vector, component and type belong to the same call.
    return {last.vector, last.vectorComponent, last.vectorType};
}

void get_last_mvc_result(int* results, std::string_view component)
{
    LastMvcState& last = LastMvc();
    std::lock_guard hold(last.lock);
    // The stored verdict is given out just for the component it was made for; another name gets
    // zeros with 100 in the third place. The caller provides room for four ints.
    if (!last.nnComponent.empty() && last.nnComponent == component)
    {
        results[0] = last.nnResult;
        results[1] = last.nnConfidence;
        results[2] = 100;
        results[3] = last.nnResult > 99 ? 1 : 0;
        return;
    }
    results[0] = 0;
    results[1] = 0;
    results[2] = 100;
    results[3] = 0;
}

int last_mvc_classify_result()
{
    LastMvcState& last = LastMvc();
    std::lock_guard hold(last.lock);
    return last.classifyResult;
}

void set_mvc_family_training(int setting)
{
    mvcFamilyTraining = setting;
}

int mvc_family_training()
{
    return mvcFamilyTraining.load();
}

void set_mvc_classifier_setting(int setting)
{
    mvcClassifierSetting = setting;
}

// Clears what the last calls left; the family training and classifier settings keep their values.
void reset_mvc_classification_state()
{
    LastMvcState& last = LastMvc();
    std::lock_guard hold(last.lock);
    last.vector = {};
    last.vectorComponent.clear();
    last.vectorType.clear();
    last.classifyResult = kMvcGood;
    last.nnComponent.clear();
    last.nnResult = 0;
    last.nnConfidence = 0;
}
