/*
 * Spreads a joint model's samples more evenly by swapping its most crowded rows for stored samples
 * from sparse regions, then writes the result as the type's model file. prune_joint_mvc_dataset
 * takes the store's lock, claims the view buffer for plots and runs one JointMvcPruning. That
 * object works on a copy of the held model: samples are read and scaled, neighbours within the
 * threshold are counted, and candidate rows are tried in turn, with a recount after a swap. The
 * held model is replaced once the file is written, so a failure before that leaves it as it was.
 */
#include "engine/components/joints/classifier/JointMvcPruning.h"

#include "engine/components/classifier/MvcFiles.h"
#include "engine/components/joints/classifier/JointMvcFiles.h"
#include "engine/components/joints/classifier/JointMvcLines.h"
#include "engine/components/joints/classifier/JointMvcModels.h"
#include "engine/components/joints/classifier/JointMvcView.h"
#include "engine/components/joints/classifier/JointPopulation.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace
{

constexpr int kFirstCandidate = 1200;
constexpr int kPartialLimit = 1200;
constexpr int kModelStride = 7;
constexpr int kFirstFullPassMark = 10;
constexpr int kFullPassEvery = 10;
constexpr double kStopShare = 0.9;
constexpr int kAdmitDivisor = 6;
constexpr int kAdmitOffset = 4;
constexpr long long kCandidateWaitMicroseconds = 1000;
constexpr std::size_t kRoom = kJointMvcFeatureRoom;

using Row = std::array<int, kJointMvcFeatureRoom>;

// The view buffer a pruning took for its plots, given back when it ends.
class PlotBuffer
{
public:
    explicit PlotBuffer(JointMvcView& view) : view_(view)
    {
        try
        {
            // A buffer in view_.a also marks the view as in use, which prune_joint_mvc_dataset
            // tests. If the allocation throws, owned_ stays false and the pruning runs without
            // plots.
            view_.a = std::make_unique<JointViewPoints>();
            owned_ = true;
        }
        catch (const std::bad_alloc&)
        {
        }
    }
    ~PlotBuffer()
    {
        if (owned_)
            view_.a.reset();
    }
    PlotBuffer(const PlotBuffer&) = delete;
    PlotBuffer& operator=(const PlotBuffer&) = delete;
    bool Owned() const { return owned_; }

private:
    JointMvcView& view_;
    bool owned_ = false;
};

// The samples removed (colour 1) and added (colour 2) so far on features 0,
// 1 and 2, mapped with the model's extremes.
class SwapPlot
{
public:
    void Add(const JointMvcModel& m, const Row& removed, const Row& added)
    {
        Put(m, removed, 1);
        Put(m, added, 2);
        plot_joint_mvc_points(columns_[0].data(), columns_[1].data(), columns_[2].data(),
                              colours_.data(), static_cast<int>(colours_.size()), 20, 0, 20);
    }

private:
    void Put(const JointMvcModel& m, const Row& r, int colour)
    {
        // Points beyond the buffer's room are dropped while the swaps go on. The three columns and
        // the colours grow together, so one size test covers them.
        if (colours_.size() >= static_cast<std::size_t>(kJointViewPoints))
            return;
        for (std::size_t k = 0; k < 3; ++k)
        {
            const long long lo = m.stats[k][3];
            // At least 1, so that equal extremes do not divide by zero. With extremes 100 and 300,
            // a value of 150 lands at a quarter of kJointViewSpan.
            const long long span = std::max<long long>(m.stats[k][2] - lo, 1);
            columns_[k].push_back(static_cast<int>((r[k] - lo) * kJointViewSpan / span));
        }
        colours_.push_back(colour);
    }

    std::array<std::vector<int>, 3> columns_;
    std::vector<int> colours_;
};

float SquaredDistance(const JointPruneRows& rows, int a, int b, float limit)
{
    const float* x = rows.values.data() + static_cast<std::size_t>(a) * kRoom;
    const float* y = rows.values.data() + static_cast<std::size_t>(b) * kRoom;
    float sum = 0.0F;
    for (const int f : rows.active)
    {
        const float d = x[f] - y[f];
        sum += d * d;
        // The sum cannot shrink, so past the limit the pair is no neighbour. The value returned is
        // then a partial sum, fit for comparing with the limit but not for use as a distance.
        if (sum > limit)
            break;
    }
    return sum;
}

} // namespace

