// The joint classifier's nearest-neighbour search (joint_mvc_classify over
// a model of 2500 samples of 8 features read from its file) against
// OpenCV's flann::Index on the same normalised points, linear and KD-tree,
// for the same 64 joints (half near the samples, half 4 deviations off in
// two features). Then the chip classifier's database rebuild
// (load_mvc_database from 10,000 good and 10,000 bad training lines of 25
// types) against a brute-force k-nearest-neighbour search (k 51, per type,
// flann linear) of the same vectors the rebuild classifies; and the rebuild's
// classifications alone (the same queries against the loaded database),
// whose share of the rebuild is printed. OpenCV on one thread; ratios from
// the medians of the same run.

#include <benchmark/benchmark.h>

#include <opencv2/flann.hpp>

#include "bench/common/OpenCvPeers.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/MvcDatabase.h"
#include "engine/components/classifier/MvcLoad.h"
#include "engine/components/joints/classifier/JointMvcClassify.h"
#include "engine/components/joints/classifier/JointMvcData.h"
#include "engine/components/joints/classifier/JointMvcFiles.h"
#include "engine/components/joints/classifier/JointMvcModels.h"
#include "engine/frame/legacy/config/OlderConfig.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

// Builds synthetic training data once for each of two classifiers and gives the same vectors to
// the engine and to OpenCV's flann. Joints fills the engine's joint store as a side effect, and
// Chips writes the training files and changes the working directory, so a benchmark must call the
// one it needs before any engine call. Both keep their data in a function static, which leaves the
// set-up outside the timed loops. main pairs the Ours and OpenCv functions by the rest of their
// names.
constexpr int kJoints = 64;
constexpr const char* kJointType = "sbench";

// points has one row per training sample. joints holds the raw integer features the engine
// classifies, and normalisedJoints the same joints divided by the model's scale, as flann needs
// them; row q of the one belongs to entry q of the other.
struct JointData
{
    cv::Mat points = cv::Mat(MAX_NUMBER_OF_GOOD_DATA, kJointMvcFeatures, CV_32F);
    std::vector<std::array<int, kJointMvcFeatures>> joints;
    cv::Mat normalisedJoints = cv::Mat(kJoints, kJointMvcFeatures, CV_32F);
};

// The model as its file gives it (normalised matrix), held in slot 0 with
// its population entry; the classifier enabled.
const JointData& Joints()
{
    static const JointData data = []
    {
        JointData d;
        std::mt19937 rng(11);
        std::array<std::normal_distribution<double>, kJointMvcFeatures> feature;
        // Each feature has its own centre and spread: feature 0 is drawn around 50 with deviation
        // 5, feature 4 around 130 with deviation 13. Unscaled, the later features would dominate a
        // distance.
        for (int j = 0; j < kJointMvcFeatures; ++j)
            feature[static_cast<std::size_t>(j)] =
                std::normal_distribution<double>(50 + 20 * j, 5 + 2 * j);
        auto model = std::make_unique<JointMvcModel>();
        model->name = kJointType;
        model->sample_count = MAX_NUMBER_OF_GOOD_DATA;
        model->feature_count = kJointMvcFeatures;
        model->threshold_factor = 1.0F;
        for (int j = 0; j < kJointMvcFeatures; ++j)
            model->mask[static_cast<std::size_t>(j)] = 1;
        for (int i = 0; i < MAX_NUMBER_OF_GOOD_DATA; ++i)
            for (std::size_t j = 0; j < kJointMvcFeatures; ++j)
                model->samples[j][static_cast<std::size_t>(i)] = static_cast<int>(feature[j](rng));
        JointMvcStore& s = joint_mvc_store();
        // Replaces the whole set of slots, so nothing from an earlier model remains.
        s.models = std::make_unique<std::array<JointMvcModel, kJointMvcSlots>>();
        (*s.models)[0] = *model;
        s.model_count = 1;
        compute_joint_mvc_statistics(kJointType, 0, 0);
        compute_joint_mvc_threshold(kJointType, 0);
        // Through the model file's text, as a model read from disk.
        const auto lines = split_joint_mvc_lines(format_joint_mvc_model((*s.models)[0]));
        parse_joint_mvc_model(lines, (*s.models)[0]);
        // Taken after the parse, so the scale, statistics and normalised samples used below are
        // those the engine will search with, including any rounding by the text form.
        const JointMvcModel& m = (*s.models)[0];
        s.population[0] = {kJointType, MAX_NUMBER_OF_GOOD_DATA, 0, MAX_NUMBER_OF_GOOD_DATA, 1, 1};
        s.population_count = 1;
        older_config().jointClassifierMode = 1;

        // The engine stores samples feature first, [j][i], while flann wants a row per sample, so
        // the indices are swapped here.
        for (int i = 0; i < MAX_NUMBER_OF_GOOD_DATA; ++i)
            for (std::size_t j = 0; j < kJointMvcFeatures; ++j)
                d.points.at<float>(i, static_cast<int>(j)) =
                    m.normalised[j][static_cast<std::size_t>(i)];
        // The generator runs on from the samples, so these joints are new draws from the same
        // distributions and not copies of the training data.
        for (int q = 0; q < kJoints; ++q)
        {
            std::array<int, kJointMvcFeatures> x{};
            for (std::size_t j = 0; j < kJointMvcFeatures; ++j)
                x[j] = static_cast<int>(feature[j](rng));
            // Odd joints move away from the cluster in features 1 and 4. These were drawn with
            // deviations 7 and 13, so the shifts are about 28 and 52.
            if (q % 2 == 1)
                for (const std::size_t j : {std::size_t{1}, std::size_t{4}})
                    x[j] += 4 * m.stats[j][1];
            d.joints.push_back(x);
            // Must use the model's own scale: the points hold its normalised samples, and
            // distances mean nothing if the two sides are scaled differently.
            for (std::size_t j = 0; j < kJointMvcFeatures; ++j)
                d.normalisedJoints.at<float>(q, static_cast<int>(j)) =
                    static_cast<float>(x[j]) / m.scale[j];
        }
        return d;
    }();
    return data;
}

