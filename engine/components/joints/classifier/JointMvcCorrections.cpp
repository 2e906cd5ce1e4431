/*
 * Corrects a type's classifier model by exchanging one of its samples after a joint was wrongly
 * failed or wrongly accepted. Each correction holds the store's lock throughout: StartCorrection
 * gathers the inputs and a working copy, a sample is chosen and overwritten in that copy, and
 * RewriteModel replaces the model file before the held model. The record line is appended last.
 * The two corrections are linked through the good-sample file, since the samples displaced by
 * false fails are the first source of replacements for a false accept.
 */
#include "engine/components/joints/classifier/JointMvcCorrections.h"

#include "engine/components/classifier/MvcFiles.h"
#include "engine/components/joints/classifier/JointMvcClassify.h"
#include "engine/components/joints/classifier/JointMvcData.h"
#include "engine/components/joints/classifier/JointMvcFiles.h"
#include "engine/components/joints/classifier/JointMvcLines.h"
#include "engine/components/joints/classifier/JointMvcModels.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/results/legacy/endofboard/BoardCounters.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace
{

// The joint number a correction applies to; 0 lets every joint through, and the starting -1
// matches no joint numbered from 0 up.
std::atomic<int> theSelectedJoint{-1};

// The false fail looks for the most redundant sample among the first 1200
// and counts every fifth model sample as its neighbour.
constexpr int kRedundantCandidates = 1200;
constexpr int kRedundantStride = 5;
// A replacement this close to a model sample (share of the threshold)
// would only duplicate it.
constexpr float kDuplicateShare = 0.05F;
constexpr int kFalseFailTool = 3;
constexpr int kFalseAcceptTool = 4;

using Values = std::array<int, kJointMvcFeatureRoom>;
using Normalised = std::array<float, kJointMvcFeatureRoom>;

// Brings raw measures to the scale of the model's normalised matrix, so that the two can be
// subtracted. A scale of 0 gives 0, as in the classifier's own search.
Normalised Normalise(const JointMvcModel& m, const Values& x)
{
    Normalised out{};
    for (std::size_t j = 0; j < kJointMvcFeatureRoom; ++j)
        out[j] = m.scale[j] != 0.0F ? static_cast<float>(x[j]) / m.scale[j] : 0.0F;
    return out;
}

// Squared distance of x to model sample i over the used features (masked)
// or over all of them.
float SquaredDistance(const JointMvcModel& m, const Normalised& x, int i, bool masked)
{
    float sum = 0.0F;
    for (std::size_t j = 0; j < static_cast<std::size_t>(m.feature_count); ++j)
        if (!masked || m.mask[j] == 1)
        {
            const float d = x[j] - m.normalised[j][static_cast<std::size_t>(i)];
            sum += d * d;
        }
    return sum;
}

Normalised NormalisedSample(const JointMvcModel& m, int i)
{
    Normalised out{};
    for (std::size_t j = 0; j < kJointMvcFeatureRoom; ++j)
        out[j] = m.normalised[j][static_cast<std::size_t>(i)];
    return out;
}

Values RawSample(const JointMvcModel& m, int i)
{
    Values out{};
    for (std::size_t j = 0; j < kJointMvcFeatureRoom; ++j)
        out[j] = m.samples[j][static_cast<std::size_t>(i)];
    return out;
}

// Changes the raw samples only; the statistics and the normalised matrix stay as they were until
// RewriteModel renews them.
void PutSample(JointMvcModel& m, int i, const Values& x)
{
    for (std::size_t j = 0; j < kJointMvcFeatureRoom; ++j)
        m.samples[j][static_cast<std::size_t>(i)] = x[j];
}

std::string JointImageLabel(const std::string& type, const std::string& component)
{
    char label[256];
    // A label longer than 255 characters is cut.
    std::snprintf(label, sizeof label, "J_%s_%s_%d_%s.ppm", type.c_str(), component.c_str(),
                  get_board_count(), file_date_stamp());
    return label;
}

// What a correction reads before it changes anything. The model is changed
// in a copy that replaces the held one only once its file is in place.
struct Correction
{
    std::vector<std::string> modelLines;
    std::string label;
    // Points into the store, so it may be used only while the caller holds the store's lock.
    JointMvcModel* held = nullptr;
    std::unique_ptr<JointMvcModel> work;
    // The joint's measures as given; xn holds them on the model's scale.
    Values x{};
    Normalised xn{};
    int n = 0;
    int features = 0;
    float threshold = 0.0F;
};

// Must be called with the store's lock held, because the result keeps a pointer to the held model.
// Nothing comes back when the joint is not the selected one, the model file cannot be read, no
// model with samples is held, or the joint has too few measures.
std::optional<Correction> StartCorrection(const std::string& type, std::span<const int> features,
                                          int jointNumber, const std::string& component,
                                          const char* what)
{
    const int selected = theSelectedJoint.load();
    if (jointNumber != selected && selected != 0)
        return std::nullopt;
    const auto file = current_model_file(type);
    auto lines = file ? read_joint_mvc_lines(*file) : std::nullopt;
    if (!lines)
        return std::nullopt;
    Correction c;
    c.modelLines = std::move(*lines);
    c.label = JointImageLabel(type, component);
    JointMvcStore& s = joint_mvc_store();
    c.held = held_joint_mvc_model(s, type);
    if (c.held == nullptr || c.held->sample_count <= 0)
        return std::nullopt;
    log_printf("%s %s\n", what, type.c_str());
    // All changes go to this copy, so a correction that stops halfway leaves the held model as it
    // was.
    c.work = std::make_unique<JointMvcModel>(*c.held);
    c.n = std::min(c.work->sample_count, MAX_NUMBER_OF_GOOD_DATA);
    c.features = std::clamp(c.work->feature_count, 0, kJointMvcFeatureRoom);
    // Checked before the copy below, which reads that many values from the span.
    if (static_cast<int>(features.size()) < c.features)
    {
        log_printf("joint MVC: %s %s: the joint has %zu of %d measures\n", what, type.c_str(),
                   features.size(), c.features);
        return std::nullopt;
    }
    // Must come before xn is computed, since Normalise divides by the model's scales.
    if (c.work->from_file != 1)
        normalise_joint_mvc_model(*c.work);
    c.threshold = c.work->threshold;
    std::copy_n(features.begin(), c.features, c.x.begin());
    c.xn = Normalise(*c.work, c.x);
    return c;
}

// The model file's first four lines as they were, the rest from the changed
// model; then the changed model becomes the held one (the threshold stays).
bool RewriteModel(Correction& c, const std::string& type)
{
    constexpr std::size_t kModelHeaderLines = 11;
    constexpr std::size_t kKeptLines = 4;
    // A file with fewer than 11 lines is refused before anything is computed or written.
    if (c.modelLines.size() < kModelHeaderLines)
        return false;
    // The exchanged sample alters the statistics, so they are renewed before the model is
    // formatted.
    compute_joint_mvc_model_statistics(*c.work);
    std::string text;
    for (std::size_t k = 0; k < kKeptLines; ++k)
        text += c.modelLines[k] + "\n";
    const std::string formatted = format_joint_mvc_model(*c.work);
    std::size_t at = 0;
    // Steps over the first four lines of the new text, whose place the kept lines take.
    for (std::size_t k = 0; k < kKeptLines && at != std::string::npos; ++k)
        at = formatted.find('\n', at) + 1;
    text += formatted.substr(at);
    const auto temporary = joint_mvc_shared_file("mmvc_", type, "_t.txt");
    const auto target = current_model_file(type);
    // The file goes first: if it cannot be replaced, the held model still agrees with the old one.
    if (!temporary || !target || !replace_joint_mvc_file(*temporary, *target, text))
        return false;
    // The matrix still describes the old samples and has to be rebuilt before the copy becomes the
    // held model.
    normalise_joint_mvc_model(*c.work);
    *c.held = *c.work;
    return true;
}

// A failed append is only logged, because by then the model and its file have already changed. The
// line brings its own line end.
void AppendRecord(const std::optional<std::filesystem::path>& file, const std::string& line)
{
    if (!file || !mvc_append_to_file(*file, line))
        log_printf("joint MVC: the correction's record line could not be appended: %s",
                   line.c_str());
}

// Picks the sample with the most neighbours within the threshold, the one whose loss leaves the
// smallest gap. With 2500 samples each candidate is compared with at most 500, so 1200 candidates
// cost up to 600,000 distances. Starting from -1 makes sample 0 the choice when none has a
// neighbour, and a tie keeps the earlier sample.
int MostRedundantSample(const Correction& c)
{
    const JointMvcModel& m = *c.work;
    const float t2 = c.threshold * c.threshold;
    int best = 0;
    int bestCount = -1;
    for (int i = 0; i < std::min(c.n, kRedundantCandidates); ++i)
    {
        const Normalised sample = NormalisedSample(m, i);
        int count = 0;
        for (int p = 0; p < c.n; p += kRedundantStride)
            if (p != i && SquaredDistance(m, sample, p, true) < t2)
                ++count;
        if (count > bestCount)
        {
            bestCount = count;
            best = i;
        }
    }
    return best;
}

std::string FieldsOf(const Values& v, int features)
{
    return joint_mvc_int_fields(std::span(v).first(static_cast<std::size_t>(features)));
}

// Both sides are squared, and a sample exactly at the limit counts as near.
bool NearSomeModelSample(const JointMvcModel& m, int n, const Normalised& x, float limit2)
{
    for (int i = 0; i < n; ++i)
        if (SquaredDistance(m, x, i, true) <= limit2)
            return true;
    return false;
}

// The latest sample a false fail displaced that the model no longer holds.
std::optional<Values> FromFalseFailHistory(const Correction& c,
                                           const std::vector<std::string>& history)
{
    // With threshold 0.4 this is 0.02, compared as 0.0004 against squared distances.
    const float duplicate = kDuplicateShare * c.threshold;
    // Records are appended, so reading from the end finds the newest first.
    for (auto line = history.rbegin(); line != history.rend(); ++line)
    {
        std::array<int, 2 * kJointMvcFeatureRoom> pair{};
        // A record holds the joint's measures followed by those of the sample it displaced, and
        // the second group is wanted: with 3 features, the values 1 2 3 4 5 6 give 4 5 6. Lines
        // with fewer values are skipped.
        if (read_tagged_pair_fields(*line, pair, c.features) < 2 * c.features)
            continue;
        Values r{};
        std::copy_n(pair.begin() + c.features, c.features, r.begin());
        if (!NearSomeModelSample(*c.work, c.n, Normalise(*c.work, r), duplicate * duplicate))
            return r;
    }
    return std::nullopt;
}

// The stored good sample outside the model (rows n to 2499) in the least
// crowded region that does not duplicate a model sample.
std::optional<Values> FromStoredSamples(const Correction& c, const std::vector<std::string>& lines)
{
    // Pointers into lines, which must stay unchanged while they are used.
    std::vector<const std::string*> rows;
    for (const std::string& line : lines)
        if (joint_mvc_sample_line(line))
            rows.push_back(&line);
    // The loops below index rows up to 2499, so fewer sample lines end the search here.
    if (rows.size() < static_cast<std::size_t>(MAX_NUMBER_OF_GOOD_DATA))
        return std::nullopt;
    const JointMvcModel& m = *c.work;
    const float t2 = c.threshold * c.threshold;
    // A row that cannot be read in full keeps -1 and is never chosen, since the bound starts at 0.
    std::vector<int> counts(MAX_NUMBER_OF_GOOD_DATA, -1);
    std::vector<float> nearest(MAX_NUMBER_OF_GOOD_DATA, 0.0F);
    std::vector<Values> values(MAX_NUMBER_OF_GOOD_DATA);
    for (int e = c.n; e < MAX_NUMBER_OF_GOOD_DATA; ++e)
    {
        Values& v = values[static_cast<std::size_t>(e)];
        if (read_int_fields(*rows[static_cast<std::size_t>(e)],
                            std::span(v).first(static_cast<std::size_t>(c.features))) != c.features)
            continue;
        const Normalised vn = Normalise(m, v);
        int count = 0;
        // Negative means that no distance has been taken yet.
        float least = -1.0F;
        for (int i = 0; i < c.n; ++i)
        {
            // Unmasked: features the classifier leaves out count here too, unlike in the history
            // search.
            const float d = SquaredDistance(m, vn, i, false);
            count += d < t2 ? 1 : 0;
            least = least < 0.0F ? d : std::min(least, d);
        }
        counts[static_cast<std::size_t>(e)] = count;
        nearest[static_cast<std::size_t>(e)] = least;
    }
    const float duplicate = kDuplicateShare * c.threshold;
    // Each round takes the lowest count above the bound, the first row on a tie. If that row lies
    // too close to a model sample, the bound rises to its count, which also passes over other rows
    // with the same count. Counts 0, 3, 3, 7 try the first 3 and then the 7; a row without any
    // neighbour is not considered. The bound grows every round, so the loop ends.
    int bound = 0;
    for (;;)
    {
        int chosen = -1;
        for (int e = c.n; e < MAX_NUMBER_OF_GOOD_DATA; ++e)
        {
            const int count = counts[static_cast<std::size_t>(e)];
            if (count > bound && (chosen < 0 || count < counts[static_cast<std::size_t>(chosen)]))
                chosen = e;
        }
        if (chosen < 0)
            return std::nullopt;
        if (nearest[static_cast<std::size_t>(chosen)] > duplicate * duplicate)
            return values[static_cast<std::size_t>(chosen)];
        bound = counts[static_cast<std::size_t>(chosen)];
    }
}

} // namespace

