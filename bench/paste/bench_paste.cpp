// Locations per second of measure_location on square location images of 16
// to 300 pixels (a 0.3 mm pad is 15 columns at 20 microns), against an OpenCV pipeline doing the
// same kind of work (threshold, 8-connected components with statistics, histogram, moments), and
// with 1, 2, 4 and 8 inspector threads each using its own measures. Prints the ratio ours / OpenCV
// per size at the end, from the medians of the run, with OpenCV held to one thread as
// measure_location is.

#include "bench/common/MedianTimes.h"
#include "bench/paste/BenchEngine.h"
#include "bench/paste/InspectorBench.h"
#include "engine/image/CImage.h"
#include "engine/paste/PasteInspectionUnit.h"
#include "engine/paste/PasteServices.h"
#include "engine/paste/PasteTypeLibrary.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/PasteCalibrations.h"
#include "engine/paste/calibration/Scales.h"
#include "engine/paste/measure/InspectionLocation.h"
#include "engine/paste/measure/PasteMeasureSet.h"
#include "engine/results/ResultRecord.h"
#include "engine/results/ResultsSummary.h"

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <iterator>
#include <memory>
#include <random>
#include <string>

namespace
{
using benchpaste::BenchLocation;
using benchpaste::TheEngine;

void BM_MeasureLocation(benchmark::State& state)
{
    BenchLocation loc(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    PasteMeasureSet measures(TheEngine().services, {});
    ResultRecord out;
    for (auto _ : state)
    {
        InspectionLocation l = loc.location;
        benchmark::DoNotOptimize(
            measure_location(measures, &loc.image, nullptr, l, out, true, 0, 0));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_OpenCvPipeline(benchmark::State& state)
{
    BenchLocation loc(static_cast<int>(state.range(0)), 0);
    const int size = static_cast<int>(state.range(0));
    cv::Mat image(size, size, CV_8UC1, loc.image.Data(),
                  static_cast<std::size_t>(loc.image.WidthStep()));
    cv::Mat binary, labels, stats, centroids, hist;
    const int channels[] = {0};
    const int bins[] = {256};
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    for (auto _ : state)
    {
        cv::threshold(image, binary, 30, 255, cv::THRESH_BINARY);
        const int n = cv::connectedComponentsWithStats(binary, labels, stats, centroids, 8, CV_32S);
        int best = 1;
        for (int i = 2; i < n; ++i)
            if (stats.at<int>(i, cv::CC_STAT_AREA) > stats.at<int>(best, cv::CC_STAT_AREA))
                best = i;
        const cv::Rect box(
            stats.at<int>(best, cv::CC_STAT_LEFT), stats.at<int>(best, cv::CC_STAT_TOP),
            stats.at<int>(best, cv::CC_STAT_WIDTH), stats.at<int>(best, cv::CC_STAT_HEIGHT));
        cv::Mat roi = image(box);
        cv::calcHist(&roi, 1, channels, cv::Mat(), hist, 1, bins, ranges);
        const cv::Moments m = cv::moments(binary(box), true);
        benchmark::DoNotOptimize(m.m00);
        benchmark::DoNotOptimize(hist.data);
    }
    state.SetItemsProcessed(state.iterations());
}

// Every benchmark thread is one inspector with its own measures.
void BM_InspectorThreads(benchmark::State& state)
{
    static BenchLocation loc(200, 2);
    PasteMeasureSet measures(TheEngine().services, {});
    ResultRecord out;
    for (auto _ : state)
    {
        InspectionLocation l = loc.location;
        benchmark::DoNotOptimize(
            measure_location(measures, &loc.image, nullptr, l, out, true, 0, 0));
    }
    state.SetItemsProcessed(state.iterations());
}

// The location sizes of the ratio table.
constexpr int kSizes[] = {16, 32, 64, 128, 300};

BENCHMARK(BM_MeasureLocation)
    ->ArgsProduct({{std::begin(kSizes), std::end(kSizes)}, {0, 1, 2}})
    ->UseRealTime();
BENCHMARK(BM_OpenCvPipeline)
    ->Apply(
        [](benchmark::internal::Benchmark* b)
        {
            for (int size : kSizes)
                b->Arg(size);
        })
    ->UseRealTime();
BENCHMARK(BM_InspectorThreads)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

// The ratios from the medians of this run's time per location (from the
// rate, which sums the locations of all threads).
void PrintRatios(const kyv::bench::MedianTimeReporter& times)
{
    using Clock = kyv::bench::MedianTimeReporter::Clock;
    std::printf("\nmeasure_location / OpenCV pipeline on one thread (median time per location; "
                "below 1 is faster)\n");
    std::printf("  %-24s %6s %6s\n", "", "real", "cpu");
    for (int size : kSizes)
    {
        const std::string peer = "BM_OpenCvPipeline/" + std::to_string(size) + "/real_time";
        for (int mode : {0, 1, 2})
        {
            const std::string ours = "BM_MeasureLocation/" + std::to_string(size) + "/" +
                                     std::to_string(mode) + "/real_time";
            if (const double ratio = times.Ratio(ours, peer); ratio > 0)
                std::printf("  %3d px, segmentation %d    %6.2f %6.2f\n", size, mode, ratio,
                            times.Ratio(ours, peer, Clock::Cpu));
        }
    }
    PrintInspectionControlRatios(times);
    const std::string one = "BM_InspectorThreads/real_time/threads:1";
    if (times.Median(one) <= 0)
        return;
    std::printf("throughput against one inspector thread\n");
    for (int threads : {2, 4, 8})
    {
        const double ratio =
            times.Ratio(one, "BM_InspectorThreads/real_time/threads:" + std::to_string(threads));
        if (ratio > 0)
            std::printf("  %d threads: %.2f x\n", threads, ratio);
    }
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // measure_location runs on the calling thread: the peer runs on one too.
    cv::setNumThreads(1);
    kyv::bench::MedianTimeReporter reporter(kyv::bench::MedianTimeReporter::Measure::TimePerItem);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
