// The view generator on a synthetic 50 000-part board: views against the
// area lower bound (the boxes' area over a view's), and its time against one
// plain parse of the same placement lines. The route optimiser on 5000
// points against a nearest-neighbour tour improved by 2-opt: tour length
// and time ratios.

#include "engine/board/legacy/cad/route/RouteAnnealing.h"
#include "engine/board/legacy/cad/viewgen/ViewGenerator.h"
#include "engine/board/legacy/cad/viewgen/ViewPacking.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <numeric>
#include <random>

namespace
{

using Clock = std::chrono::steady_clock;

// Builds the input texts in memory, so the benchmark needs no board files. The fixed seed repeats
// the same random sequence on every run.
kyv::viewgen::GeneratorTexts BoardTexts(int parts)
{
    kyv::viewgen::GeneratorTexts texts;
    texts.scale = std::vector<std::string>{"v 768 576", "x 20 1", "y 20 1"};
    texts.library = std::vector<std::string>{
        "DEVICE r0603",   "SEARCH 1600 800",  "LEADS 1 1 0 0 1", "FILTER 1 1",
        "DEVICE c0805",   "SEARCH 2000 1250", "LEADS 1 1 0 0 1", "FILTER 1 1",
        "DEVICE u_soic8", "SEARCH 5000 4000", "LEADS 1 1 0 0 1", "FILTER 1 1",
        "DEVICE n0000",   "SEARCH 1000 1000", "LEADS 1 1 0 0 1", "FILTER 1 1"};
    texts.skip = std::vector<std::string>{};
    texts.oddParts = std::vector<std::string>{};
    texts.placementName = "cad/big.plx";
    std::mt19937 random(5);
    std::vector<std::string> lines{"f 1000 1000", "f 600000 1000", "f 600000 450000"};
    const char* types[] = {"r0603", "c0805", "u_soic8"};
    for (int i = 0; i < parts; ++i)
    {
        char line[160];
        // Positions run from 2000 to 601999 and from 2000 to 451999. The other fields follow from
        // i: part 341 is r341 of type u_soic8 (341 % 3 = 2), turned by 90 (341 % 4 = 1), with PN41
        // and SH21.
        std::snprintf(line, sizeof line, "d %d %d r%d %s %d PN%d mca-1 r%d SH%d",
                      2000 + static_cast<int>(random() % 600000),
                      2000 + static_cast<int>(random() % 450000), i, types[i % 3], (i % 4) * 90,
                      i % 300, i, i % 40);
        lines.emplace_back(line);
    }
    texts.placement = std::move(lines);
    return texts;
}

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Each pass first parses the placement and builds the boxes for the reference figures, then runs
// GenerateViews on the raw texts, so the generator gains nothing from that parse. The two times
// add up over the passes; the view count and the area figure are those of the last one.
void BM_GenerateViews(benchmark::State& state)
{
    const kyv::viewgen::GeneratorTexts texts = BoardTexts(static_cast<int>(state.range(0)));
    double generateSeconds = 0, parseSeconds = 0;
    int views = 0;
    double lowerBound = 0;
    for (auto _ : state)
    {
        const Clock::time_point parseStart = Clock::now();
        kyv::viewgen::GeneratorMessages parseLog;
        const kyv::viewgen::TypeSizes types = kyv::viewgen::ReadTypeSizes(*texts.library, parseLog);
        const auto board =
            kyv::viewgen::ReadBoardData(texts.placement, texts.placementName, types, {}, parseLog);
        // Read before the boxes are built, so the reference time covers only the type sizes and
        // the placement lines.
        parseSeconds += Seconds(parseStart);
        const std::vector<kyv::viewgen::Box> boxes =
            kyv::viewgen::BuildComponentBoxes(*board, {}, parseLog);
        double area = 0;
        for (const kyv::viewgen::Box& b : boxes)
            area += static_cast<double>(b.x1 - b.x0) * static_cast<double>(b.y1 - b.y0);
        // The box area in units of one view: 15360 is 768 x 20 and 11520 is 576 x 20, the numbers
        // in the scale text of BoardTexts. A change there has to be made here too.
        lowerBound = area / (15360.0 * 11520.0);

        const Clock::time_point start = Clock::now();
        kyv::viewgen::GeneratorMessages log;
        const kyv::viewgen::Generation made = kyv::viewgen::GenerateViews(texts, 0, log);
        generateSeconds += Seconds(start);
        if (!made.made)
        {
            // SkipWithError does not leave a range-based loop by itself, so the break is needed.
            state.SkipWithError("no view file");
            break;
        }
        views = made.views;
    }
    state.counters["views"] = views;
    state.counters["area_lower_bound"] = lowerBound;
    state.counters["views_per_bound"] = lowerBound > 0 ? views / lowerBound : 0;
    state.counters["time_per_parse"] = parseSeconds > 0 ? generateSeconds / parseSeconds : 0;
}

// Returns the visiting order as indices into points. Point 0 stays first and the last point stays
// last; only those between are ordered, first greedily and then by 2-opt. Needs at least two
// points.
std::vector<int> NearestNeighbourTwoOpt(const std::vector<kyv::route::RoutePoint>& points, int vs)
{
    const int n = static_cast<int>(points.size());
    std::vector<int> order{0};
    std::vector<bool> used(points.size(), false);
    // Both ends count as used from the start, which keeps them out of the nearest-point search.
    used[0] = used[static_cast<std::size_t>(n - 1)] = true;
    for (int step = 1; step < n - 1; ++step)
    {
        const auto& here = points[static_cast<std::size_t>(order.back())];
        int best = -1;
        std::int64_t bestCost = std::numeric_limits<std::int64_t>::max();
        // There are n - 2 inner points and as many steps, so each step still finds a free one. On
        // equal cost the lower index wins.
        for (int i = 1; i < n - 1; ++i)
            if (!used[static_cast<std::size_t>(i)])
            {
                const std::int64_t cost =
                    kyv::route::EdgeCost(here, points[static_cast<std::size_t>(i)], vs);
                if (cost < bestCost)
                {
                    bestCost = cost;
                    best = i;
                }
            }
        used[static_cast<std::size_t>(best)] = true;
        order.push_back(best);
    }
    order.push_back(n - 1);
    // Takes positions in the tour, not point indices, and reads order as it stands, so it sees
    // each reversal at once.
    auto cost = [&](int a, int b)
    {
        return kyv::route::EdgeCost(
            points[static_cast<std::size_t>(order[static_cast<std::size_t>(a)])],
            points[static_cast<std::size_t>(order[static_cast<std::size_t>(b)])], vs);
    };
    for (int pass = 0; pass < 5; ++pass)
    {
        bool improved = false;
        // l starts at 1 and k ends at n - 2, so l - 1 and k + 1 stay inside the tour and the two
        // end points never move.
        for (int k = 2; k <= n - 2; ++k)
            for (int l = 1; l < k; ++l)
                if (cost(l - 1, k) + cost(l, k + 1) < cost(l - 1, l) + cost(k, k + 1))
                {
                    // Turning the stretch l to k round swaps two edges for two others. With the
                    // order 0 3 1 2 4, l = 1 and k = 2 the result is 0 1 3 2 4: edges 0-3 and 1-2
                    // give way to 0-1 and 3-2. The + 1 is there because the end iterator is
                    // exclusive.
                    std::reverse(order.begin() + l, order.begin() + k + 1);
                    improved = true;
                }
        // A pass without a gain means that no single reversal helps any more, so the remaining
        // passes would change nothing.
        if (!improved)
            break;
    }
    return order;
}

void BM_OptimiseRoute(benchmark::State& state)
{
    std::mt19937 random(9);
    std::vector<kyv::route::RoutePoint> points;
    for (int i = 0; i < state.range(0); ++i)
        points.push_back({static_cast<std::int32_t>(random() % 600000),
                          static_cast<std::int32_t>(random() % 450000)});
    double annealSeconds = 0, referenceSeconds = 0, lengthRatio = 0;
    for (auto _ : state)
    {
        // Declared inside the loop, so every pass anneals from the same seed even if the call
        // changes it.
        std::uint32_t seed = 305436927u;
        const Clock::time_point start = Clock::now();
        const kyv::route::RouteOutcome outcome =
            kyv::route::AnnealRoute(points, 15, seed, "bench", kyv::route::RouteHooks{});
        annealSeconds += Seconds(start);
        const Clock::time_point referenceStart = Clock::now();
        // The reference gets the same points and the same 15 as the annealing, and so does
        // RouteLength below; otherwise the two lengths could not be compared.
        const std::vector<int> reference = NearestNeighbourTwoOpt(points, 15);
        referenceSeconds += Seconds(referenceStart);
        // Below 1 means the annealed route is shorter than the reference tour.
        lengthRatio = static_cast<double>(outcome.minimumCost) /
                      static_cast<double>(kyv::route::RouteLength(points, reference, 15));
    }
    state.counters["length_per_reference"] = lengthRatio;
    state.counters["time_per_reference"] =
        referenceSeconds > 0 ? annealSeconds / referenceSeconds : 0;
}

// One iteration each, so the counters describe a single pass over the whole input.
BENCHMARK(BM_GenerateViews)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OptimiseRoute)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
