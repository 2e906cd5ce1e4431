// Pruning a joint model of 1202 samples on a type of 2500 good samples
// (prune_joint_mvc_dataset, its 1300 waits of 1 ms on the test clock, which
// lets them pass at once), and its neighbour counting (one full pass: each
// of the 2500 rows against every seventh model sample within the threshold)
// against OpenCV's flann::Index::radiusSearch (linear, exact) over the same
// normalised points and radius. OpenCV on one thread; ratio from the
// medians of the same run.

#include <benchmark/benchmark.h>

#include <opencv2/flann.hpp>

#include "bench/common/OpenCvPeers.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/components/joints/classifier/JointMvcData.h"
#include "engine/components/joints/classifier/JointMvcFiles.h"
#include "engine/components/joints/classifier/JointMvcModels.h"
#include "engine/components/joints/classifier/JointMvcPruning.h"
#include "platform/time/Clock.h"
#include "tests/support/installation/TempDrives.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Builds one random sample set in a static PruneData, and the joint MVC store around it, then
// times pruning and two neighbour counters on it. Prepare fills Data() once. CompareCounts then
// runs both counters and prints how well they agree, and the benchmarks come last. The counters
// only read the shared data. A prune works on the store, so OursPrune puts the model back into
// slot 0 before each pass.
constexpr const char* kType = "sprune";
constexpr int kModelSamples = 1202;
constexpr int kStride = 7;

struct PruneData
{
    // The master copy that OursPrune copies into slot 0, so it must stay as Prepare leaves it.
    std::unique_ptr<JointMvcModel> model = std::make_unique<JointMvcModel>();
    JointPruneRows rows;
    cv::Mat indexed; // every seventh model sample, used features
    // Runs parallel to the rows of indexed: entry k is the row of queries that indexed row k was
    // copied from. FlannCounts needs it to tell a sample from itself.
    std::vector<int> indexedRows;
    cv::Mat queries; // all rows, used features
};

PruneData& Data()
{
    static PruneData d;
    return d;
}

// The model (slot 0, from its samples), its population entry and the
// good-sample file of 2500 rows; the board "bp".
void Prepare()
{
    PruneData& d = Data();
    // The fixed seed gives the same samples on every run with the same standard library.
    std::mt19937 rng(17);
    std::array<std::normal_distribution<double>, kJointMvcFeatures> feature;
    // Feature 0 has mean 60 and deviation 4, feature 1 mean 75 and deviation 6, so the features
    // differ in both place and spread before they are normalised.
    for (int j = 0; j < kJointMvcFeatures; ++j)
        feature[static_cast<std::size_t>(j)] =
            std::normal_distribution<double>(60 + 15 * j, 4 + 2 * j);
    std::vector<std::array<int, kJointMvcFeatures>> raw(MAX_NUMBER_OF_GOOD_DATA);
    for (auto& r : raw)
        for (std::size_t j = 0; j < kJointMvcFeatures; ++j)
            r[j] = static_cast<int>(feature[j](rng));
    set_view_file_name("bp.vew");
    const auto good = current_good_file(kType);
    // An ofstream creates the file but not its directory, so the directory has to exist first.
    fs::create_directories(good->parent_path());
    std::ofstream out(*good, std::ios::binary);
    out << "M 1 1 1 1 1 1 1 1 \nW 1.0 1.0 1.0 1.0 1.0 1.0 1.0 1.0 \n";
    for (const auto& r : raw)
    {
        for (const int v : r)
            out << v << ' ';
        out << '\n';
    }
    out.close();

    JointMvcModel& m = *d.model;
    m.name = kType;
    m.sample_count = kModelSamples;
    m.feature_count = kJointMvcFeatures;
    m.threshold_factor = 1.0F;
    for (std::size_t j = 0; j < kJointMvcFeatures; ++j)
    {
        m.mask[j] = 1;
        // The model takes the first 1202 of the 2500 rows, stored feature first where raw is row
        // first. A model sample and its row in the queries thus share one number, on which the
        // self test in FlannCounts relies.
        for (std::size_t i = 0; i < kModelSamples; ++i)
            m.samples[j][i] = raw[i][j];
    }
    // These calls come before the rows are built, because the threshold and scale that they leave
    // in m are read below.
    compute_joint_mvc_model_statistics(m);
    compute_joint_mvc_model_threshold(m);
    normalise_joint_mvc_model(m);

    JointMvcStore& s = joint_mvc_store();
    // Slot 0 gets no samples here although the count says one model; OursPrune copies them in
    // before each prune.
    s.models = std::make_unique<std::array<JointMvcModel, kJointMvcSlots>>();
    s.model_count = 1;
    s.population[0] = {kType, MAX_NUMBER_OF_GOOD_DATA, 0, 0, 1, 1};
    s.population_count = 1;

    d.rows.n = kModelSamples;
    // Kept squared so that squared distances can be compared without a root: a threshold of 1.5 is
    // held as 2.25.
    d.rows.threshold2 = m.threshold * m.threshold;
    for (int j = 0; j < kJointMvcFeatures; ++j)
        d.rows.active.push_back(j);
    // Feature j of row q lies at q * kJointMvcFeatureRoom + j; places of a row beyond its features
    // stay 0.
    d.rows.values.assign(raw.size() * kJointMvcFeatureRoom, 0.0F);
    d.queries = cv::Mat(static_cast<int>(raw.size()), kJointMvcFeatures, CV_32F);
    for (std::size_t q = 0; q < raw.size(); ++q)
        for (std::size_t j = 0; j < kJointMvcFeatures; ++j)
        {
            // One float goes to both layouts, so rounding in the input cannot make the two
            // counters differ.
            const float v = static_cast<float>(raw[q][j]) / m.scale[j];
            d.rows.values[q * kJointMvcFeatureRoom + j] = v;
            d.queries.at<float>(static_cast<int>(q), static_cast<int>(j)) = v;
        }
    // Steps down from sample 1201 through 1194 and so on to 4, which gives 172 indexed points. The
    // start and stride must match those of count_joint_neighbours, or the two sides would count
    // different neighbours.
    for (int p = kModelSamples - 1; p >= 0; p -= kStride)
    {
        d.indexed.push_back(d.queries.row(p));
        d.indexedRows.push_back(p);
    }
}

