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
        if (colours_.size() >= static_cast<std::size_t>(kJointViewPoints))
            return;
        for (std::size_t k = 0; k < 3; ++k)
        {
            const long long lo = m.stats[k][3];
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
        for (int p = rows.n - 1; p >= 0; p -= kModelStride)
            if (p != q && SquaredDistance(rows, q, p, rows.threshold2) < rows.threshold2)
                ++count;
        counts[static_cast<std::size_t>(q)] = count;
        if (q < rows.n)
            largest = std::max(largest, count);
        if (stop >= 0 && count > stop)
        {
            *ran_to_zero = q == 0;
            break;
        }
    }
    return largest;
}

int prune_joint_mvc_dataset(const std::string& type)
{
    timestamp_event("Joint MVC beginning of the pruning. ", 0);
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    JointMvcView& view = joint_mvc_view();
    if (view.a)
        return 0;
    const PlotBuffer plotBuffer(view);
    int good = 0;
    get_population_data(type, &good, nullptr, nullptr);
    if (good < MAX_NUMBER_OF_GOOD_DATA)
        return -1;
    JointMvcModel* held = held_joint_mvc_model(s, type);
    const auto modelFile = current_model_file(type);
    if (held == nullptr || !modelFile)
        return -1;
    std::error_code error;
    if (std::filesystem::exists(*modelFile, error))
        return 0;
    log_printf("joint MVC pruning %s\n", type.c_str());
    const int n = std::clamp(held->sample_count, 0, MAX_NUMBER_OF_GOOD_DATA);
    if (n == 0)
        return -1;
    auto work = std::make_unique<JointMvcModel>(*held);
    normalise_joint_mvc_model(*work);
    const auto goodFile = current_good_file(type);
    const auto lines = goodFile ? read_joint_mvc_lines(*goodFile) : std::nullopt;
    std::vector<Row> raw;
    if (lines)
        for (const std::string& line : *lines)
            if (raw.size() < static_cast<std::size_t>(MAX_NUMBER_OF_GOOD_DATA) &&
                joint_mvc_sample_line(line))
            {
                Row r{};
                read_int_fields(line,
                                std::span(r).first(static_cast<std::size_t>(work->feature_count)));
                raw.push_back(r);
            }
    if (raw.size() < static_cast<std::size_t>(MAX_NUMBER_OF_GOOD_DATA))
    {
        log_printf("joint MVC pruning %s: the good-sample file holds %zu of %d samples\n",
                   type.c_str(), raw.size(), MAX_NUMBER_OF_GOOD_DATA);
        return -1;
    }
    JointPruneRows rows;
    rows.n = n;
    rows.threshold2 = work->threshold * work->threshold;
    rows.values.assign(raw.size() * kRoom, 0.0F);
    const auto normaliseRow = [&](int at)
    {
        for (std::size_t j = 0; j < kRoom; ++j)
            rows.values[static_cast<std::size_t>(at) * kRoom + j] =
                work->scale[j] != 0.0F
                    ? static_cast<float>(raw[static_cast<std::size_t>(at)][j]) / work->scale[j]
                    : 0.0F;
    };
    for (int q = 0; q < MAX_NUMBER_OF_GOOD_DATA; ++q)
        normaliseRow(q);
    for (int j = 0; j < std::clamp(work->feature_count, 0, kJointMvcFeatureRoom); ++j)
        if (work->mask[static_cast<std::size_t>(j)] == 1)
            rows.active.push_back(j);

    std::vector<int> counts(MAX_NUMBER_OF_GOOD_DATA, 0);
    bool recompute = true;
    int limit = MAX_NUMBER_OF_GOOD_DATA;
    int passes = 0;
    int fullPassMark = kFirstFullPassMark;
    int admit = 0;
    int stop = -1;
    int swaps = 0;
    const bool plots = plotBuffer.Owned() && get_fast_flag() == 0;
    SwapPlot plot;
    for (int c = kFirstCandidate; c < MAX_NUMBER_OF_GOOD_DATA; ++c)
    {
        if (recompute)
        {
            const bool full = limit == MAX_NUMBER_OF_GOOD_DATA;
            bool ranToZero = false;
            const int largest =
                count_joint_neighbours(rows, limit, full ? -1 : stop, counts, &ranToZero);
            if (full && ranToZero)
                stop = static_cast<int>(kStopShare * largest);
            if (passes == fullPassMark)
            {
                fullPassMark += kFullPassEvery;
                limit = MAX_NUMBER_OF_GOOD_DATA;
            }
            else
                limit = kPartialLimit;
            ++passes;
            admit = largest / kAdmitDivisor + kAdmitOffset;
        }
        recompute = false;
        const int own = counts[static_cast<std::size_t>(c)];
        if (own < admit)
        {
            int best = -1;
            for (int i = 0; i < n; ++i)
            {
                const int u = counts[static_cast<std::size_t>(i)];
                if (u > own && (best < 0 || u > counts[static_cast<std::size_t>(best)]))
                    best = i;
            }
            if (best >= 0)
            {
                const Row removed = raw[static_cast<std::size_t>(best)];
                raw[static_cast<std::size_t>(best)] = raw[static_cast<std::size_t>(c)];
                normaliseRow(best);
                for (std::size_t j = 0; j < kRoom; ++j)
                    work->samples[j][static_cast<std::size_t>(best)] =
                        raw[static_cast<std::size_t>(c)][j];
                counts[static_cast<std::size_t>(best)] = own;
                ++swaps;
                recompute = true;
                if (plots)
                    plot.Add(*held, removed, raw[static_cast<std::size_t>(c)]);
            }
            std::fill_n(counts.begin(), n, 0);
        }
        sleep_microseconds(kCandidateWaitMicroseconds);
    }
    compute_joint_mvc_model_statistics(*work);
    if (!mvc_rewrite_file(*modelFile, format_joint_mvc_model(*work)))
    {
        log_printf("joint MVC pruning %s: the model file %s cannot be written; the model stays "
                   "as it was\n",
                   type.c_str(), modelFile->c_str());
        return -1;
    }
    normalise_joint_mvc_model(*work);
    *held = *work;
    timestamp_event("Joint MVC End of the pruning %d", n);
    return swaps;
}