// One iteration classifies all 64 joints, to match the single knnSearch call over 64 rows in
// FlannSearch.
void OursClassifyLinear(benchmark::State& state)
{
    const JointData& d = Joints();
    float threshold = 0;
    for (auto _ : state)
        for (const auto& joint : d.joints)
            benchmark::DoNotOptimize(
                joint_mvc_classify(0, kJointType, kJointMvcFeatures, joint, 0, &threshold));
}

void FlannSearch(benchmark::State& state, const cv::flann::IndexParams& params)
{
    const JointData& d = Joints();
    // Built before the loop, so the timing covers searching alone and not the building of the
    // index.
    cv::flann::Index index(d.points, params, cvflann::FLANN_DIST_EUCLIDEAN);
    cv::Mat indices, distances;
    for (auto _ : state)
    {
        // The 32 limits how many leaves a KD-tree search visits, which makes that search
        // approximate. A linear index ignores it and compares every point.
        index.knnSearch(d.normalisedJoints, indices, distances, 1, cv::flann::SearchParams(32));
        benchmark::DoNotOptimize(distances.data);
    }
}

void OpenCvClassifyLinear(benchmark::State& state)
{
    FlannSearch(state, cv::flann::LinearIndexParams());
}

// Runs the same engine search again under a second name, so that the KD-tree peer has a partner
// with the matching ending.
void OursClassifyKdTree(benchmark::State& state)
{
    OursClassifyLinear(state);
}

void OpenCvClassifyKdTree(benchmark::State& state)
{
    FlannSearch(state, cv::flann::KDTreeIndexParams(4));
}

// The chip classifier's training files.
constexpr int kChipTypes = 25;
constexpr int kChipLines = 10000;
constexpr int kChipFeatures = kMvcVectorValues;
constexpr int kFirstClassified = 201;
constexpr int kKeptGood = 100;
constexpr int kNeighbours = 51;

// good and bad keep the values exactly as written to the files, so the peer works on the vectors
// the engine reads, without parsing them.
struct ChipData
{
    std::filesystem::path folder;
    // Per file line: type index and values.
    std::vector<std::pair<int, std::array<int, kChipFeatures>>> good, bad;
    // The vectors the rebuild classifies: lines from 201 on of both files
    // and every good line beyond its type's first 100.
    std::vector<std::pair<int, std::array<int, kChipFeatures>>> queries;
};

std::string ChipType(int k)
{
    return "rb" + std::to_string(k);
}

const ChipData& Chips()
{
    static const ChipData data = []
    {
        ChipData d;
        d.folder = std::filesystem::temp_directory_path() / "kyv-bench-jointclassifier";
        std::filesystem::create_directories(d.folder / "data" / "Mv");
        // Changes the directory for the whole process and must come before the relative paths
        // below are opened. load_mvc_database is given no path either, so the directory must stay
        // as set here.
        std::filesystem::current_path(d.folder);
        std::mt19937 rng(5);
        std::normal_distribution<double> good(100, 10), bad(130, 15);
        std::array<int, kChipTypes> perType{};
        for (const bool isGood : {true, false})
        {
            // The stream is local to the loop body, so each file is flushed and closed before
            // Chips returns and a load can start.
            std::ofstream out(isGood ? "data/Mv/good.txt" : "data/Mv/bad.txt");
            auto& lines = isGood ? d.good : d.bad;
            for (int i = 0; i < kChipLines; ++i)
            {
                const int type = i % kChipTypes;
                std::array<int, kChipFeatures> v{};
                out << "c " << ChipType(type) << " C" << i << " part_no 150";
                for (int& x : v)
                {
                    // The draw is cut to an integer first, then moved by 3 per type: type 24 lies
                    // 72 above type 0 in each feature.
                    x = static_cast<int>(isGood ? good(rng) : bad(rng)) + 3 * type;
                    out << ' ' << x;
                }
                out << "\n";
                lines.emplace_back(type, v);
                if (i >= kFirstClassified ||
                    (isGood && perType[static_cast<std::size_t>(type)]++ >= kKeptGood))
                    d.queries.emplace_back(type, v);
            }
            out << "f bench\n";
        }
        return d;
    }();
    return data;
}

