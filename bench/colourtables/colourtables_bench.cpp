// classify_colour_box over a whole 768 x 576 colour image (its three
// planes, every pixel looked up in the 16 x 16 x 16 table and counted by
// class), against one memcpy of the same bytes (the memory bound) and an
// OpenCV lookup-table pass over the same bytes as one three-channel image.
// Ours and OpenCV run on one thread; the ratios of the medians are printed
// after the runs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include <opencv2/core.hpp>

#include "bench/common/OpenCvPeers.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/colour/Colour3dLuts.h"

namespace
{

constexpr int kWidth = 768;
constexpr int kHeight = 576;
constexpr std::size_t kPlaneBytes = static_cast<std::size_t>(kWidth) * kHeight;

// Three planes of noisy colour patches, and tables whose cells hold classes
// 0-3.
struct ColourScene
{
    std::vector<unsigned char> red, green, blue;
    ColourScene() : red(kPlaneBytes), green(kPlaneBytes), blue(kPlaneBytes)
    {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> noise(-12, 12);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
                const int patch = (x / 64 + y / 48) % 4;
                const int base[4][3] = {{200, 60, 40}, {40, 180, 60}, {90, 90, 200}, {30, 30, 30}};
                red[i] =
                    static_cast<unsigned char>(std::clamp(base[patch][0] + noise(random), 0, 255));
                green[i] =
                    static_cast<unsigned char>(std::clamp(base[patch][1] + noise(random), 0, 255));
                blue[i] =
                    static_cast<unsigned char>(std::clamp(base[patch][2] + noise(random), 0, 255));
            }
        const auto held = lock_colour_3d_luts();
        Colour3dLutState& s = colour_3d_luts();
        s = Colour3dLutState{};
        s.loaded = true;
        for (int cell = 1; cell < kColour3dCells; ++cell)
            s.tables[kColour3dRaw][static_cast<std::size_t>(cell)] = cell % 4;
    }
};

void OursClassify(benchmark::State& state)
{
    ColourScene scene;
    vram = scene.red.data();
    vram2 = scene.green.data();
    vram3 = scene.blue.data();
    XS = image_pitch = kWidth;
    YS = kHeight;
    scan_context().scan.fast = 1;
    older_config().colourPresenceTable = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(classify_colour_box(0, 0, kWidth, kHeight, 0, 1, 1, 255, 0));
        benchmark::DoNotOptimize(colour_3d_luts().histogram[1]);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(kPlaneBytes));
}

void MemcpyPlanes(benchmark::State& state)
{
    ColourScene scene;
    std::vector<unsigned char> copy(3 * kPlaneBytes);
    const std::vector<unsigned char>* planes[3] = {&scene.red, &scene.green, &scene.blue};
    for (auto _ : state)
    {
        // The same bytes in one copy: the three planes back to back.
        std::memcpy(copy.data(), planes[0]->data(), kPlaneBytes);
        std::memcpy(copy.data() + kPlaneBytes, planes[1]->data(), kPlaneBytes);
        std::memcpy(copy.data() + 2 * kPlaneBytes, planes[2]->data(), kPlaneBytes);
        benchmark::ClobberMemory();
    }
}

void OpenCvLut(benchmark::State& state)
{
    ColourScene scene;
    std::vector<cv::Mat> planes = {cv::Mat(kHeight, kWidth, CV_8UC1, scene.red.data()),
                                   cv::Mat(kHeight, kWidth, CV_8UC1, scene.green.data()),
                                   cv::Mat(kHeight, kWidth, CV_8UC1, scene.blue.data())};
    cv::Mat image, out;
    cv::merge(planes, image);
    cv::Mat table(1, 256, CV_8UC3);
    for (int i = 0; i < 256; ++i)
        table.at<cv::Vec3b>(0, i) =
            cv::Vec3b(static_cast<unsigned char>(i / 16), static_cast<unsigned char>(i / 16 * 16),
                      static_cast<unsigned char>(i / 16));
    for (auto _ : state)
    {
        cv::LUT(image, table, out);
        benchmark::DoNotOptimize(out.data);
    }
}

} // namespace

BENCHMARK(OursClassify)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(MemcpyPlanes)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OpenCvLut)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    return kyv::bench::RunWithRatios(
        argc, argv,
        {{"classify_colour_box / memcpy", "OursClassify", "MemcpyPlanes"},
         {"classify_colour_box / LUT", "OursClassify", "OpenCvLut"}});
}
