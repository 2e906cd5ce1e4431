// set_ipl_roi_box (the maximum of two planes) and abs_diff_images over a
// whole 2352 x 2000 frame, against OpenCV's max and absdiff and against a
// memcpy of one plane (the memory bound: the operations read two planes and
// write one). Then chip_joint_inspect_post on a painted soldered 0805 per
// chip, against OpenCV thresholding the same two joint windows and counting
// them; both start from a fresh copy of the chip's picture every time (the
// check thins the windows in place). OpenCV on one thread; the ratios of the
// medians are printed after the runs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/common/MedianTimes.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/components/boxes/ImagePairs.h"
#include "engine/components/joints/ChipJointsPost.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "platform/sim/scene/PartPainter.h"

namespace
{

// Times engine routines on a frame and on a chip picture beside peers working on equal data. Each
// benchmark builds its own fixture before its timed loop. The fixture's constructor fills the
// buffers and also sets the image globals XS, YS and image_pitch, and for the chip vram as well,
// so it must run before the engine call. After the runs, main looks up the medians by benchmark
// function name, so renaming a function means changing the name there too.
constexpr int kFrameWidth = 2352;
constexpr int kFrameHeight = 2000;

struct FramePlanes
{
    std::vector<unsigned char> a, b, c;
    FramePlanes()
    {
        const std::size_t bytes = static_cast<std::size_t>(kFrameWidth) * kFrameHeight;
        a.resize(bytes);
        b.resize(bytes);
        c.assign(bytes, 0);
        // The fixed seed gives each fixture the same pixels, so engine and peer work on equal
        // data.
        std::mt19937 random(11);
        for (std::size_t i = 0; i < bytes; ++i)
        {
            a[i] = static_cast<unsigned char>(random());
            b[i] = static_cast<unsigned char>(random());
        }
        // These settings outlive the fixture, and SolderedChip changes them to 200 x 120, so each
        // fixture must set its own size again. The engine calls on the planes pass no row pitch.
        XS = image_pitch = kFrameWidth;
        YS = kFrameHeight;
    }
    // Wraps the plane without copying it, rows packed at 2352 bytes. The header points into the
    // vector, so the plane must not be resized or destroyed while the header is in use.
    cv::Mat Mat(std::vector<unsigned char>& plane) const
    {
        return cv::Mat(kFrameHeight, kFrameWidth, CV_8UC1, plane.data());
    }
};

void OursMax(benchmark::State& state)
{
    FramePlanes f;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            set_ipl_roi_box(f.c.data(), f.a.data(), f.b.data(), 0, 0, kFrameWidth, kFrameHeight));
}

void OpenCvMax(benchmark::State& state)
{
    FramePlanes f;
    cv::Mat a = f.Mat(f.a), b = f.Mat(f.b), c = f.Mat(f.c);
    for (auto _ : state)
    {
        // c already has the right size and type, so OpenCV writes into the existing plane and
        // allocates nothing in the loop.
        cv::max(a, b, c);
        benchmark::ClobberMemory();
    }
}

void OursAbsDiff(benchmark::State& state)
{
    FramePlanes f;
    for (auto _ : state)
    {
        abs_diff_images(f.c.data(), f.a.data(), f.b.data(), 0, 0, kFrameWidth, kFrameHeight);
        benchmark::ClobberMemory();
    }
}

void OpenCvAbsDiff(benchmark::State& state)
{
    FramePlanes f;
    cv::Mat a = f.Mat(f.a), b = f.Mat(f.b), c = f.Mat(f.c);
    for (auto _ : state)
    {
        // The operands are swapped against the engine call, which makes no difference: |b - a|
        // equals |a - b|.
        cv::absdiff(b, a, c);
        benchmark::ClobberMemory();
    }
}

void MemcpyPlane(benchmark::State& state)
{
    FramePlanes f;
    for (auto _ : state)
    {
        std::memcpy(f.c.data(), f.a.data(), f.a.size());
        benchmark::ClobberMemory();
    }
}

// A soldered 0805 at 90 degrees (ends left and right) as the tests paint
// it: windows x 60..79 and 120..139, rows 50..69, both filled 80 %.
constexpr int kChipWidth = 200;
constexpr int kChipHeight = 120;
constexpr int kThreshold = 150;

