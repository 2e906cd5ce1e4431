// One chip classification (mvc_nn_classify over 400 good and 400 bad
// samples of 21 features, 20 used) against OpenCV's ml::KNearest finding
// the five nearest of the same 800 samples. OpenCV on one thread. After the
// runs the ratio (ours / OpenCV, median real time) is printed.

#include <benchmark/benchmark.h>

#include <array>
#include <random>

#include <opencv2/ml.hpp>

#include "bench/common/OpenCvPeers.h"
#include "engine/components/classifier/MvcClassify.h"

namespace
{

// Builds one set of random samples and gives it to both classifiers: to the engine through its
// classifier store, to OpenCV as a float matrix with one row per sample. Data() does this on its
// first call and also fills the store as a side effect, so each benchmark calls it before its
// timed loop. The names OursClassify and OpenCvClassify are what main's ratio is looked up by.
constexpr int kPerClass = 400;

struct ClassifierData
{
    cv::Mat samples = cv::Mat(2 * kPerClass, kMvcVectorValues, CV_32F);
    cv::Mat responses = cv::Mat(2 * kPerClass, 1, CV_32F);
    std::array<int, kMvcVectorValues> query{};
};

const ClassifierData& Data()
{
    static const ClassifierData data = []
    {
        ClassifierData d;
        // The fixed seed makes the samples repeat from run to run of the same build.
        std::mt19937 rng(5);
        std::normal_distribution<double> good(100, 10), bad(120, 15);
        chip_classifier_store().Change(
            [&](MvcDatabase& db)
            {
                for (int i = 0; i < 2 * kPerClass; ++i)
                {
                    const bool isGood = i < kPerClass;
                    // Each class has its own array counted from 0: i = 399 is good[399], i = 400
                    // is bad[0]. The matrix keeps the running row i.
                    MvcSample& s =
                        (isGood ? db.good
                                : db.bad)[static_cast<std::size_t>(isGood ? i : i - kPerClass)];
                    for (int f = 0; f < kMvcSampleValues; ++f)
                        s.values[static_cast<std::size_t>(f)] =
                            static_cast<int>(isGood ? good(rng) : bad(rng));
                    for (int f = 0; f < kMvcVectorValues; ++f)
                        d.samples.at<float>(i, f) = static_cast<float>(s.values[f]);
                    d.responses.at<float>(i, 0) = isGood ? 1.0F : 0.0F;
                    s.SetName("R1");
                    s.SetType("rbench");
                    add_mvc_sample_to_type(db, isGood ? i : i - kPerClass, isGood, "rbench",
                                           nullptr);
                }
                // Set once the loop has added all the samples, so these values are the ones the
                // benchmark runs with; equal sigmas and weights favour no feature.
                MvcTypeEntry& t = db.types[0];
                t.featureCount = kMvcVectorValues;
                t.goodSigma.fill(1);
                t.weight.fill(1);
            });
        // 110 lies halfway between the class means of 100 and 120, so the query is not an obvious
        // member of either class.
        for (int& v : d.query)
            v = 110;
        return d;
    }();
    return data;
}

void OursClassify(benchmark::State& state)
{
    const ClassifierData& d = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(mvc_nn_classify(d.query.data(), "rbench", "R1", 0, 20));
}

void OpenCvClassify(benchmark::State& state)
{
    const ClassifierData& d = Data();
    cv::Ptr<cv::ml::KNearest> knn = cv::ml::KNearest::create();
    knn->setDefaultK(5);
    // Training stays outside the timed loop, so only the search is measured.
    knn->train(d.samples, cv::ml::ROW_SAMPLE, d.responses);
    cv::Mat query(1, kMvcVectorValues, CV_32F);
    for (int f = 0; f < kMvcVectorValues; ++f)
        query.at<float>(0, f) = static_cast<float>(d.query[static_cast<std::size_t>(f)]);
    cv::Mat results, neighbours, distances;
    for (auto _ : state)
        benchmark::DoNotOptimize(knn->findNearest(query, 5, results, neighbours, distances));
}

} // namespace

BENCHMARK(OursClassify)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OpenCvClassify)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    // "Classify" is expanded to "OursClassify/real_time" and "OpenCvClassify/real_time"; renaming
    // a benchmark or dropping UseRealTime makes the printed ratio 0.
    return kyv::bench::RunAgainstOpenCv(argc, argv, {"Classify"});
}
