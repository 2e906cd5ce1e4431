// Components per second of the algorithm entries on fixed painted
// components, each against a copy of the component box of the three planes
// (the floor a board of thousands of components on one thread cannot beat).
// Rows: 't' transistors located in the placement application (quadrants)
// and judged after reflow (the joint inspection). The ratios of the medians
// are printed after the runs.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/common/OpenCvPeers.h"
#include "engine/components/transistor/TransistorInspector.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/lighting/legacy/LightModes.h"
#include "platform/sim/scene/PartPainter.h"

namespace
{

constexpr int kWidth = 200;
constexpr int kHeight = 200;
constexpr int kCx = 100, kCy = 100, kHalf = 25;

// A SOT-23 upright at the picture's centre in all three planes, with the
// type values the inspection reads.
struct TransistorPicture
{
    std::vector<unsigned char> red, green, blue, display;
    TransistorPicture()
    {
        kyv::sim::PartPainter painter(kWidth, kHeight);
        for (const auto& [x, y] : {std::pair{90.0, 114.0}, {110.0, 114.0}, {100.0, 86.0}})
            painter.AddPad(x, y, 12, 14);
        painter.AddBody(kCx, kCy, 30, 16);
        for (const auto& [x, y] : {std::pair{90.0, 112.0}, {110.0, 112.0}, {100.0, 88.0}})
            painter.AddLead(x, y, 6, 8);
        painter.SetNoise(4, 7);
        red = painter.Paint();
        green = blue = display = red;
        vram = red.data();
        vram2 = green.data();
        vram3 = blue.data();
        gram = display.data();
        XS = image_pitch = gram_pitch = kWidth;
        YS = kHeight;
        CurTypeGeometry& g = scan_context().road.dispatch.geometry;
        g = CurTypeGeometry{};
        g.bodyLengthX = 20;
        g.bodyLengthY = 24;
        g.leads = {6, 8, 4, 24, 0};
        g.pads = {12, 14, 0, 4, 0};
        scan_context().scan.fast = 1;
    }
};

void RunTransistor(benchmark::State& state, int application, int method)
{
    TransistorPicture picture;
    scan_context().road.dispatch.geometry.camdata = {0, 0, 0, method};
    set_current_application(application);
    AlgResults results{};
    for (auto _ : state)
    {
        inspect_transistor(kCx - kHalf, kCy - kHalf, kCx + kHalf, kCy + kHalf, 0, 0, results);
        benchmark::DoNotOptimize(results.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void OursTransistorPlacement(benchmark::State& state)
{
    RunTransistor(state, kApplicationGeneral, 1);
}

void OursTransistorJoints(benchmark::State& state)
{
    RunTransistor(state, kApplicationPost, 2);
}

// The component box of the three planes copied row by row.
void MemcpyTransistor(benchmark::State& state)
{
    TransistorPicture picture;
    std::vector<unsigned char> copy(3u * 2 * kHalf * 2 * kHalf);
    for (auto _ : state)
    {
        unsigned char* to = copy.data();
        for (const auto* plane : {&picture.red, &picture.green, &picture.blue})
            for (int y = kCy - kHalf; y < kCy + kHalf; ++y)
            {
                std::memcpy(to, plane->data() + y * kWidth + kCx - kHalf, 2 * kHalf);
                to += 2 * kHalf;
            }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(OursTransistorPlacement)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OursTransistorJoints)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(MemcpyTransistor)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    return kyv::bench::RunWithRatios(
        argc, argv,
        {{"'t' placement / memcpy", "OursTransistorPlacement", "MemcpyTransistor"},
         {"'t' joints / memcpy", "OursTransistorJoints", "MemcpyTransistor"}});
}
