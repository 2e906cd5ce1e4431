// The laser-line check's across-image scan (5-column strips: mean profile,
// centroid, peak and edge width of each) on a 2352-column window of 64 rows
// against OpenCV's column sums (cv::reduce) over the same window, both on
// one thread. The ratio is taken from the medians of one run.

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include "bench/common/MedianTimes.h"
#include "bench/common/OpenCvPeers.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/laserline/LaserValues.h"
#include "engine/paste/links/CalibrationWindowLink.h"
#include "platform/sim/grabber/LaserLineFrame.h"

#include <cstdio>
#include <vector>

namespace
{

// Draws one synthetic laser-line frame on first use and times two passes over the same rows of it,
// both of which only read the pixels. The laser check does far more per column than the plain sum,
// so the ratio shows its cost above a bare pass over the window.
constexpr int kWidth = 2352;
constexpr int kHeight = 1726;
constexpr int kFirstRow = 850;
constexpr int kRows = 64;

const std::vector<unsigned char>& Frame()
{
    static const std::vector<unsigned char> frame = []
    {
        std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight);
        kyv::sim::FillLaserLine({880.0, 9.0, 230, 6.0}, pixels.data(), kWidth, kHeight);
        return pixels;
    }();
    return frame;
}

void OursAcrossImage(benchmark::State& state)
{
    CCalPaste calibration;
    CalibrationWindowLink noFrameStore;
    // Built once outside the loop. The calibration and the link are declared earlier and so
    // outlive the object that is given them.
    LaserValues values(nullptr, calibration, noFrameStore);
    const unsigned char* image = Frame().data();
    for (auto _ : state)
    {
        values.MeasureAcrossImage(kFirstRow, kFirstRow + kRows, image, kWidth, 100);
        benchmark::DoNotOptimize(values.MeanWidth());
    }
}

void OpenCvColumnSums(benchmark::State& state)
{
    // The Mat wraps the shared frame without copying it. Its constructor wants a non-const
    // pointer, hence the cast; nothing may write through it.
    const cv::Mat frame(kHeight, kWidth, CV_8UC1, const_cast<unsigned char*>(Frame().data()));
    const cv::Mat window = frame(cv::Rect(0, kFirstRow, kWidth, kRows));
    cv::Mat sums;
    for (auto _ : state)
    {
        // Dimension 0 folds the 64 rows into one row of 2352 sums. A column can reach 64 * 255 =
        // 16320, too much for 8 bits, hence the 32-bit result.
        cv::reduce(window, sums, 0, cv::REDUCE_SUM, CV_32S);
        benchmark::DoNotOptimize(sums.data);
    }
}

} // namespace

BENCHMARK(OursAcrossImage)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OpenCvColumnSums)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    using Clock = kyv::bench::MedianTimeReporter::Clock;
    benchmark::Initialize(&argc, argv);
    // Set before the benchmarks run, so OpenCV does not spread its sum over several threads.
    kyv::bench::OneThreadEach();
    kyv::bench::MedianTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio ours / peer (medians, one thread):\n");
    std::printf("  %-40s %6s %6s\n", "", "real", "cpu");
    std::printf(
        "  %-40s %6.2f %6.2f\n", "MeasureAcrossImage / cv::reduce",
        reporter.Ratio("OursAcrossImage/real_time", "OpenCvColumnSums/real_time"),
        reporter.Ratio("OursAcrossImage/real_time", "OpenCvColumnSums/real_time", Clock::Cpu));
    return 0;
}
