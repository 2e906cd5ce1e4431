// Locations per second of measure_location on square location images of 64
// to 300 pixels, against an OpenCV pipeline doing the same kind of work
// (threshold, 8-connected components with statistics, histogram, moments),
// and with 1, 2, 4 and 8 inspector threads each using its own measures.
// Prints the ratio ours / OpenCV per size at the end, from the medians of the
// run, with OpenCV held to one thread as measure_location is.

#include "bench/common/MedianTimes.h"
#include "engine/image/CImage.h"
#include "engine/paste/PasteInspectionUnit.h"
#include "engine/paste/PasteServices.h"
#include "engine/paste/PasteTypeLibrary.h"
#include "engine/paste/ResultRecord.h"
#include "engine/paste/ResultsSummary.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/PasteCalibrations.h"
#include "engine/paste/calibration/Scales.h"
#include "engine/paste/measure/InspectionLocation.h"
#include "engine/paste/measure/PasteMeasureSet.h"

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace
{
constexpr int kBoardGrey = 20;

// The engine side shared by every thread, calibrated to 4 um per grey level.
struct Engine
{
    Engine()
    {
        older_paste_scales().SetXScale({2000, 100});
        older_paste_scales().SetYScale({2000, 100});
        set_scan_resolution(20);
        CalibrationSettings s;
        s.nominalLaserAngle = 45;
        s.laserAngleTolerance = 45;
        calibration.Initialise(s);
        calibration.AddMeasurement("pin", "ca", 50, 200, 0, true);
        calibration.FinishCalibration();
        unit.SetUseCameraViewRepresentation(true);
        summary.SetHeld(true);
    }
    CCalPaste calibration;
    UnitAreaCalibration area;
    InMemoryInspectionUnit unit;
    InMemoryResultsSummary summary;
    InMemoryPasteTypeLibrary types;
    PasteServices services{calibration, area, unit, summary, types, older_paste_scales()};
};

Engine& TheEngine()
{
    static Engine engine;
    return engine;
}

// A square location image: board with a little noise, a deposit of half the
// image's size with a rough top, and a bridge strip to the right.
struct Location
{
    explicit Location(int size, int mode)
    {
        image.Create(size, size, IMAGE_GRAY_8U);
        std::mt19937 random(size);
        std::uniform_int_distribution<int> noise(-2, 2);
        const int x0 = size / 4, x1 = size * 3 / 4 - 1, y0 = size * 3 / 8, y1 = size * 5 / 8 - 1;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                int g = kBoardGrey + noise(random);
                if (x >= x0 && x <= x1 && y >= y0 && y <= y1)
                    g = 70 + 2 * noise(random);
                *image.PixelPtr(x, y) = static_cast<std::uint8_t>(g);
            }
        PasteTypeValues type;
        type.segmentationMode = mode;
        type.pasteThreshold = 40;
        type.bridgeThreshold = 20;
        type.bridgingMode = 3;
        type.bridgeThickness = 40;
        type.nominalHeight = 200;
        type.upperArea = type.upperVolume = 150;
        type.lowerArea = type.lowerVolume = 50;
        type.upperHeight = 300;
        type.lowerHeight = 100;
        type.upperXOffsetUm = type.upperYOffsetUm = 200;
        type.lowerXOffsetUm = type.lowerYOffsetUm = -200;
        typeName = "pa_bench_" + std::to_string(size) + "_" + std::to_string(mode);
        TheEngine().types.SetType(typeName, type);
        location.name = "R1";
        location.type = typeName;
        location.nominalWidth = x1 - x0 + 1;
        location.nominalHeight = y1 - y0 + 1;
        location.centreX = (x0 + x1) / 2.0;
        location.centreY = (y0 + y1) / 2.0;
        location.boardLevel = kBoardGrey;
    }
    CImage image;
    std::string typeName;
    InspectionLocation location;
};

void BM_MeasureLocation(benchmark::State& state)
{
    Location loc(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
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
    Location loc(static_cast<int>(state.range(0)), 0);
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
    static Location loc(200, 2);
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

BENCHMARK(BM_MeasureLocation)->ArgsProduct({{64, 128, 200, 300}, {0, 1, 2}})->UseRealTime();
BENCHMARK(BM_OpenCvPipeline)->Arg(64)->Arg(128)->Arg(200)->Arg(300)->UseRealTime();
BENCHMARK(BM_InspectorThreads)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

// The ratios from the medians of this run's time per location (from the
// rate, which sums the locations of all threads).
void PrintRatios(const kyv::bench::MedianTimeReporter& times)
{
    using Clock = kyv::bench::MedianTimeReporter::Clock;
    std::printf("\nmeasure_location / OpenCV pipeline on one thread (median time per location; "
                "below 1 is faster)\n");
    std::printf("  %-24s %6s %6s\n", "", "real", "cpu");
    for (int size : {64, 128, 200, 300})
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
