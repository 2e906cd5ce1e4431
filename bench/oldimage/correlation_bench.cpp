// coor_no over every position of a search area against OpenCV's
// matchTemplate (normalised correlation coefficient) over the same area.
// Run by hand; the ratio ours / OpenCV is printed at the end.

#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/TemplateCorrelation.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr int kImageWidth = 2352;
constexpr int kImageHeight = 2000;

struct Scene
{
    cv::Mat image = cv::Mat(kImageHeight, kImageWidth, CV_8U);
    std::vector<int> templ;
    cv::Mat templ8;

    explicit Scene(int side)
    {
        cv::randu(image, 0, 256);
        cv::GaussianBlur(image, image, cv::Size(5, 5), 1.5);
        templ8 = image(cv::Rect(500, 400, side, side)).clone();
        templ.assign(templ8.begin<unsigned char>(), templ8.end<unsigned char>());
        XS = kImageWidth;
        YS = kImageHeight;
        image_pitch = kImageWidth;
        pixel_step = 1;
    }
};

// Positions searched: a square of `area` x `area` top-left corners.
void Ours(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const int area = static_cast<int>(state.range(1));
    Scene scene(side);
    for (auto _ : state)
    {
        template_stats(scene.templ.data(), side, side, 1, 1);
        double best = 0;
        for (int y = 400 - area / 2; y < 400 + area / 2; ++y)
            for (int x = 500 - area / 2; x < 500 + area / 2; ++x)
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
    const cv::Mat search =
        scene.image(cv::Rect(500 - area / 2, 400 - area / 2, area + side - 1, area + side - 1));
    cv::Mat result;
    for (auto _ : state)
    {
        cv::matchTemplate(search, scene.templ8, result, cv::TM_CCOEFF_NORMED);
        benchmark::DoNotOptimize(result.data);
    }
}

} // namespace

BENCHMARK(Ours)->Args({32, 64})->Args({64, 64})->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCv)->Args({32, 64})->Args({64, 64})->Unit(benchmark::kMillisecond);

// The ratio ours / OpenCV per configuration, from the benchmark's own runs.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const char* args : {"32/64", "64/64"})
        {
            const double ours = times_[std::string("Ours/") + args];
            const double peer = times_[std::string("OpenCv/") + args];
            if (peer > 0)
                std::printf("coor_no / matchTemplate (template/area %s): %.2f\n", args,
                            ours / peer);
        }
    }

private:
    std::map<std::string, double> times_;
};

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