// picture stays as painted; work is the buffer vram points to, refilled from picture on each pass.
// The pointer holds as long as the fixture lives and work is not reallocated.
struct SolderedChip
{
    std::vector<unsigned char> picture, work;
    SolderedChip()
    {
        const kyv::sim::PaintedChip chip{100, 60, 40, 44, 6, 0, 0, 0, true, 0};
        picture = kyv::sim::PartPainter(kChipWidth, kChipHeight)
                      .AddChip(chip)
                      .AddFillets(chip, {16, 22, 0, 1}, {18, 22, 4, 1})
                      .SetNoise(6, 5)
                      .Paint();
        work = picture;
        XS = image_pitch = kChipWidth;
        YS = kChipHeight;
        vram = work.data();
    }
};

void LoadChipType()
{
    const auto folder = std::filesystem::temp_directory_path() / "kyv_bench_imagepairs";
    std::filesystem::create_directories(folder);
    const auto file = folder / "dizovid.dat";
    // The stream is a temporary destroyed at the end of this statement, so the file is flushed and
    // closed before load_library_file reads it.
    std::ofstream(file, std::ios::binary) << "DEVICE r0805\nSEARCH 100 200\nBODY 1 2 3 4 5 6\n"
                                             "THRESH 10 20 30 40 60 60 70 80 90 95 11 12\n\n";
    forget_current_database();
    load_library_file(file.string());
    select_type("r0805");
    CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    // Drops whatever select_type left, so fields not set below have their defaults. The body of 40
    // x 44 repeats figures painted in SolderedChip; change them together.
    g = CurTypeGeometry{};
    g.bodyLengthX = 40;
    g.bodyLengthY = 44;
    g.pads = {20, 20, 0, 0, 0};
    g.ledsOn = 1;
}

void OursChipJoints(benchmark::State& state)
{
    SolderedChip chip;
    LoadChipType();
    for (auto _ : state)
    {
        // This copy of 200 * 120 = 24,000 bytes is inside the timing here and in the peer, so it
        // weighs on both.
        std::memcpy(chip.work.data(), chip.picture.data(), chip.picture.size());
        AlgResults results{};
        benchmark::DoNotOptimize(
            chip_joint_inspect_post("r0805", 60, 40, 140, 80, kThreshold, 90, 0, results));
    }
}

void OpenCvChipJoints(benchmark::State& state)
{
    SolderedChip chip;
    cv::Mat image(kChipHeight, kChipWidth, CV_8UC1, chip.work.data());
    cv::Mat joints;
    for (auto _ : state)
    {
        std::memcpy(chip.work.data(), chip.picture.data(), chip.picture.size());
        int failed = 0;
        for (const cv::Rect window : {cv::Rect(60, 50, 20, 20), cv::Rect(120, 50, 20, 20)})
        {
            // THRESH_BINARY keeps pixels strictly above its limit, so passing 149 lets a pixel of
            // exactly 150 count.
            cv::threshold(image(window), joints, kThreshold - 1, 255, cv::THRESH_BINARY);
            // A window has 400 pixels and the division truncates: 320 bright pixels give 80 and
            // pass, 240 give 60 and pass, 239 give 59 and fail.
            failed += cv::countNonZero(joints) * 100 / window.area() < 60 ? 1 : 0;
        }
        benchmark::DoNotOptimize(failed);
    }
}

} // namespace

BENCHMARK(OursMax)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OpenCvMax)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OursAbsDiff)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OpenCvAbsDiff)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(MemcpyPlane)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OursChipJoints)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OpenCvChipJoints)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Must come before the runs, or OpenCV could spread its work over several threads.
    cv::setNumThreads(1);
    kyv::bench::MedianTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio ours / peer (medians, real and processor time; OpenCV on %d thread, "
                "ours on one):\n",
                cv::getNumThreads());
    using kyv::bench::PrintRealTimeRatio;
    PrintRealTimeRatio(reporter, "set_ipl_roi_box / OpenCV max", "OursMax", "OpenCvMax");
    PrintRealTimeRatio(reporter, "set_ipl_roi_box / memcpy", "OursMax", "MemcpyPlane");
    PrintRealTimeRatio(reporter, "abs_diff_images / OpenCV absdiff", "OursAbsDiff",
                       "OpenCvAbsDiff");
    PrintRealTimeRatio(reporter, "abs_diff_images / memcpy", "OursAbsDiff", "MemcpyPlane");
    PrintRealTimeRatio(reporter, "chip_joint_inspect_post / OpenCV count", "OursChipJoints",
                       "OpenCvChipJoints");
    return 0;
}
