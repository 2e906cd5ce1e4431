// Components (or joints) per second of the letter entries on fixed painted
// components (the cases of ComponentCases.h), each against a memcpy of the
// same component's three planes; one thread each. A board holds thousands
// of these on one thread, so the ratios are printed after the runs.

#include "bench/common/MedianTimes.h"
#include "bench/componententries/ComponentCases.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

std::vector<ComponentCase>& component_cases()
{
    static std::vector<ComponentCase> cases;
    return cases;
}

void ComponentPlanes::Attach()
{
    vram = red.data();
    vram2 = green.data();
    vram3 = blue.data();
    gram = graphics.data();
    XS = image_pitch = gram_pitch = width;
    YS = height;
    third_image_present = 1;
    scan_context().scan.fast = 1;
}

namespace
{

void Inspect(benchmark::State& state, ComponentCase* c, ComponentPlanes* planes)
{
    planes->Attach();
    c->prepare(*planes);
    for (auto _ : state)
        c->inspect();
    state.SetItemsProcessed(state.iterations());
    if (c->finish)
        c->finish();
}

// The rows of the box in the three planes, one after another.
void CopyBox(const ComponentPlanes& planes, const std::array<int, 4>& box,
             std::vector<unsigned char>& out)
{
    const auto width = static_cast<std::size_t>(box[2] - box[0]);
    unsigned char* to = out.data();
    for (const std::vector<unsigned char>* plane : {&planes.red, &planes.green, &planes.blue})
        for (int y = box[1]; y < box[3]; ++y)
        {
            std::memcpy(to, plane->data() + static_cast<std::size_t>(y) * planes.width + box[0],
                        width);
            to += width;
        }
}

void CopyPlanes(benchmark::State& state, const ComponentCase* c, ComponentPlanes* planes)
{
    std::array<int, 4> box = c->box;
    if (box == std::array<int, 4>{})
        box = {0, 0, planes->width, planes->height};
    std::vector<unsigned char> copy(3 * static_cast<std::size_t>(box[2] - box[0]) *
                                    static_cast<std::size_t>(box[3] - box[1]));
    for (auto _ : state)
    {
        CopyBox(*planes, box, copy);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::unique_ptr<ComponentPlanes>> planes;
    for (ComponentCase& c : component_cases())
    {
        planes.push_back(std::make_unique<ComponentPlanes>());
        ComponentPlanes* p = planes.back().get();
        // The memcpy runs after the case has painted its planes.
        benchmark::RegisterBenchmark(("Ours" + c.name).c_str(), Inspect, &c, p)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("Memcpy" + c.name).c_str(), CopyPlanes, &c, p)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    kyv::bench::MedianTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio ours / memcpy of the three planes (medians; real, processor):\n");
    for (const ComponentCase& c : component_cases())
        kyv::bench::PrintRealTimeRatio(reporter, c.label.c_str(), "Ours" + c.name,
                                       "Memcpy" + c.name);
    return 0;
}