void OursPrune(benchmark::State& state)
{
    PruneData& d = Data();
    JointMvcStore& s = joint_mvc_store();
    const auto modelFile = current_model_file(kType);
    for (auto _ : state)
    {
        // The model and its file are reset with the timer stopped, so each prune starts from the
        // same 1202 samples and the copying is not measured.
        state.PauseTiming();
        (*s.models)[0] = *d.model;
        // Removing a file that does not exist is no error, so the first pass needs no special
        // case.
        fs::remove(*modelFile);
        state.ResumeTiming();
        benchmark::DoNotOptimize(prune_joint_mvc_dataset(kType));
    }
}

void OursNeighbourCount(benchmark::State& state)
{
    const PruneData& d = Data();
    std::vector<int> counts(MAX_NUMBER_OF_GOOD_DATA);
    bool ranToZero = false;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(
            count_joint_neighbours(d.rows, MAX_NUMBER_OF_GOOD_DATA, -1, counts, &ranToZero));
        benchmark::DoNotOptimize(counts.data());
    }
}

// The counts of the peer: for each row the indexed samples within the
// radius, itself left out.
std::vector<int> FlannCounts(cv::flann::Index& index)
{
    const PruneData& d = Data();
    std::vector<int> counts(static_cast<std::size_t>(d.queries.rows));
    cv::Mat indices, distances;
    for (int q = 0; q < d.queries.rows; ++q)
    {
        // The result limit is the number of indexed rows, so no neighbour is cut off. FLANN's
        // Euclidean distance is the squared one, which is why the squared threshold is the radius.
        const int found =
            index.radiusSearch(d.queries.row(q), indices, distances, d.rows.threshold2,
                               d.indexed.rows, cv::flann::SearchParams(-1));
        int count = 0;
        // The comparison is strict, so a sample exactly at the radius does not count. Row 1201
        // finds itself as indexed row 0 at distance 0 and is skipped by number; another row with
        // equal values would still count.
        for (int k = 0; k < found; ++k)
            if (distances.at<float>(0, k) < d.rows.threshold2 &&
                d.indexedRows[static_cast<std::size_t>(indices.at<int>(0, k))] != q)
                ++count;
        counts[static_cast<std::size_t>(q)] = count;
    }
    return counts;
}

void OpenCvNeighbourCount(benchmark::State& state)
{
    const PruneData& d = Data();
    // Built ahead of the loop, so only the searches are timed.
    cv::flann::Index index(d.indexed, cv::flann::LinearIndexParams(),
                           cvflann::FLANN_DIST_EUCLIDEAN);
    for (auto _ : state)
        benchmark::DoNotOptimize(FlannCounts(index).data());
}

// Both count the same neighbours (float rounding at the radius aside).
void CompareCounts()
{
    const PruneData& d = Data();
    std::vector<int> ours(MAX_NUMBER_OF_GOOD_DATA);
    bool ranToZero = false;
    count_joint_neighbours(d.rows, MAX_NUMBER_OF_GOOD_DATA, -1, ours, &ranToZero);
    cv::flann::Index index(d.indexed, cv::flann::LinearIndexParams(),
                           cvflann::FLANN_DIST_EUCLIDEAN);
    const std::vector<int> peer = FlannCounts(index);
    // Counts rows, not neighbours: 5 against 3 in one row adds one. The figure is only printed and
    // does not stop the benchmarks.
    int differ = 0;
    long long total = 0;
    for (std::size_t q = 0; q < ours.size(); ++q)
    {
        differ += ours[q] != peer[q] ? 1 : 0;
        total += ours[q];
    }
    std::printf("neighbour counts: %lld in all, %d of %zu rows differ from the peer's\n", total,
                differ, ours.size());
}

} // namespace

BENCHMARK(OursPrune)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OursNeighbourCount)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OpenCvNeighbourCount)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The drives and the scoped clock are locals here, so they last until the benchmarks have
// finished. Prepare writes its sample file, so it runs after the change into the temporary
// directory, and CompareCounts needs the data that it fills.
int main(int argc, char** argv)
{
    kyv::testing::TempDrives drives;
    fs::create_directories(drives.DriveC() / "zqx");
    fs::current_path(drives.DriveC() / "zqx");
    kyv::timing::TestClock clock(0.0);
    kyv::timing::ScopedClock scoped(clock);
    Prepare();
    CompareCounts();
    // The name is the part that OursNeighbourCount and OpenCvNeighbourCount share; OursPrune has
    // no peer.
    return kyv::bench::RunAgainstOpenCv(argc, argv, {"NeighbourCount"});
}