int joint_mvc_selected_joint()
{
    return theSelectedJoint.load();
}

void set_joint_mvc_selected_joint(int joint)
{
    theSelectedJoint = joint;
}

// Puts the wrongly failed joint into the model in place of its most redundant sample, so the
// sample count stays the same. Returns 1 when the model was changed, else -1.
int correct_false_fail(const std::string& type, std::span<const int> features, int joint_number,
                       const std::string& component_label)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    auto c = StartCorrection(type, features, joint_number, component_label, "false fail");
    if (!c)
        return -1;
    const int chosen = MostRedundantSample(*c);
    // Built before PutSample, which overwrites the displaced sample that the record has to keep.
    const std::string record = "f " + FieldsOf(c->x, c->features) +
                               FieldsOf(RawSample(*c->work, chosen), c->features) + c->label + "\n";
    PutSample(*c->work, chosen, c->x);
    if (!RewriteModel(*c, type))
        return -1;
    // Goes to the good-sample file, where a later false accept finds it by its f tag.
    AppendRecord(current_good_file(type), record);
    return 1;
}

// Removes the one sample that let a bad joint pass and puts a known good one in its place. Returns
// 1 when the model was changed, else -1.
int correct_false_accept(const std::string& type, std::span<const int> features, int joint_number,
                         const std::string& component_label)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    auto c = StartCorrection(type, features, joint_number, component_label, "false accept");
    if (!c)
        return -1;
    // Only samples within half the threshold are held responsible: with threshold 0.5, a squared
    // distance below 0.0625.
    const float half = c->threshold * 0.5F;
    int accepted = -1;
    int matches = 0;
    for (int i = 0; i < c->n; ++i)
        if (SquaredDistance(*c->work, c->xn, i, true) < half * half)
        {
            ++matches;
            accepted = i;
        }
    // With several close samples, exchanging one would leave the joint accepted by another; with
    // none, there is no sample to exchange.
    if (matches != 1)
        return -1;
    const auto goodFile = current_good_file(type);
    const auto listFile = joint_mvc_shared_file("mvc_false_fail_", type, ".txt");
    const auto goodLines = goodFile ? read_joint_mvc_lines(*goodFile) : std::nullopt;
    if (!goodLines || !listFile)
        return -1;
    // The list file is written anew from the f lines of the good-sample file, and a failure there
    // ends the correction before the model is touched.
    std::vector<std::string> history;
    std::string list;
    for (const std::string& line : *goodLines)
        if (joint_mvc_line_tagged(line, 'f'))
        {
            history.push_back(line);
            list += line + "\n";
        }
    if (!mvc_rewrite_file(*listFile, list))
        return -1;
    // Samples displaced by earlier false fails come first; the stored samples are searched only
    // when none of those fits.
    std::optional<Values> replacement = FromFalseFailHistory(*c, history);
    if (!replacement)
        replacement = FromStoredSamples(*c, *goodLines);
    if (!replacement)
    {
        log_printf("joint MVC: false accept %s: no stored sample can replace the accepting one; "
                   "model unchanged\n",
                   type.c_str());
        return -1;
    }
    // Holds three groups, the joint, the removed sample and its replacement, and is built while
    // the removed sample is still in the model.
    const std::string record = "a " + FieldsOf(c->x, c->features) +
                               FieldsOf(RawSample(*c->work, accepted), c->features) +
                               FieldsOf(*replacement, c->features) + c->label + "\n";
    PutSample(*c->work, accepted, *replacement);
    if (!RewriteModel(*c, type))
        return -1;
    AppendRecord(current_bad_file(type), record);
    return 1;
}

// Returns 0 when the tool state asks for no correction, else the correction's own 1 or -1.
int correct_joint_by_tool_state(const std::string& type, std::span<const int> features,
                                int joint_number, const std::string& component_label)
{
    switch (get_joint_mvc_tool_state())
    {
    case kFalseFailTool:
        return correct_false_fail(type, features, joint_number, component_label);
    case kFalseAcceptTool:
        return correct_false_accept(type, features, joint_number, component_label);
    default:
        return 0;
    }
}
