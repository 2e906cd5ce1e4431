// Cases of the component-entries benchmark: components per second of the
// chip entry ('c', a painted 0805 at 0 degrees) and joints per second of the
// joint check (a painted left joint), each against a memcpy of the
// component's box in its three planes (the floor: the bytes must be read at
// least once).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "bench/componententries/ComponentCases.h"
#include "engine/components/chip/ChipInspection.h"
#include "engine/components/joints/JointInspection.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"
#include "engine/image/legacy/analysis/LineCorrelation.h"
#include "engine/image/links/OlderImageLinks.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "platform/sim/scene/PartPainter.h"

namespace
{

// Runs two pairs of benchmarks, each pair on the same painted picture: one side calls the engine,
// the other copies a box of the picture's planes. ChipPicture and JointPicture build the pictures
// with fixed noise settings, and a Planes object paints them and points the engine's global image
// state at its own buffers. The engine benchmarks also set the shared scan context before their
// loops. The two registrations at the end hand over the ratio lines, which name the benchmarks by
// their function names.
constexpr int kWidth = 200;
constexpr int kHeight = 200;

struct ChipKernel : OlderImageServices
{
    std::optional<std::array<int, 4>> CurrentDeviceFilterOffsets() override
    {
        return std::array<int, 4>{-2, 9, 37, -44};
    }
    std::optional<int> CurrentDevicePresenceLimit() override { return 0; }
};

// The three planes of one painted picture, made current (drawing off).
struct Planes
{
    // The engine's globals get raw pointers into these vectors, so a Planes object must outlive
    // each engine call that reads the image, and the vectors must not be resized after
    // construction.
    std::vector<unsigned char> red, green, blue, screen;
    explicit Planes(kyv::sim::PartPainter& painter)
    {
        const std::size_t bytes = static_cast<std::size_t>(kWidth) * kHeight;
        red.assign(bytes, 0);
        green.assign(bytes, 0);
        blue.assign(bytes, 0);
        screen.assign(bytes, 0);
        painter.PaintColour(red.data(), green.data(), blue.data(), kWidth);
        vram = red.data();
        vram2 = green.data();
        vram3 = blue.data();
        gram = screen.data();
        // Rows are packed with no padding, so pixel (x, y) is at y * 200 + x in each plane;
        // CopyBox relies on the same layout.
        XS = image_pitch = gram_pitch = kWidth;
        YS = kHeight;
        third_image_present = 1;
        scan_context().scan.fast = 1;
    }
};

// A copy of the box in the three planes.
void CopyBox(const Planes& p, std::vector<unsigned char>& out, int x1, int y1, int x2, int y2)
{
    // x2 and y2 are exclusive, and out must already hold 3 * (x2 - x1) * (y2 - y1) bytes, as
    // nothing here checks or grows it.
    const auto w = static_cast<std::size_t>(x2 - x1);
    unsigned char* to = out.data();
    for (const auto* plane : {&p.red, &p.green, &p.blue})
        for (int y = y1; y < y2; ++y)
        {
            // For the chip box the first row starts at 65 * 200 + 80 = 13080 and 40 bytes are
            // copied.
            std::memcpy(to, plane->data() + static_cast<std::size_t>(y) * kWidth + x1, w);
            to += w;
        }
}

constexpr std::array<int, 4> kChipBox{80, 65, 120, 135};

kyv::sim::PartPainter ChipPicture()
{
    kyv::sim::PartPainter painter(kWidth, kHeight, 40);
    painter.Add({100.3, 100.6, 20, 40, 0, 200});
    painter.SetNoise(4, 11);
    return painter;
}

void OursChip(benchmark::State& state)
{
    kyv::sim::PartPainter painter = ChipPicture();
    Planes planes(painter);
    ChipKernel kernel;
    auto installed = install_older_image_services(kernel);
    corr_init();
    read_corr_params_c("c 0 0 0 115 20 1 5 3 100 4");
    read_corr_params_C("C 2 1 50 17 1 18 21 13 13 0 25 1 100");
    CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    // Clears what an earlier benchmark left in the shared geometry before the chip's own values go
    // in.
    g = CurTypeGeometry{};
    g.bodyLengthX = 20;
    g.bodyLengthY = 40;
    // The search size equals the 40 by 70 box of kChipBox.
    g.searchWidth = 40;
    g.searchHeight = 70;
    g.presenceLimit = 20;
    g.camdata[0] = 3;
    scan_context().road.component.rowXySize = {4000, 7000};
    AlgResults r{};
    for (auto _ : state)
    {
        proc_chips(kChipBox[0], kChipBox[1], kChipBox[2], kChipBox[3], 0, 0, "c0805", r);
        benchmark::DoNotOptimize(r.data());
    }
    // One item per iteration, so the report's items per second are components per second.
    state.SetItemsProcessed(state.iterations());
    // The kernel is a local object, so it is uninstalled before the function returns and destroys
    // it.
    installed.Uninstall();
}

void MemcpyChip(benchmark::State& state)
{
    kyv::sim::PartPainter painter = ChipPicture();
    Planes planes(painter);
    // Three planes of the 40 by 70 box, 8,400 bytes; resize it along with kChipBox.
    std::vector<unsigned char> copy(3 * 40 * 70);
    for (auto _ : state)
    {
        CopyBox(planes, copy, kChipBox[0], kChipBox[1], kChipBox[2], kChipBox[3]);
        benchmark::DoNotOptimize(copy.data());
        // Together with the DoNotOptimize above, this makes the compiler treat the copied bytes as
        // read, so the memcpy is not removed.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

kyv::sim::PartPainter JointPicture()
{
    kyv::sim::PartPainter painter(kWidth, kHeight, 50);
    painter.AddFillet({45, 50, 34, 14, 0, {60, 210, 90}, {210, 60, 90}});
    painter.AddLead(76, 50, 28, 12);
    painter.SetNoise(3, 7);
    return painter;
}

void OursCheckJoint(benchmark::State& state)
{
    kyv::sim::PartPainter painter = JointPicture();
    Planes planes(painter);
    // A default geometry, so the joint check does not depend on whether the chip benchmark ran
    // before it.
    scan_context().road.dispatch.geometry = CurTypeGeometry{};
    scan_context().road.component.name = "U3";
    int result = 0;
    for (auto _ : state)
    {
        result += check_joint("sa", 50, 40, 80, 60, 0, 0);
        // Runs inside the timed loop, so its cost counts towards the joint time.
        reset_joint_number();
    }
    // The results are summed and used once here, which keeps the calls from being discarded as
    // unused.
    benchmark::DoNotOptimize(result);
    state.SetItemsProcessed(state.iterations());
}

void MemcpyCheckJoint(benchmark::State& state)
{
    kyv::sim::PartPainter painter = JointPicture();
    Planes planes(painter);
    std::vector<unsigned char> copy(3 * 60 * 20);
    for (auto _ : state)
    {
        // This box is 60 by 20, or 3,600 bytes over three planes; it starts at x = 20, 30 pixels
        // left of the x1 given to check_joint, and ends at the same right edge.
        CopyBox(planes, copy, 20, 40, 80, 60);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(OursChip)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(MemcpyChip)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OursCheckJoint)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(MemcpyCheckJoint)->Unit(benchmark::kMicrosecond)->UseRealTime();

namespace
{

// The constructor appends the line during static initialisation; the last two strings must follow
// any renaming of the benchmark functions.
const ComponentRatioRegistration theChipRatio{
    {"c: 0805 / memcpy of its box", "OursChip", "MemcpyChip"}};
const ComponentRatioRegistration theJointRatio{
    {"check_joint / memcpy of its box", "OursCheckJoint", "MemcpyCheckJoint"}};

} // namespace
