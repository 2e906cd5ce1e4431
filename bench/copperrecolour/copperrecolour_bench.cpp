// RecolourPixelsInArea over a 640 x 480 colour picture with copper pads,
// against a copy of the three planes (the memory bound) and against OpenCV
// computing the same squared-distance mask and painting through it. After
// the first pass nothing is near copper any more, so every pass reads the
// three planes and compares (what the measure does on a board). OpenCV on
// one thread; the ratios of the medians are printed after the runs.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include <opencv2/core.hpp>

#include "bench/common/OpenCvPeers.h"
#include "engine/components/colour/CopperLevel.h"
#include "engine/image/display/ImagePlanes.h"
#include "platform/sim/scene/PartPainter.h"

namespace
{

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct RecolourPlanes
{
    std::vector<unsigned char> red, green, blue;
    RecolourPlanes()
    {
        const std::size_t bytes = static_cast<std::size_t>(kWidth) * kHeight;
        red.assign(bytes, 0);
        green.assign(bytes, 0);
        blue.assign(bytes, 0);
        kyv::sim::PartPainter painter(kWidth, kHeight, 90);
        for (int y = 40; y < kHeight - 40; y += 80)
            for (int x = 40; x < kWidth - 40; x += 80)
                painter.AddCopper(x, y, 24, 16).AddBody(x + 20, y, 12, 10);
        painter.SetNoise(20, 3);
        painter.PaintColour(red.data(), green.data(), blue.data(), kWidth);
    }
};

void OursRecolour(benchmark::State& state)
{
    RecolourPlanes planes;
    vram = planes.red.data();
    vram2 = planes.green.data();
    vram3 = planes.blue.data();
    XS = image_pitch = kWidth;
    YS = kHeight;
    set_copper_level("REMAP 210 100 50 60 60 60 50");
    for (auto _ : state)
        benchmark::DoNotOptimize(RecolourPixelsInArea(0, 0, kWidth, kHeight));
}

void MemcpyRecolour(benchmark::State& state)
{
    RecolourPlanes planes;
    RecolourPlanes copies;
    for (auto _ : state)
    {
        std::memcpy(copies.red.data(), planes.red.data(), planes.red.size());
        std::memcpy(copies.green.data(), planes.green.data(), planes.green.size());
        std::memcpy(copies.blue.data(), planes.blue.data(), planes.blue.size());
        benchmark::ClobberMemory();
    }
}

void OpenCvRecolour(benchmark::State& state)
{
    RecolourPlanes planes;
    cv::Mat r(kHeight, kWidth, CV_8UC1, planes.red.data());
    cv::Mat g(kHeight, kWidth, CV_8UC1, planes.green.data());
    cv::Mat b(kHeight, kWidth, CV_8UC1, planes.blue.data());
    cv::Mat dr, dg, db, distance, mask;
    for (auto _ : state)
    {
        r.convertTo(dr, CV_32S, 1, -210);
        g.convertTo(dg, CV_32S, 1, -100);
        b.convertTo(db, CV_32S, 1, -50);
        distance = dr.mul(dr) + dg.mul(dg) + db.mul(db);
        mask = distance < 50 * 50;
        r.setTo(60, mask);
        g.setTo(60, mask);
        b.setTo(60, mask);
        benchmark::DoNotOptimize(cv::countNonZero(mask));
    }
}

} // namespace

BENCHMARK(OursRecolour)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(MemcpyRecolour)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OpenCvRecolour)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    return kyv::bench::RunWithRatios(argc, argv,
                                     {{"Recolour / memcpy", "OursRecolour", "MemcpyRecolour"},
                                      {"Recolour / OpenCV", "OursRecolour", "OpenCvRecolour"}});
}
