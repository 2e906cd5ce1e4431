// The fiducial correlation's coarse grid and climb: a 50 x 50 elliptical
// template searched in a 200 x 200 box holding one painted mark, with the
// default search parameters (leaps and jumps 3). Run by hand.

#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/correlation/FiducialCorrelation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{

constexpr int kPlaneSide = 400;

// The plane is flat grey 60 with one disc of grey 240, radius 14, centred off the pixel grid at
// (211.3, 188.6). The fixed seed gives the same noise on each run, so timings of different runs
// compare.
std::vector<unsigned char> MarkedPlane()
{
    std::vector<unsigned char> plane(static_cast<std::size_t>(kPlaneSide) * kPlaneSide);
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 4);
    for (int y = 0; y < kPlaneSide; ++y)
        for (int x = 0; x < kPlaneSide; ++x)
        {
            // Distances are taken from the pixel's middle, so column 211 has dx = 0.2.
            const double dx = x + 0.5 - 211.3;
            const double dy = y + 0.5 - 188.6;
            const double grey = (dx * dx + dy * dy < 14 * 14 ? 240 : 60) + noise(random);
            // Noise can carry 240 past 255, and converting an out-of-range double to unsigned char
            // is undefined, hence the clamp first.
            plane[static_cast<std::size_t>(y) * kPlaneSide + x] =
                static_cast<unsigned char>(std::clamp(grey, 0.0, 255.0));
        }
    return plane;
}

void ClimbSearch50In200(benchmark::State& state)
{
    // These globals describe the plane to the engine and must agree with the pitch passed to
    // ClimbSearch below.
    XS = YS = image_pitch = kPlaneSide;
    pixel_step = 1;
    const std::vector<unsigned char> plane = MarkedPlane();
    FiducialCorrelation correlation;
    correlation.SetEllipseParms(FidTemplateParms{});
    const CorrSearchParms& s = correlation.SearchParms();
    for (auto _ : state)
    {
        int cx = 0;
        int cy = 0;
        // The box from 100 to 300 on both axes holds the whole disc, which spans about 197 to 225
        // across and 175 to 203 down.
        const double score = correlation.ClimbSearch({plane.data(), kPlaneSide}, 100, 100, 300, 300,
                                                     correlation.Template(), 50, 50, &cx, &cy,
                                                     s.jump_x, s.jump_y, s.leap_x, s.leap_y);
        benchmark::DoNotOptimize(score);
    }
}
BENCHMARK(ClimbSearch50In200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