void OursLoadDatabase(benchmark::State& state)
{
    // Called for its side effects, the files and the working directory; the result is not needed
    // here.
    Chips();
    for (auto _ : state)
        benchmark::DoNotOptimize(load_mvc_database(1));
}

// The rebuild's classifications alone, against the loaded database.
void OursLoadClassifications(benchmark::State& state)
{
    const ChipData& d = Chips();
    // Loads the database itself, so this benchmark also works when a filter leaves
    // OursLoadDatabase out.
    load_mvc_database(1);
    // The type names are made ahead of the loop, so building strings does not count as
    // classification time.
    std::vector<std::string> types;
    for (int k = 0; k < kChipTypes; ++k)
        types.push_back(ChipType(k));
    // One iteration goes through all queries inside a single Read, so the time compares directly
    // with one full rebuild.
    for (auto _ : state)
        chip_classifier_store().Read(
            [&](const MvcDatabase* db)
            {
                int same = 0;
                for (const auto& [type, v] : d.queries)
                    benchmark::DoNotOptimize(
                        mvc_nn_classify(*db, v.data(), types[static_cast<std::size_t>(type)], "C",
                                        0, kChipFeatures, nullptr, nullptr, &same));
            });
}

// Brute force: per type an index of its good and bad vectors, then the k
// nearest of every query.
void OpenCvLoadDatabase(benchmark::State& state)
{
    const ChipData& d = Chips();
    for (auto _ : state)
    {
        // Matrices and indexes are rebuilt in each iteration, as the rebuild also starts from
        // nothing. This side begins with vectors in memory, so its time includes no file reading.
        std::array<cv::Mat, kChipTypes> points;
        for (const auto* lines : {&d.good, &d.bad})
            for (const auto& [type, v] : *lines)
            {
                cv::Mat row(1, kChipFeatures, CV_32F);
                for (int f = 0; f < kChipFeatures; ++f)
                    row.at<float>(0, f) = static_cast<float>(v[static_cast<std::size_t>(f)]);
                // The first push_back gives the empty matrix its width and type. Each type ends
                // with 400 good and 400 bad rows, 800 in all, well above the 51 neighbours asked
                // for.
                points[static_cast<std::size_t>(type)].push_back(row);
            }
        std::vector<std::unique_ptr<cv::flann::Index>> index;
        for (cv::Mat& p : points)
            index.push_back(std::make_unique<cv::flann::Index>(p, cv::flann::LinearIndexParams(),
                                                               cvflann::FLANN_DIST_EUCLIDEAN));
        // Queries are grouped by type because each index holds one type's vectors, and a query
        // must be searched among its own type.
        std::array<cv::Mat, kChipTypes> queries;
        for (const auto& [type, v] : d.queries)
        {
            cv::Mat row(1, kChipFeatures, CV_32F);
            for (int f = 0; f < kChipFeatures; ++f)
                row.at<float>(0, f) = static_cast<float>(v[static_cast<std::size_t>(f)]);
            queries[static_cast<std::size_t>(type)].push_back(row);
        }
        cv::Mat indices, distances;
        for (std::size_t k = 0; k < kChipTypes; ++k)
        {
            // The queries are also among the indexed rows, so each one finds itself at distance 0
            // as one of its 51 neighbours.
            index[k]->knnSearch(queries[k], indices, distances, kNeighbours);
            benchmark::DoNotOptimize(distances.data);
        }
    }
}

} // namespace

BENCHMARK(OursClassifyLinear)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OpenCvClassifyLinear)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OursClassifyKdTree)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OpenCvClassifyKdTree)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OursLoadDatabase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OursLoadClassifications)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenCvLoadDatabase)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The list holds the shared endings: "LoadDatabase" stands for OursLoadDatabase and
    // OpenCvLoadDatabase. OursLoadClassifications has no peer, so the callback handles it
    // separately.
    return kyv::bench::RunAgainstOpenCv(
        argc, argv, {"ClassifyLinear", "ClassifyKdTree", "LoadDatabase"},
        [](const kyv::bench::MedianTimeReporter& reporter)
        {
            // Time of the queries alone over time of the full rebuild; a ratio of 0.6 prints as
            // 60.0 %.
            const double share =
                reporter.Ratio("OursLoadClassifications/real_time", "OursLoadDatabase/real_time");
            std::printf("\nshare of the rebuild spent classifying (its queries against the "
                        "loaded database): %5.1f %%\n",
                        100 * share);
        });
}
