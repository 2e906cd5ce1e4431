// The lighting window's grid at its 200 ms refresh: painting the 169 cells
// with their texts into the cached image against a plain copy of an image of
// the same size (what the screen update alone costs). The time per tick is
// the painting's time per iteration.

#include "gui/setup/lighting/IntensityGrid.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

// The picture box's 3975 x 3255 twips at 15 twips per pixel.
const QSize kGridSize(265, 217);

std::vector<std::int32_t> Ramp(int shift)
{
    std::vector<std::int32_t> values(gui::IntensityGrid::kValues);
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = static_cast<std::int32_t>((k + static_cast<std::size_t>(shift)) % 256);
    return values;
}

void PaintGridTick(benchmark::State& state)
{
    QImage image(kGridSize, QImage::Format_RGB32);
    int tick = 0;
    for (auto _ : state)
    {
        gui::IntensityGrid::PaintInto(image, Ramp(tick++));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(PaintGridTick)->Repetitions(5);

void CopyGridImage(benchmark::State& state)
{
    QImage source(kGridSize, QImage::Format_RGB32);
    source.fill(Qt::gray);
    QImage target(kGridSize, QImage::Format_RGB32);
    for (auto _ : state)
    {
        std::copy(source.constBits(), source.constBits() + source.sizeInBytes(), target.bits());
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(CopyGridImage)->Repetitions(5);

} // namespace
