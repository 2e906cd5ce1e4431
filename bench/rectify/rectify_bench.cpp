// The rectification of one 1000-line block of 2352 columns of a 3-D scan
// (a sloping surface with deposits and empty pixels), without and with the
// X transform, against memcpy of the same bytes in the same run. Both run
// on one thread.

#include "engine/acquisition/rectify/ScanRectifier.h"

#include "bench/common/MedianTimes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace
{

// Each conversion benchmark builds its rectifier and a synthetic scan before its timing loop, then
// converts one block of that scan again and again into the same output buffer. The copy benchmark
// moves as many bytes out of an identical scan. All three run five repetitions under a reporter
// that keeps their times, and main looks the medians up by run name to print conversion time over
// copy time.
constexpr int kColumns = 2352;
constexpr int kBlock = 1000;
constexpr int kLines = 3000; // the second block is measured: it reads one row back
constexpr int kOutputLines = kLines + 100;

std::vector<unsigned char> RawScan()
{
    std::vector<unsigned char> pixels(std::size_t(kColumns) * kLines);
    // The fixed seed, with plain remainders instead of library distributions, gives every caller
    // the same scan, so the benchmarks work on equal data.
    std::mt19937 random(13);
    for (int r = 0; r < kLines; ++r)
        for (int c = 0; c < kColumns; ++c)
        {
            // The slope stays within 60 to 99: at row 80, column 160 it is 60 + (10 + 10) % 40 =
            // 80. Tiles of 40 by 40 on every seventh diagonal are then raised to 150 to 157, and
            // about one pixel in twenty drops to 0 to 9, whichever of the two it was.
            int grey = 60 + (c / 16 + r / 8) % 40;
            if ((c / 40 + r / 40) % 7 == 0)
                grey = 150 + static_cast<int>(random() % 8);
            if (random() % 20 == 0)
                grey = static_cast<int>(random() % 10);
            pixels[std::size_t(r) * kColumns + c] = static_cast<unsigned char>(grey);
        }
    return pixels;
}

void ConvertOneBlock(benchmark::State& state, bool transformX)
{
    RectifierSettings settings;
    settings.greysPerPixel = 8;
    settings.greyToHeight = 0.5;
    settings.lineRatio = 1141.0 / 512.0 / 20.0 * 8.0;
    settings.micronsPerPixelX = 10;
    settings.columnCount = kColumns;
    settings.transformX = transformX; // no file: the computed table
    ScanRectifier rectifier;
    // The tables are built here, outside the timing loop; on failure the run is marked as an error
    // and the loop is never entered.
    if (!rectifier.Update(settings))
    {
        state.SkipWithError("tables not built");
        return;
    }
    std::vector<unsigned char> raw = RawScan();
    // Filling the buffer touches its memory before timing starts, so first-use page faults stay
    // out of the measurement.
    std::vector<unsigned char> out(std::size_t(kColumns) * kOutputLines, 9);
    ScanImage in{raw.data(), kColumns, kLines};
    ScanImage sink{out.data(), kColumns, kOutputLines};
    for (auto _ : state)
    {
        rectifier.ConvertBlock(in, sink, kBlock, kBlock, kLines, false);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kColumns) * kBlock);
}

void BM_ConvertBlock(benchmark::State& state)
{
    ConvertOneBlock(state, false);
}
BENCHMARK(BM_ConvertBlock)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void BM_ConvertBlockTransformX(benchmark::State& state)
{
    ConvertOneBlock(state, true);
}
BENCHMARK(BM_ConvertBlockTransformX)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void BM_MemcpyBlock(benchmark::State& state)
{
    const std::vector<unsigned char> raw = RawScan();
    std::vector<unsigned char> out(raw.size());
    const std::size_t bytes = std::size_t(kColumns) * kBlock;
    for (auto _ : state)
    {
        // Skips the first 1000 lines and copies the next 2352 * 1000 = 2,352,000 bytes.
        std::memcpy(out.data() + bytes, raw.data() + bytes, bytes);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes));
}
BENCHMARK(BM_MemcpyBlock)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    kyv::bench::MedianTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double bytes = double(kColumns) * kBlock;
    // The suffixes come from Repetitions(5) and UseRealTime() at the registrations; change either
    // there and these names must follow.
    const double copy = reporter.Median("BM_MemcpyBlock/repeats:5/real_time");
    for (const char* name : {"BM_ConvertBlock", "BM_ConvertBlockTransformX"})
    {
        const double ours = reporter.Median(std::string(name) + "/repeats:5/real_time");
        if (ours > 0 && copy > 0)
            std::printf("%s / memcpy of the same bytes: %.2f (%.0f MB/s against %.0f MB/s)\n", name,
                        ours / copy, bytes / ours / 1e6, bytes / copy / 1e6);
    }
    return 0;
}
