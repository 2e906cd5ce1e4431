// The feature finder's labelling (a raster pass and four propagation passes)
// of one half of a painted chip box, binarised as the finder binarises it,
// against OpenCV's 8-connected components of the same region, on boxes of
// 60 x 100 to 240 x 400 pixels. OpenCV on one thread. After the runs the
// ratio of each pair (ours / OpenCV, median real time) is printed.

#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include "bench/common/OpenCvPeers.h"
#include "engine/components/features/Feature.h"
#include "engine/image/display/ImagePlanes.h"
#include "platform/sim/scene/PartPainter.h"

#include <vector>

namespace
{

constexpr int kWidth = 320;
constexpr int kHeight = 480;

// A chip of the box's size (scale 1 is a box of 60 x 100) with its
// terminations and joints, painted once and binarised by region 1's
// preparation; the box's top-left corner is (10, 10).
struct ChipPicture
{
    std::vector<unsigned char> pixels;
    int boxWidth = 0;
    int boxHeight = 0;
};

ChipPicture Picture(int scale)
{
    ChipPicture p;
    p.boxWidth = 60 * scale;
    p.boxHeight = 100 * scale;
    kyv::sim::PartPainter painter(kWidth, kHeight);
    painter.AddChip({10 + p.boxWidth / 2.0, 10 + p.boxHeight / 2.0, 60.0 * scale, 30.0 * scale,
                     12.0 * scale, 10.0 * scale, 26.0 * scale});
    painter.SetNoise(4, 11);
    p.pixels = painter.Paint();
    XS = kWidth;
    YS = kHeight;
    image_pitch = kWidth;
    pixel_step = 1;
    CFeature finder(10, 10, 10 + p.boxWidth, 10 + p.boxHeight, 0, p.pixels.data(), {});
    finder.MakeRegionCurrent(1);
    finder.PrepareRegion(1);
    return p;
}

void OursLabelling(benchmark::State& state)
{
    ChipPicture p = Picture(static_cast<int>(state.range(0)));
    CFeature finder(10, 10, 10 + p.boxWidth, 10 + p.boxHeight, 0, p.pixels.data(), {});
    finder.MakeRegionCurrent(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(finder.LabelBlobs());
}

void OpenCvLabelling(benchmark::State& state)
{
    ChipPicture p = Picture(static_cast<int>(state.range(0)));
    const cv::Mat region = cv::Mat(kHeight, kWidth, CV_8UC1, p.pixels.data())(
        cv::Rect(10, 10, p.boxWidth + 1, p.boxHeight / 2 + 1));
    cv::Mat labels;
    for (auto _ : state)
        benchmark::DoNotOptimize(cv::connectedComponents(region, labels, 8, CV_32S));
}

} // namespace

BENCHMARK(OursLabelling)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OpenCvLabelling)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    return kyv::bench::RunAgainstOpenCv(argc, argv, {"Labelling/1", "Labelling/2", "Labelling/4"});
}