int count_joint_neighbours(const JointPruneRows& rows, int limit, int stop, std::span<int> counts,
                           bool* ran_to_zero)
{
    const int available = static_cast<int>(rows.values.size() / kRoom);
    limit = std::min({limit, available, static_cast<int>(counts.size())});
    int largest = 0;
    *ran_to_zero = true;
    for (int q = limit - 1; q >= 0; --q)
    {
        int count = 0;
        // Looking at one model row in seven shortens the pass: with n = 1200 it visits 1199, 1192
        // and so on down to 2, 172 rows. The counts compare with one another but are not full
        // neighbour totals.
        for (int p = rows.n - 1; p >= 0; p -= kModelStride)
            if (p != q && SquaredDistance(rows, q, p, rows.threshold2) < rows.threshold2)
                ++count;
        counts[static_cast<std::size_t>(q)] = count;
        if (q < rows.n)
            largest = std::max(largest, count);
        // Rows with a lower index than q keep the counts they had before the pass, which is why
        // TryCandidate clears the model's counts after use.
        if (stop >= 0 && count > stop)
        {
            *ran_to_zero = q == 0;
            break;
        }
    }
    return largest;
}

namespace
{

// The working state of one pruning of a type's good samples: candidates
// from kFirstCandidate on replace the model's samples in the crowdest places
// when their own neighbourhood is sparse, one step per method, in the order
// they run. Lives for one pruning, under the store's lock.
class JointMvcPruning
{
public:
    JointMvcPruning(const std::string& type, JointMvcStore& store, bool plots)
        : type_(type), store_(store), plots_(plots)
    {
    }

    // Every step in order; the samples swapped, 0 when the model file is
    // there already, -1 when the type cannot be pruned or its model not
    // written.
    int Run();

private:
    // The held model and its file; a value when the pruning ends here.
    std::optional<int> FindModel();
    // False when the good-sample file holds too few samples.
    bool ReadGoodSamples();
    void NormaliseRows();
    void NormaliseRow(int at);
    void CountNeighbours();
    void TryCandidate(int c);
    int WriteModel();

    const std::string& type_;
    JointMvcStore& store_;
    const bool plots_;

