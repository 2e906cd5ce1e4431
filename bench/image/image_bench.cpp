// CImage filters, rotation, decimation and CHistogram against their OpenCV
// peers on a 2352 x 2000 grey image. After the runs the ratio of each pair
// (ours / OpenCV, median real time of the same run) is printed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/common/MedianTimes.h"
#include "engine/image/CHistogram.h"
#include "engine/image/CImage.h"
#include "platform/ipl/Filters.h"
#include "platform/ipl/Geometry.h"
#include "platform/ipl/Parallel.h"

namespace
{

// Runs each image operation through the kyv::ipl filters or CHistogram and again through OpenCV,
// on one shared picture of smoothed noise, and then prints a ratio for each pair. The functions
// come in twos, named Ours and OpenCv with the same ending and registered with the same arguments;
// main finds the peer by swapping that prefix, so the rest of the two names must match. main also
// settles the thread counts of both libraries before the first run.
constexpr int kWidth = 2352;
constexpr int kHeight = 2000;

const cv::Mat& Source()
{
    static const cv::Mat source = []
    {
        cv::Mat noise(kHeight, kWidth, CV_8UC1);
        // The upper bound is exclusive, so the noise covers 0 to 255. The seed is fixed, which
        // keeps the picture the same from run to run.
        cv::RNG(42).fill(noise, cv::RNG::UNIFORM, 0, 256);
        cv::Mat smooth;
        // An empty kernel size lets OpenCV derive it from the sigma of 2. The blur makes
        // neighbouring pixels related, unlike raw noise.
        cv::GaussianBlur(noise, smooth, cv::Size(0, 0), 2.0);
        return smooth;
    }();
    return source;
}

// A CImage holding the source; its pixels are viewed by OpenCV too.
struct Images
{
    CImage source;
    CImage target;
    Images()
    {
        source.Create(kWidth, kHeight, IMAGE_GRAY_8U);
        target.Create(kWidth, kHeight, IMAGE_GRAY_8U);
        // The temporary Mat only wraps the CImage's pixels, so Create has to come first. copyTo
        // writes in place because size and type already match; otherwise it would allocate a new
        // buffer and leave the CImage unfilled. The row step is passed since rows may be wider
        // than their pixels.
        Source().copyTo(cv::Mat(kHeight, kWidth, CV_8UC1, source.Data(),
                                static_cast<std::size_t>(source.WidthStep())));
    }
};

void OursMedian(benchmark::State& state)
{
    Images images;
    const int k = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        // The last two arguments put the anchor in the middle of the window: 1 for a size of 3, 2
        // for a size of 5.
        kyv::ipl::MedianFilter(*images.source.Header(), *images.target.Header(), k, k, k / 2,
                               k / 2);
        // Makes the compiler treat the written pixels as used, so the work is not dropped.
        benchmark::ClobberMemory();
    }
}

void OpenCvMedian(benchmark::State& state)
{
    cv::Mat out;
    const int k = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        cv::medianBlur(Source(), out, k);
        benchmark::ClobberMemory();
    }
}

void OursBlur(benchmark::State& state)
{
    Images images;
    for (auto _ : state)
    {
        kyv::ipl::Blur(*images.source.Header(), *images.target.Header(), 3, 3, 1, 1);
        benchmark::ClobberMemory();
    }
}

void OpenCvBlur(benchmark::State& state)
{
    cv::Mat out;
    for (auto _ : state)
    {
        // Point(-1, -1) means the kernel's centre, the same as the anchor (1, 1) given to
        // kyv::ipl::Blur. Pixels beyond the border repeat the edge.
        cv::blur(Source(), out, cv::Size(3, 3), cv::Point(-1, -1), cv::BORDER_REPLICATE);
        benchmark::ClobberMemory();
    }
}

void OursRotate(benchmark::State& state)
{
    Images images;
    double xs = 0;
    double ys = 0;
    // The shifts for a turn of 7.5 degrees about the centre (1176, 1000) are worked out once,
    // outside the timing, like the peer's matrix.
    kyv::ipl::GetRotateShift(kWidth / 2.0, kHeight / 2.0, 7.5, xs, ys);
    for (auto _ : state)
    {
        kyv::ipl::Rotate(*images.source.Header(), *images.target.Header(), 7.5, xs, ys,
                         kyv::ipl::Interpolation::Linear);
        benchmark::ClobberMemory();
    }
}

