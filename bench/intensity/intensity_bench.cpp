// The cell means of the intensity calibration on a full camera frame
// (2352 x 2000) against OpenCV's area resize to 13 x 13 on one thread, and
// against one copy of the frame as the bound of reading it.

#include "bench/common/OpenCvPeers.h"
#include "bench/support/MedianRatioReporter.h"

#include "engine/image/display/ImagePlanes.h"
#include "engine/paste/intensity/IntensityCalibration.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <vector>

namespace
{

// The benchmarks read one synthetic frame, which Frame builds on first use and then shares, so
// none of them may write to it. The engine routine gets it through the globals vram, XS, YS and
// image_pitch, the peers through a matrix header or a plain pointer. main pairs the medians by
// registered name.
constexpr int kWidth = 2352;
constexpr int kHeight = 2000;

std::vector<unsigned char>& Frame()
{
    static std::vector<unsigned char> frame = []
    {
        std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight);
        // The pattern varies in both directions without a random source: x 100, y 50 gives 300 +
        // 250 + 86 = 636, whose low eight bits are 124.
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
    // Leaves no pointer to the frame behind for whatever runs next.
    vram = nullptr;
}

void OpenCvAreaResize(benchmark::State& state)
{
    const cv::Mat frame(kHeight, kWidth, CV_8UC1, Frame().data());
    cv::Mat cells;
    for (auto _ : state)
    {
        // A cell is about 180.9 x 153.8 pixels, so INTER_AREA weights the pixels on cell borders
        // by the part inside the cell.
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

// UseRealTime adds "/real_time" to the registered name, which is why the names in main carry that
// ending.
BENCHMARK(OursCellMeans)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenCvAreaResize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CopyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    kyv::bench::OneThreadEach();
    kyv::bench::MedianRatioReporter reporter(
        {{"measure_cell_means / OpenCV resize INTER_AREA 13 x 13 (one thread)",
          "OursCellMeans/real_time", "OpenCvAreaResize/real_time"},
         {"measure_cell_means / memcpy of the frame", "OursCellMeans/real_time",
          "CopyFrame/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
