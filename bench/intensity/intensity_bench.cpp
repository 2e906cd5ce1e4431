// The cell means of the intensity calibration on a full camera frame
// (2352 x 2000) against OpenCV's area resize to 13 x 13 on one thread, and
// against one copy of the frame as the bound of reading it.

#include "bench/common/MedianTimes.h"

#include "engine/image/display/ImagePlanes.h"
#include "engine/paste/intensity/IntensityCalibration.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

constexpr int kWidth = 2352;
constexpr int kHeight = 2000;

std::vector<unsigned char>& Frame()
{
    static std::vector<unsigned char> frame = []
    {
        std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels[static_cast<std::size_t>(y) * kWidth + x] =
                    static_cast<unsigned char>((x * 3 + y * 5 + (x ^ y)) & 0xff);
        return pixels;
    }();
    return frame;
}

void OursCellMeans(benchmark::State& state)
{
    vram = Frame().data();
    XS = kWidth;
    YS = kHeight;
    image_pitch = kWidth;
    int means[13 * 13];
    for (auto _ : state)
    {
        measure_cell_means(13, 13, means, nullptr, 0);
        benchmark::DoNotOptimize(means);
    }
    vram = nullptr;
}

void OpenCvAreaResize(benchmark::State& state)
{
    const cv::Mat frame(kHeight, kWidth, CV_8UC1, Frame().data());
    cv::Mat cells;
    for (auto _ : state)
    {
        cv::resize(frame, cells, cv::Size(13, 13), 0, 0, cv::INTER_AREA);
        benchmark::DoNotOptimize(cells.data);
    }
}

void CopyFrame(benchmark::State& state)
{
    std::vector<unsigned char> copy(Frame().size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), Frame().data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(OursCellMeans)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenCvAreaResize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CopyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    using Clock = kyv::bench::MedianTimeReporter::Clock;
    benchmark::Initialize(&argc, argv);
    cv::setNumThreads(1);
    kyv::bench::MedianTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio ours / peer (medians, one thread):\n");
    std::printf("  %-40s %6s %6s\n", "", "real", "cpu");
    for (const char* peer : {"OpenCvAreaResize", "CopyFrame"})
        std::printf("  %-40s %6.2f %6.2f\n", (std::string("measure_cell_means / ") + peer).c_str(),
                    reporter.Ratio("OursCellMeans/real_time", std::string(peer) + "/real_time"),
                    reporter.Ratio("OursCellMeans/real_time", std::string(peer) + "/real_time",
                                   Clock::Cpu));
    return 0;
}
