// The blob labelling of a component box (with a border trace of every blob,
// as the masking does) against OpenCV's connected components with
// statistics, on boxes of 64 to 300 pixels; and the span seed fill of a
// large region against cv::floodFill. OpenCV on one thread. After the runs
// the ratio of each pair (ours / OpenCV, median real time) is printed.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "bench/common/OpenCvPeers.h"
#include "engine/components/blobs/BlobLabelling.h"
#include "engine/components/blobs/BorderTrace.h"
#include "engine/components/blobs/SeedFill.h"
#include "engine/image/display/ImagePlanes.h"

namespace
{

constexpr int kSide = 320;

// Dark grey (40 to 59) with bright lead-sized blobs (6 x 10) every 24
// pixels: fewer than 255 in the largest box.
const std::vector<unsigned char>& BlobSource()
{
    static const std::vector<unsigned char> source = []
    {
        std::vector<unsigned char> image(static_cast<std::size_t>(kSide) * kSide);
        std::mt19937 rng(7);
        for (unsigned char& p : image)
            p = static_cast<unsigned char>(40 + rng() % 20);
        for (int top = 4; top + 12 < kSide; top += 24)
            for (int left = 4; left + 8 < kSide; left += 24)
                for (int y = top; y < top + 10; ++y)
                    for (int x = left; x < left + 6; ++x)
                        image[static_cast<std::size_t>(y * kSide + x)] = 220;
        return image;
    }();
    return source;
}

void UseBlobPlanes(std::vector<unsigned char>& image)
{
    XS = kSide;
    YS = kSide;
    image_pitch = kSide;
    vram = image.data();
}

void OursBlobs(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    std::vector<unsigned char> image = BlobSource();
    std::vector<unsigned char> labels(image.size());
    UseBlobPlanes(image);
    for (auto _ : state)
    {
        const int n = blob_colour(image.data(), 0, 0, side - 1, side - 1, 128, labels.data(), 0, 0);
        for (int i = 0; i < n; ++i)
        {
            BorderTrace t;
            const BlobRecord& b = blob_table()[static_cast<std::size_t>(i)];
            trace_blob_border(b.startX, b.startY, 0, 0, 'u', 0, 128, 0, &t);
            benchmark::DoNotOptimize(t.perimeter);
        }
    }
}

void OpenCvBlobs(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    std::vector<unsigned char> image = BlobSource();
    const cv::Mat in = cv::Mat(kSide, kSide, CV_8UC1, image.data())(cv::Rect(0, 0, side, side));
    cv::Mat mask, labels, stats, centroids;
    for (auto _ : state)
    {
        mask = in >= 128;
        benchmark::DoNotOptimize(
            cv::connectedComponentsWithStats(mask, labels, stats, centroids, 4));
    }
}

// A comb of one-pixel teeth: many spans for the fill.
std::vector<unsigned char> Comb()
{
    std::vector<unsigned char> image(static_cast<std::size_t>(kSide) * kSide, 0);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (x % 2 == 0 || y % 2 == 0)
                image[static_cast<std::size_t>(y * kSide + x)] = 9;
    return image;
}

void OursFill(benchmark::State& state)
{
    const std::vector<unsigned char> comb = Comb();
    std::vector<unsigned char> image = comb;
    UseBlobPlanes(image);
    int colour = 10;
    for (auto _ : state)
    {
        seed_fill(image.data(), 0, 0, colour);
        colour = colour == 250 ? 10 : colour + 1;
    }
}

void OpenCvFill(benchmark::State& state)
{
    std::vector<unsigned char> image = Comb();
    cv::Mat m(kSide, kSide, CV_8UC1, image.data());
    int colour = 10;
    for (auto _ : state)
    {
        cv::floodFill(m, cv::Point(0, 0), cv::Scalar(colour), nullptr, cv::Scalar(0), cv::Scalar(0),
                      4);
        colour = colour == 250 ? 10 : colour + 1;
    }
}

} // namespace

BENCHMARK(OursBlobs)->Arg(64)->Arg(150)->Arg(300)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OpenCvBlobs)->Arg(64)->Arg(150)->Arg(300)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OursFill)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OpenCvFill)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    return kyv::bench::RunAgainstOpenCv(argc, argv, {"Blobs/64", "Blobs/150", "Blobs/300", "Fill"});
}