void OpenCvRotate(benchmark::State& state)
{
    // BORDER_TRANSPARENT leaves target pixels alone where the source has nothing to give, so the
    // target needs defined contents beforehand.
    cv::Mat out = Source().clone();
    const cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(kWidth / 2.0f, kHeight / 2.0f), 7.5, 1.0);
    for (auto _ : state)
    {
        cv::warpAffine(Source(), out, m, Source().size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
        benchmark::ClobberMemory();
    }
}

void OursDecimate(benchmark::State& state)
{
    Images images;
    const int f = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        kyv::ipl::Decimate(*images.source.Header(), *images.target.Header(), 1, f, 1, f,
                           kyv::ipl::Interpolation::Super);
        benchmark::ClobberMemory();
    }
}

void OpenCvDecimate(benchmark::State& state)
{
    cv::Mat out;
    // The factor is the reciprocal of the argument: 2 gives 0.5 and a 1176 x 1000 result, 4 gives
    // 588 x 500. resize works that size out because it is passed an empty one.
    const double f = 1.0 / static_cast<double>(state.range(0));
    for (auto _ : state)
    {
        cv::resize(Source(), out, cv::Size(), f, f, cv::INTER_AREA);
        benchmark::ClobberMemory();
    }
}

void OursHistogram(benchmark::State& state)
{
    Images images;
    for (auto _ : state)
    {
        // The histogram is constructed anew in each iteration, so construction is timed along with
        // the mean.
        CHistogram histogram(&images.source, 0, 0, kWidth, kHeight);
        benchmark::DoNotOptimize(histogram.GetMean());
    }
}

void OpenCvHistogram(benchmark::State& state)
{
    cv::Mat hist;
    const int size = 256;
    // The upper end is exclusive; 256 is needed to count the value 255, and with 256 bins each
    // grey value gets its own.
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    const int channel = 0;
    for (auto _ : state)
    {
        cv::calcHist(&Source(), 1, &channel, cv::Mat(), hist, 1, &size, ranges);
        benchmark::DoNotOptimize(hist.data);
    }
}

} // namespace

// The argument and the real-time setting both enter the run name, as in OursMedian/3/real_time.
BENCHMARK(OursMedian)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenCvMedian)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OursBlur)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenCvBlur)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OursRotate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenCvRotate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OursDecimate)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenCvDecimate)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OursHistogram)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenCvHistogram)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    using Clock = kyv::bench::MedianTimeReporter::Clock;
    benchmark::Initialize(&argc, argv);
    // Both sides run on the same number of threads, or the ratio compares
    // threads, not kernels: one by default, BENCH_IPL_THREADS=n asks for n.
    // Where OpenCV's build cannot give what is asked, ours takes its count.
    int threads = 1;
    // atoi gives 0 for text that is not a number, so such text, zero and negative counts all end
    // up as one thread.
    if (const char* asked = std::getenv("BENCH_IPL_THREADS"))
        threads = std::max(1, std::atoi(asked));
    cv::setNumThreads(threads);
    kyv::ipl::SetThreadCount(std::max(1, cv::getNumThreads()));
    kyv::bench::MedianTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Processor time is shown beside real time only when both sides run on
    // one thread (it counts the calling thread alone).
    const bool oneThread = kyv::ipl::ThreadCount() == 1 && cv::getNumThreads() == 1;
    std::printf("\nratio ours / OpenCV (medians; ours %d threads, OpenCV %d):\n",
                kyv::ipl::ThreadCount(), cv::getNumThreads());
    std::printf("  %-28s %6s %6s\n", "", "real", oneThread ? "cpu" : "");
    for (const std::string& name : reporter.Names())
    {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (name.rfind("Ours", 0) != 0)
        {
            continue;
        }
        // OursMedian/3/real_time leaves Median/3/real_time, whose peer is
        // OpenCvMedian/3/real_time; the printed row reads Median/3.
        const std::string kernel = name.substr(4);
        const std::string peer = "OpenCv" + kernel;
        const double real = reporter.Ratio(name, peer);
        // Only a positive ratio gets a row in the table.
        if (real <= 0)
        {
            continue;
        }
        std::printf("  %-28s %6.2f", kernel.substr(0, kernel.rfind("/real_time")).c_str(), real);
        if (oneThread)
        {
            std::printf(" %6.2f", reporter.Ratio(name, peer, Clock::Cpu));
        }
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
