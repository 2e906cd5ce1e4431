// The older view road's local threshold image against OpenCV's mean
// adaptive threshold, and its bright-blob labelling against OpenCV's
// connected components with statistics, on one 768 x 576 grey image with
// OpenCV on one thread. After the runs the ratio of each pair (ours /
// OpenCV, median real time) is printed.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/common/MedianTimes.h"
#include "bench/common/OpenCvPeers.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/algorithms/BoxImageOps.h"

namespace
{

constexpr int kWidth = 768;
constexpr int kHeight = 576;

// Grey 40 with 120 bright blobs of 5 x 5 pixels in a grid, and some noise.
std::vector<unsigned char>& Source()
{
    // Made once, on first use. The benchmarks work on copies, so none of them can alter the input
    // of another.
    static std::vector<unsigned char> source = []
    {
        cv::Mat image(kHeight, kWidth, CV_8UC1, cv::Scalar(40));
        cv::Mat noise(kHeight, kWidth, CV_8UC1);
        // The upper limit is exclusive, so the noise is 0 to 19 and the background ends up at 40
        // to 59, well below the 128 used for the blobs. The squares are drawn after it and stay at
        // exactly 220.
        cv::RNG(42).fill(noise, cv::RNG::UNIFORM, 0, 20);
        image += noise;
        // y runs 20, 68 up to 548 and x runs 20, 84 up to 724: 12 rows of 12 squares.
        for (int y = 20; y + 10 < kHeight; y += 48)
            for (int x = 20; x + 10 < kWidth; x += 64)
                cv::rectangle(image, cv::Rect(x, y, 5, 5), cv::Scalar(220), cv::FILLED);
        // A freshly created matrix has no gaps between its rows, so one range covers all pixels.
        return std::vector<unsigned char>(image.data, image.data + image.total());
    }();
    return source;
}

// Points the engine's global image state at the given buffer. vram keeps a bare pointer, so the
// vector must stay alive and must not be resized while engine code reads through it.
void UseImage(std::vector<unsigned char>& image)
{
    XS = kWidth;
    YS = kHeight;
    image_pitch = kWidth;
    vram = image.data();
}

void OursThreshold(benchmark::State& state)
{
    std::vector<unsigned char> image = Source();
    std::vector<unsigned char> out(image.size());
    UseImage(image);
    for (auto _ : state)
    {
        local_threshold_image(0, 0, kWidth - 1, kHeight - 1, image.data(), out.data(), 0, 0, 5, 5,
                              10);
        benchmark::DoNotOptimize(out.data());
    }
}

void OpenCvThreshold(benchmark::State& state)
{
    std::vector<unsigned char> image = Source();
    // The matrix only wraps the vector's memory, so the vector has to outlive it.
    const cv::Mat in(kHeight, kWidth, CV_8UC1, image.data());
    cv::Mat out;
    for (auto _ : state)
    {
        // A block of 11 reaches 5 pixels to each side of the centre, in line with the 5, 5 given
        // to local_threshold_image. OpenCV subtracts the constant from the mean, so -10 raises the
        // threshold: with a mean of 50, pixels above 60 become 255.
        cv::adaptiveThreshold(in, out, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY, 11, -10);
        benchmark::DoNotOptimize(out.data);
    }
}

void OursBlobs(benchmark::State& state)
{
    std::vector<unsigned char> image = Source();
    std::vector<unsigned char> labels(image.size());
    std::vector<BlobBox> boxes;
    UseImage(image);
    for (auto _ : state)
    {
        label_bright_blobs(image.data(), labels.data(), 0, 0, kWidth - 1, kHeight - 1, 0, 0, 128,
                           boxes);
        benchmark::DoNotOptimize(boxes.data());
    }
}

void OpenCvBlobs(benchmark::State& state)
{
    std::vector<unsigned char> image = Source();
    const cv::Mat in(kHeight, kWidth, CV_8UC1, image.data());
    cv::Mat mask, labels, stats, centroids;
    for (auto _ : state)
    {
        // Thresholding belongs to the timed work, because label_bright_blobs also starts from the
        // grey image and gets the 128 itself.
        mask = in >= 128;
        benchmark::DoNotOptimize(
            cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8));
    }
}

} // namespace

// UseRealTime adds "/real_time" to the reported name. main puts the names together from "Ours" or
// "OpenCv", the kernel and that suffix, so a renamed function needs the same change there.
BENCHMARK(OursThreshold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenCvThreshold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OursBlobs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenCvBlobs)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    kyv::bench::OneThreadEach();
    kyv::bench::MedianTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio ours / OpenCV (medians; ours on %d thread, OpenCV on %d):\n",
                kyv::ipl::ThreadCount(), cv::getNumThreads());
    for (const char* kernel : {"Threshold", "Blobs"})
    {
        const std::string ours = std::string("Ours") + kernel + "/real_time";
        const std::string peer = std::string("OpenCv") + kernel + "/real_time";
        // Above 1 means ours took longer than OpenCV.
        std::printf("  %-12s %6.2f\n", kernel, reporter.Ratio(ours, peer));
    }
    return 0;
}
