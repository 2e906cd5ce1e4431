// coor_no over every position of a search area against OpenCV's
// matchTemplate (normalised correlation coefficient) over the same area, on
// one thread each: the area scored as one grid (coor_no_grid, whose windows
// share running sums) and position by position (coor_no, as a hill climb
// scores its scattered positions). Run by hand; the ratios ours / OpenCV
// from the medians of the run are printed at the end.

#include "bench/common/MedianTimes.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/TemplateCorrelation.h"

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr int kImageWidth = 2352;
constexpr int kImageHeight = 2000;
constexpr int kCentreX = 500;
constexpr int kCentreY = 400;

struct Scene
{
    cv::Mat image = cv::Mat(kImageHeight, kImageWidth, CV_8U);
    std::vector<int> templ;
    cv::Mat templ8;

    explicit Scene(int side)
    {
        cv::randu(image, 0, 256);
        cv::GaussianBlur(image, image, cv::Size(5, 5), 1.5);
        templ8 = image(cv::Rect(kCentreX, kCentreY, side, side)).clone();
        templ.assign(templ8.begin<unsigned char>(), templ8.end<unsigned char>());
        XS = kImageWidth;
        YS = kImageHeight;
        image_pitch = kImageWidth;
        pixel_step = 1;
    }
};

// Positions searched: a square of `area` x `area` top-left corners.
void OursGrid(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const int area = static_cast<int>(state.range(1));
    Scene scene(side);
    std::vector<double> scores(static_cast<std::size_t>(area * area));
    for (auto _ : state)
    {
        template_stats(scene.templ.data(), side, side, 1, 1);
        coor_no_grid(scene.image.data, kCentreX - area / 2, kCentreY - area / 2, area, area, 1, 1,
                     kImageWidth, scene.templ.data(), side, side, 1, 1, scores.data());
        benchmark::DoNotOptimize(*std::max_element(scores.begin(), scores.end()));
    }
}

void OursByPosition(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const int area = static_cast<int>(state.range(1));
    Scene scene(side);
    for (auto _ : state)
    {
        template_stats(scene.templ.data(), side, side, 1, 1);
        double best = 0;
        for (int y = kCentreY - area / 2; y < kCentreY + area / 2; ++y)
            for (int x = kCentreX - area / 2; x < kCentreX + area / 2; ++x)
                best = std::max(best, coor_no(scene.image.data, x, y, kImageWidth,
                                              scene.templ.data(), side, side, 1, 1));
        benchmark::DoNotOptimize(best);
    }
}

void OpenCv(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const int area = static_cast<int>(state.range(1));
    Scene scene(side);
    const cv::Mat search = scene.image(
        cv::Rect(kCentreX - area / 2, kCentreY - area / 2, area + side - 1, area + side - 1));
    cv::Mat result;
    for (auto _ : state)
    {
        cv::matchTemplate(search, scene.templ8, result, cv::TM_CCOEFF_NORMED);
        benchmark::DoNotOptimize(result.data);
    }
}

} // namespace

BENCHMARK(OursGrid)->Args({32, 64})->Args({64, 64})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OursByPosition)
    ->Args({32, 64})
    ->Args({64, 64})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(OpenCv)->Args({32, 64})->Args({64, 64})->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    using Clock = kyv::bench::MedianTimeReporter::Clock;
    benchmark::Initialize(&argc, argv);
    // coor_no runs on the calling thread: the peer runs on one too.
    cv::setNumThreads(1);
    kyv::bench::MedianTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio ours / matchTemplate (medians, one thread):\n");
    std::printf("  %-34s %6s %6s\n", "template/area", "real", "cpu");
    for (const char* args : {"32/64", "64/64"})
    {
        const std::string peer = std::string("OpenCv/") + args + "/real_time";
        for (const char* ours : {"OursGrid", "OursByPosition"})
        {
            const std::string name = std::string(ours) + "/" + args + "/real_time";
            const double real = reporter.Ratio(name, peer);
            if (real > 0)
                std::printf(
                    "  %-34s %6.2f %6.2f\n",
                    (std::string(args) +
                     (ours == std::string("OursGrid") ? " coor_no_grid" : " coor_no per position"))
                        .c_str(),
                    real, reporter.Ratio(name, peer, Clock::Cpu));
        }
    }
    benchmark::Shutdown();
    return 0;
}
