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

#include <cstdio>
#include <cstring>
#include <memory>

std::vector<ComponentCase>& component_cases()
{
    static std::vector<ComponentCase> cases;
    return cases;
}

std::vector<ComponentRatio>& component_ratios()
{
    static std::vector<ComponentRatio> ratios;
    return ratios;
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
}

void CopyPlanes(benchmark::State& state, ComponentPlanes* planes)
{
    ComponentPlanes copy;
    copy.Make(planes->width, planes->height, 0);
    for (auto _ : state)
    {
        std::memcpy(copy.red.data(), planes->red.data(), planes->red.size());
        std::memcpy(copy.green.data(), planes->green.data(), planes->green.size());
        std::memcpy(copy.blue.data(), planes->blue.data(), planes->blue.size());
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
        benchmark::RegisterBenchmark(("Memcpy" + c.name).c_str(), CopyPlanes, p)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    kyv::bench::MedianTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio ours / memcpy (medians; real, processor):\n");
    for (const ComponentCase& c : component_cases())
        kyv::bench::PrintRealTimeRatio(reporter, c.label.c_str(), "Ours" + c.name,
                                       "Memcpy" + c.name);
    for (const ComponentRatio& r : component_ratios())
        kyv::bench::PrintRealTimeRatio(reporter, r.label.c_str(), r.ours, r.peer);
    return 0;
}