    JointMvcModel* held_ = nullptr;
    std::optional<std::filesystem::path> modelFile_;
    int n_ = 0;
    std::unique_ptr<JointMvcModel> work_;
    // The unscaled samples in file order. A swap has to change this, rows_.values and
    // work_->samples together, or the counts would describe other samples than the model holds.
    std::vector<Row> raw_;
    JointPruneRows rows_;
    // Indexed by row. Rows from kPartialLimit on are refreshed by full passes alone, so between
    // those a candidate is judged by its last full count.
    std::vector<int> counts_ = std::vector<int>(MAX_NUMBER_OF_GOOD_DATA, 0);
    bool recompute_ = true;
    int limit_ = MAX_NUMBER_OF_GOOD_DATA;
    int passes_ = 0;
    int fullPassMark_ = kFirstFullPassMark;
    int admit_ = 0;
    int stop_ = -1;
    int swaps_ = 0;
    SwapPlot plot_;
};

int JointMvcPruning::Run()
{
    if (const std::optional<int> ended = FindModel())
        return *ended;
    log_printf("joint MVC pruning %s\n", type_.c_str());
    n_ = std::clamp(held_->sample_count, 0, MAX_NUMBER_OF_GOOD_DATA);
    if (n_ == 0)
        return -1;
    // A copy, so held_ keeps its own samples and extremes until WriteModel has succeeded; the
    // plots are mapped with those unchanged extremes.
    work_ = std::make_unique<JointMvcModel>(*held_);
    normalise_joint_mvc_model(*work_);
    if (!ReadGoodSamples())
        return -1;
    NormaliseRows();
    for (int c = kFirstCandidate; c < MAX_NUMBER_OF_GOOD_DATA; ++c)
    {
        CountNeighbours();
        TryCandidate(c);
        // One wait per candidate, 1300 in all and about 1.3 s on the engine clock, spent while the
        // store's lock is held.
        sleep_microseconds(kCandidateWaitMicroseconds);
    }
    return WriteModel();
}

std::optional<int> JointMvcPruning::FindModel()
{
    int good = 0;
    get_population_data(type_, &good, nullptr, nullptr);
    if (good < MAX_NUMBER_OF_GOOD_DATA)
        return -1;
    held_ = held_joint_mvc_model(store_, type_);
    modelFile_ = current_model_file(type_);
    if (held_ == nullptr || !modelFile_)
        return -1;
    std::error_code error;
    // An existing file ends the pruning, so a type is pruned once for as long as that file stays.
    // The overload with an error code gives false when the file cannot be examined, and the
    // pruning then goes on.
    if (std::filesystem::exists(*modelFile_, error))
        return 0;
    return std::nullopt;
}

bool JointMvcPruning::ReadGoodSamples()
{
    const auto goodFile = current_good_file(type_);
    const auto lines = goodFile ? read_joint_mvc_lines(*goodFile) : std::nullopt;
    if (lines)
        for (const std::string& line : *lines)
            if (raw_.size() < static_cast<std::size_t>(MAX_NUMBER_OF_GOOD_DATA) &&
                joint_mvc_sample_line(line))
            {
                Row r{};
                read_int_fields(line,
                                std::span(r).first(static_cast<std::size_t>(work_->feature_count)));
                raw_.push_back(r);
            }
    // Reading stops adding at the maximum, so true means exactly that many rows, which
    // NormaliseRows and the candidate loop index without further checks.
    if (raw_.size() >= static_cast<std::size_t>(MAX_NUMBER_OF_GOOD_DATA))
        return true;
    log_printf("joint MVC pruning %s: the good-sample file holds %zu of %d samples\n",
               type_.c_str(), raw_.size(), MAX_NUMBER_OF_GOOD_DATA);
    return false;
}

void JointMvcPruning::NormaliseRow(int at)
{
    // A scale of 0 would divide by zero; giving 0 to the feature in each row makes it add nothing
    // to a distance.
    for (std::size_t j = 0; j < kRoom; ++j)
        rows_.values[static_cast<std::size_t>(at) * kRoom + j] =
            work_->scale[j] != 0.0F
                ? static_cast<float>(raw_[static_cast<std::size_t>(at)][j]) / work_->scale[j]
                : 0.0F;
}

void JointMvcPruning::NormaliseRows()
{
    rows_.n = n_;
    rows_.threshold2 = work_->threshold * work_->threshold;
    rows_.values.assign(raw_.size() * kRoom, 0.0F);
    for (int q = 0; q < MAX_NUMBER_OF_GOOD_DATA; ++q)
        NormaliseRow(q);
    // Features whose mask is not 1 are still scaled but take no part in the distances.
    for (int j = 0; j < std::clamp(work_->feature_count, 0, kJointMvcFeatureRoom); ++j)
        if (work_->mask[static_cast<std::size_t>(j)] == 1)
            rows_.active.push_back(j);
}

// After a swap the neighbours are counted again: every tenth pass over all
// samples (the stop count from it), the others over the first
// kPartialLimit only.
void JointMvcPruning::CountNeighbours()
{
    if (!recompute_)
        return;
    const bool full = limit_ == MAX_NUMBER_OF_GOOD_DATA;
    bool ranToZero = false;
    const int largest =
        count_joint_neighbours(rows_, limit_, full ? -1 : stop_, counts_, &ranToZero);
    // With a largest count of 55 the stop count is 49, so a partial pass ends at the first row
    // that has 50 or more neighbours: a row that crowded will do for the next swap.
    if (full && ranToZero)
        stop_ = static_cast<int>(kStopShare * largest);
    // The mark is compared before passes_ is raised, so pass 10 is itself partial and makes the
    // next one full. Counted from 0, the full passes are 0, 11, 21 and so on.
    if (passes_ == fullPassMark_)
    {
        fullPassMark_ += kFullPassEvery;
        limit_ = MAX_NUMBER_OF_GOOD_DATA;
    }
    else
        limit_ = kPartialLimit;
    ++passes_;
    // A largest count of 55 gives 55 / 6 + 4 = 13, so candidates with 12 neighbours or fewer are
    // tried.
    admit_ = largest / kAdmitDivisor + kAdmitOffset;
}

void JointMvcPruning::TryCandidate(int c)
{
    recompute_ = false;
    const int own = counts_[static_cast<std::size_t>(c)];
    // Returning here leaves the counts uncleared, so the next candidate can use them without a new
    // pass.
    if (own >= admit_)
        return;
    int best = -1;
    for (int i = 0; i < n_; ++i)
    {
        const int u = counts_[static_cast<std::size_t>(i)];
        // The crowdest model row wins, the lowest index on a tie, and it must be more crowded than
        // the candidate, or the swap would gain nothing.
        if (u > own && (best < 0 || u > counts_[static_cast<std::size_t>(best)]))
            best = i;
    }
    if (best >= 0)
    {
        const Row removed = raw_[static_cast<std::size_t>(best)];
        // The candidate's own row stays in place as well; rows from n_ on are not counted as model
        // samples.
        raw_[static_cast<std::size_t>(best)] = raw_[static_cast<std::size_t>(c)];
        NormaliseRow(best);
        for (std::size_t j = 0; j < kRoom; ++j)
            work_->samples[j][static_cast<std::size_t>(best)] =
                raw_[static_cast<std::size_t>(c)][j];
        counts_[static_cast<std::size_t>(best)] = own;
        ++swaps_;
        recompute_ = true;
        if (plots_)
            plot_.Add(*held_, removed, raw_[static_cast<std::size_t>(c)]);
    }
    // Clearing keeps a pass that stops early from leaving old counts to choose from. A candidate
    // that got this far without a swap clears them too and asks for no recount, so later
    // candidates find no partner.
    std::fill_n(counts_.begin(), n_, 0);
}

int JointMvcPruning::WriteModel()
{
    compute_joint_mvc_model_statistics(*work_);
    // The statistics must be computed first, since the text written is formed from work_. The file
    // is written even when no sample was swapped, so a result of 0 can also follow a new file.
    if (!mvc_rewrite_file(*modelFile_, format_joint_mvc_model(*work_)))
    {
        log_printf("joint MVC pruning %s: the model file %s cannot be written; the model stays "
                   "as it was\n",
                   type_.c_str(), modelFile_->c_str());
        return -1;
    }
    normalise_joint_mvc_model(*work_);
    *held_ = *work_;
    timestamp_event("Joint MVC End of the pruning %d", n_);
    return swaps_;
}

} // namespace

int prune_joint_mvc_dataset(const std::string& type)
{
    timestamp_event("Joint MVC beginning of the pruning. ", 0);
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    JointMvcView& view = joint_mvc_view();
    if (view.a)
        return 0;
    // Declared after the lock and so destroyed before it: the buffer is given back while the store
    // is still locked.
    const PlotBuffer plotBuffer(view);
    return JointMvcPruning(type, s, plotBuffer.Owned() && get_fast_flag() == 0).Run();
}
