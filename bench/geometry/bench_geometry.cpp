// The board's lighting slope of one 200 x 200 region of a 2352 x 2000 plane
// against OpenCV's mean of the same region (both read every pixel once), and
// the intersection and area of two 12-corner pad polygons against
// Boost.Geometry. Prints ours / peer from the medians of the run, OpenCV held
// to one thread as the slope runs on one.

#include "bench/common/MedianTimes.h"
#include "bench/common/OpenCvPeers.h"
#include "engine/board/legacy/footprint/PadPolygon.h"
#include "engine/board/legacy/model/SlopeModel.h"

#include <benchmark/benchmark.h>
// Boost.Geometry's intersection scales both polygons by a factor that it
// leaves unset when both are empty; GCC at -O2 sees that path and warns the
// factor may be used uninitialised. The polygons measured here are never
// empty, so GCC's warning is silenced for these headers only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

namespace
{

constexpr int kPlaneWidth = 2352, kPlaneHeight = 2000;
constexpr int kRegion = 200;

// A grey plane of bright deposits with noise and a slope, as the paste
// images show them.
struct Plane
{
    Plane() : pixels(std::size_t(kPlaneWidth) * kPlaneHeight)
    {
        std::mt19937 random(5);
        std::uniform_int_distribution<int> noise(-20, 20);
        for (int y = 0; y < kPlaneHeight; ++y)
            for (int x = 0; x < kPlaneWidth; ++x)
            {
                const bool deposit = (x / 50 + y / 50) % 3 != 0;
                const int g = deposit ? 120 + y % 200 / 4 + noise(random) : 15 + noise(random) / 4;
                pixels[std::size_t(y) * kPlaneWidth + x] = static_cast<std::uint8_t>(g);
            }
    }
    std::vector<std::uint8_t> pixels;
};

const Plane& ThePlane()
{
    static const Plane plane;
    return plane;
}

void BM_EstimateSlope(benchmark::State& state)
{
    read_slope_config("slope 1 0 0 0");
    init_slope("board.plx");
    const Plane& plane = ThePlane();
    const int x0 = 1000, y0 = 900;
    int taken = 0;
    for (auto _ : state)
    {
        const int r = estimate_slope(plane.pixels.data(), kPlaneWidth, kPlaneHeight, x0, y0,
                                     x0 + kRegion, y0 + kRegion, 40, "r1", "pa_0603", 0);
        benchmark::DoNotOptimize(r);
        if (++taken == kMaxSlopeSamples)
        {
            state.PauseTiming();
            init_slope("board.plx");
            taken = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_EstimateSlope);

void BM_CvMeanOfRegion(benchmark::State& state)
{
    const Plane& plane = ThePlane();
    const cv::Mat mat(kPlaneHeight, kPlaneWidth, CV_8UC1,
                      const_cast<std::uint8_t*>(plane.pixels.data()));
    const cv::Mat region = mat(cv::Rect(1000, 900, kRegion, kRegion));
    for (auto _ : state)
        benchmark::DoNotOptimize(cv::mean(region));
}
BENCHMARK(BM_CvMeanOfRegion);

namespace bg = boost::geometry;
using BoostPoint = bg::model::d2::point_xy<double>;
using BoostPolygon = bg::model::polygon<BoostPoint>;

// A 12-corner convex polygon (clockwise in a y-up frame) about (cx, cy).
std::vector<BoostPoint> Corners(double cx, double cy, double radius, double turn)
{
    std::vector<BoostPoint> corners;
    for (int i = 0; i < 12; ++i)
    {
        const double a = turn - 2.0 * std::numbers::pi * i / 12;
        corners.emplace_back(cx + radius * std::cos(a), cy + radius * 0.7 * std::sin(a));
    }
    return corners;
}

PadPolygon ToPad(const std::vector<BoostPoint>& corners)
{
    PadPolygon polygon(static_cast<int>(corners.size()));
    for (int i = 0; i < polygon.Count(); ++i)
        polygon.SetPoint(i, corners[std::size_t(i)].x(), corners[std::size_t(i)].y());
    return polygon;
}

BoostPolygon ToBoost(const std::vector<BoostPoint>& corners)
{
    BoostPolygon polygon;
    for (const BoostPoint& p : corners)
        bg::append(polygon.outer(), p);
    bg::correct(polygon);
    return polygon;
}

const std::vector<BoostPoint>& First()
{
    static const std::vector<BoostPoint> corners = Corners(0.0, 0.0, 100.0, 0.1);
    return corners;
}

const std::vector<BoostPoint>& Second()
{
    static const std::vector<BoostPoint> corners = Corners(40.0, 25.0, 90.0, 0.4);
    return corners;
}

void BM_PadPolygonIntersect(benchmark::State& state)
{
    const PadPolygon a = ToPad(First()), b = ToPad(Second());
    for (auto _ : state)
        benchmark::DoNotOptimize(a.Intersect(b).Area());
}
BENCHMARK(BM_PadPolygonIntersect);

void BM_BoostIntersect(benchmark::State& state)
{
    const BoostPolygon a = ToBoost(First()), b = ToBoost(Second());
    for (auto _ : state)
    {
        std::vector<BoostPolygon> pieces;
        bg::intersection(a, b, pieces);
        double area = 0.0;
        for (const BoostPolygon& piece : pieces)
            area += bg::area(piece);
        benchmark::DoNotOptimize(area);
    }
}
BENCHMARK(BM_BoostIntersect);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The slope runs on the calling thread: the peer runs on one too.
    kyv::bench::OneThreadEach();
    kyv::bench::MedianTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    using Clock = kyv::bench::MedianTimeReporter::Clock;
    std::printf("\nours / peer (median real time, processor time in brackets):\n");
    std::printf("  estimate_slope 200 x 200 / cv::mean      %6.2f (%.2f)\n",
                reporter.Ratio("BM_EstimateSlope", "BM_CvMeanOfRegion"),
                reporter.Ratio("BM_EstimateSlope", "BM_CvMeanOfRegion", Clock::Cpu));
    std::printf("  PadPolygon Intersect + Area / Boost      %6.2f (%.2f)\n",
                reporter.Ratio("BM_PadPolygonIntersect", "BM_BoostIntersect"),
                reporter.Ratio("BM_PadPolygonIntersect", "BM_BoostIntersect", Clock::Cpu));
    benchmark::Shutdown();
    return 0;
}
