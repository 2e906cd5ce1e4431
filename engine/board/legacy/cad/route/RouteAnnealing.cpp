/*
 * Orders the points of an open route so that the weighted travel gets short, leaving the first and
 * last point in place. AnnealRoute builds one Annealer per run, which shuffles the route, anneals
 * it by reversing segments while the temperature falls, and finishes with greedy reversals. The
 * route is a list of point indices; the current route and its length move together, as do the best
 * route and its cost. The random state lives in the caller's seed and is advanced by each draw.
 * OrderRouteByRows is a separate ordering by sorting, without random numbers.
 */
#include "engine/board/legacy/cad/route/RouteAnnealing.h"

#include "engine/frame/utilities/CheckedMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace kyv::route
{
namespace
{

constexpr const char* kBanner = "Board Routing Optimiser rev 5.2 [Jan-1999]";
constexpr int kHistorySteps = 228;
constexpr int kGreedyPasses = 13;

// Formats twice: the first call only measures, the second writes into a buffer with one extra
// place for the closing zero, which pop_back then removes. A format error gives a negative size
// and so an empty text. Strings must be passed as c_str().
std::string Text(const char* format, auto... values)
{
    const int size = std::snprintf(nullptr, 0, format, values...);
    std::string text(static_cast<std::size_t>(std::max(size, 0)) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, values...);
    text.pop_back();
    return text;
}

// Costs are 64-bit but are printed with %d, so they are clamped to int first.
int Held(std::int64_t value)
{
    return kyv::checked::ClampToInt(value);
}

// Serves a single Run: step_, iterations_ and the costs are not reset. It keeps references to the
// caller's points, seed and hooks, which must outlive it.
class Annealer
{
public:
    Annealer(const std::vector<RoutePoint>& points, int vs, std::uint32_t& seed,
             const RouteHooks& hooks)
        : points_(points), vs_(vs), seed_(seed), hooks_(hooks), n_(static_cast<int>(points.size()))
    {
        route_.resize(points.size());
        std::iota(route_.begin(), route_.end(), 0);
        best_ = route_;
    }

    RouteOutcome Run(const std::string& fileName)
    {
        Print(Text("%s %s, VS= %2d\n\n", kBanner, fileName.c_str(), vs_));
        Print("Using Simulated Annealing\n\n");
        Print(Text("Number of Points = %d\n %s\n\n", n_, Now().c_str()));
        RouteOutcome outcome;
        // With fewer than 4 points at most one can move, and NextMove needs two different inner
        // positions; the order is returned as it came.
        if (n_ < 4)
            return Finish(outcome, false);
        Melt();
        // The start temperature is 2400 times the root of n: 100 points start at 24000, and at a
        // factor of 0.8 per step fall to 1 or below after 46 steps.
        double t = std::sqrt(static_cast<double>(n_)) * 24000 / 10;
        if (t == 0)
            t = 1.0;
        c1_ = RouteLength(points_, route_, vs_);
        // A zero length must stop the run here, since StepLine divides by c1_.
        if (c1_ == 0)
        {
            Print("Error: Initial length = 0 !! Cannot Optimise Route\n");
            if (hooks_.wait)
                hooks_.wait(5);
            return Finish(outcome, false);
        }
        // Set again after Melt, so that best_ is the route whose length is cm_.
        best_ = route_;
        cm_ = c1_;
        Print(Text("\n        C1= %9d\n", Held(c1_)));
        std::int64_t length = c1_;
        std::array<std::int64_t, kHistorySteps> history{};
        while (t > 1.0)
        {
            if (Frozen(history, t))
            {
                route_ = best_;
                length = cm_;
                break;
            }
            // For 100 points a step ends after 9900 tries or 990 accepted moves, whichever comes
            // first.
            const int limit = 100 * (n_ - 1), enough = 10 * (n_ - 1);
            int tries = 0, accepted = 0;
            while (tries < limit && accepted < enough)
            {
                const auto [l, k] = NextMove();
                // The length is carried along by the change of each move instead of being summed
                // over the whole route again.
                const std::int64_t next = length + Gain(l, k);
                ++tries;
                ++iterations_;
                if (!Accept(length, next, t))
                    continue;
                ++accepted;
                Reverse(l, k);
                if (next < cm_)
                {
                    cm_ = next;
                    best_ = route_;
                }
                length = next;
            }
            StepLine(length, static_cast<int>(t), tries, accepted);
            // Too few moves were taken for cooling to go on. The current route and its length are
            // kept as a matching pair, so Greedy may start above cm_.
            if (accepted < n_ / 2)
                break;
            // The next temperature starts from the best route so far, not from where this step
            // ended.
            route_ = best_;
            length = cm_;
            if (step_ > 30)
                Draw(Text("T= %d, C= %d", static_cast<int>(t), Held(length)));
            t *= 0.8;
        }
        Greedy(length);
        return Finish(outcome, true);
    }

private:
    void Print(const std::string& text) const
    {
        if (hooks_.print)
            hooks_.print(text);
    }
    void Draw(const std::string& caption) const
    {
        if (hooks_.draw)
            hooks_.draw(route_, caption);
    }
    std::string Now() const { return hooks_.now ? hooks_.now() : std::string(); }

    std::int64_t Cost(int a, int b) const
    {
        return EdgeCost(points_[static_cast<std::size_t>(route_[static_cast<std::size_t>(a)])],
                        points_[static_cast<std::size_t>(route_[static_cast<std::size_t>(b)])],
                        vs_);
    }
    // The change in length if positions l to k were reversed; negative means shorter. Only the two
    // edges at the ends of the segment count, because EdgeCost is the same in both directions.
    // Needs 1 <= l <= k <= n - 2, so that l - 1 and k + 1 exist.
    std::int64_t Gain(int l, int k) const
    {
        return Cost(l - 1, k) + Cost(l, k + 1) - Cost(l - 1, l) - Cost(k, k + 1);
    }
    void Reverse(int l, int k) { std::reverse(route_.begin() + l, route_.begin() + k + 1); }

    // One reversal of positions 1 .. n - 2.
    std::pair<int, int> NextMove()
    {
        // Residues 0 to m - 1 are moved up by one at the end, which keeps both end points out.
        // Seed 1 with 6 points: x = 246 gives r1 = 2, then x = 31361 gives r2 = 1, so positions 2
        // to 3 are reversed.
        const std::uint32_t m = static_cast<std::uint32_t>(n_ - 2);
        std::uint32_t x = seed_ * 127u + 119u;
        const std::uint32_t r1 = x % m;
        std::uint32_t r2 = r1;
        // The generator cycles through other residues within a few steps; the
        // bound only guards against a cycle that never leaves r1.
        for (int guard = 0; r2 == r1 && guard < 1000; ++guard)
        {
            x = x * 127u + 119u;
            r2 = x % m;
        }
        if (r2 == r1)
            r2 = (r1 + 1) % m;
        seed_ = x;
        return {static_cast<int>(std::min(r1, r2)) + 1, static_cast<int>(std::max(r1, r2)) + 1};
    }

    // Lies in 0 to just below 1. It advances the same seed as NextMove, so an added or dropped
    // call changes all later moves.
    double Uniform()
    {
        seed_ = seed_ * 16807u + 9997u;
        seed_ %= 2147483647u;
        return static_cast<double>(seed_) / 2147483647.0;
    }

    bool Accept(std::int64_t current, std::int64_t next, double t)
    {
        if (next <= current)
            return true;
        const double temperature = t == 0 ? 1.0 : t;
        // A longer route is taken with a chance that shrinks with the extra length and with
        // cooling: 2400 more at temperature 24000 passes about 90 times in 100, at 2400 about 37.
        return std::exp(static_cast<double>(current - next) / temperature) > Uniform();
    }

    void Melt()
    {
        // These reversals are taken whatever they cost, so annealing does not start from the order
        // handed in.
        for (int i = 0; i < 10 * n_; ++i)
        {
            const auto [l, k] = NextMove();
            Reverse(l, k);
        }
        Print("leaving melt");
    }

    bool Frozen(std::array<std::int64_t, kHistorySteps>& history, double t) const
    {
        if (step_ >= kHistorySteps)
            return true;
        // Recorded before the early returns, since later steps look back at it.
        history[static_cast<std::size_t>(step_)] = cm_;
        if (t > 100 || step_ < 5)
            return false;
        // Frozen when none of the last four recorded bests lies more than 4 above the present one:
        // 5000 against 4996 stops, 5001 goes on.
        for (int back = 1; back <= 4; ++back)
            if (history[static_cast<std::size_t>(step_ - back)] > cm_ + 4)
                return false;
        return true;
    }

    void StepLine(std::int64_t length, int t, long long tries, int changes)
    {
        // The last column is the percentage saved since the melt: from 12000 to 9000 prints 25.
        Print(Text("N: %3d, C1= %9d, CM= %9d, T= %6d, I=%7lld, S= %4d, %%= %4d\n", step_,
                   Held(length), Held(cm_), t, tries, changes, Held((c1_ - length) * 100 / c1_)));
        // Frozen indexes its history by step_, so each temperature step must print exactly one
        // line.
        ++step_;
    }

    void Greedy(std::int64_t& length)
    {
        for (int pass = 0; pass < kGreedyPasses; ++pass)
        {
            int improved = 0;
            for (int k = 1; k <= n_ - 2; ++k)
                for (int l = 1; l < k; ++l)
                {
                    const std::int64_t gain = Gain(l, k);
                    // Moves without gain are skipped, so the length falls with every reversal. The
                    // change is made at once, and later pairs are judged on the new route.
                    if (gain >= 0)
                        continue;
                    Reverse(l, k);
                    length += gain;
                    ++improved;
                    if (length < cm_)
                    {
                        cm_ = length;
                        best_ = route_;
                    }
                }
            StepLine(length, 0, static_cast<long long>(n_) * (n_ - 1) / 2, improved);
            Draw("");
            if (improved <= 1)
                break;
        }
        // The route written is the shortest seen, which the passes reach
        // unless they started above it.
        if (length > cm_)
            route_ = best_;
    }

    RouteOutcome Finish(RouteOutcome& outcome, bool annealed)
    {
        outcome.order = route_;
        // cm_ has no value yet when annealing was not reached, so the cost is then summed from the
        // route.
        outcome.minimumCost = annealed ? cm_ : RouteLength(points_, route_, vs_);
        outcome.iterations = iterations_;
        outcome.annealed = annealed;
        if (annealed)
        {
            const double seconds = hooks_.elapsedSeconds ? hooks_.elapsedSeconds() : 0;
            Print(Text("\nMinimum Cost: %6d, in %d seconds cpu time, %lld iterations.\n", Held(cm_),
                       static_cast<int>(seconds), iterations_));
            Print(Now() + "\n");
        }
        return outcome;
    }

    const std::vector<RoutePoint>& points_;
    const int vs_;
    std::uint32_t& seed_;
    const RouteHooks& hooks_;
    const int n_;
    std::vector<int> route_;
    std::vector<int> best_;
    std::int64_t c1_ = 0;
    std::int64_t cm_ = 0;
    int step_ = 0;
    long long iterations_ = 0;
};

} // namespace

std::int64_t EdgeCost(RoutePoint p, RoutePoint q, int vs)
{
    const std::int64_t dx = std::llabs(static_cast<std::int64_t>(p.x) - q.x);
    const std::int64_t e = vs * std::llabs(static_cast<std::int64_t>(p.y) - q.y) / 10;
    // The larger distance plus half the smaller stands in for the root. With dx = 100, dy = 40 and
    // vs = 20, e is 80 and the cost 140.
    return e < dx ? dx + e / 2 : e + dx / 2;
}

std::int64_t RouteLength(const std::vector<RoutePoint>& points, const std::vector<int>& order,
                         int vs)
{
    std::int64_t length = 0;
    for (std::size_t i = 1; i < order.size(); ++i)
        length += EdgeCost(points[static_cast<std::size_t>(order[i - 1])],
                           points[static_cast<std::size_t>(order[i])], vs);
    return length;
}

RouteOutcome AnnealRoute(const std::vector<RoutePoint>& points, int vs, std::uint32_t& seed,
                         const std::string& fileName, const RouteHooks& hooks)
{
    return Annealer(points, vs, seed, hooks).Run(fileName);
}

std::vector<int> OrderRouteByRows(const std::vector<RoutePoint>& points, int* rows)
{
    std::vector<int> order(points.size());
    std::iota(order.begin(), order.end(), 0);
    int count = 0;
    if (points.size() > 2)
    {
        const auto first = order.begin() + 1, last = order.end() - 1;
        std::stable_sort(first, last,
                         [&](int a, int b)
                         {
                             const RoutePoint& p = points[static_cast<std::size_t>(a)];
                             const RoutePoint& q = points[static_cast<std::size_t>(b)];
                             return p.y != q.y ? p.y < q.y : p.x < q.x;
                         });
        for (auto row = first; row != last; ++count)
        {
            const std::int32_t y = points[static_cast<std::size_t>(*row)].y;
            // A row is a run of exactly equal y; a difference of 1 starts a new one.
            auto end = std::find_if(
                row, last, [&](int i) { return points[static_cast<std::size_t>(i)].y != y; });
            // Rows (1,5) (3,5) and (2,9) (4,9) are visited as x = 1, 3, 4, 2, so the stage does
            // not travel back between them.
            if (count % 2 == 1)
                std::reverse(row, end);
            row = end;
        }
    }
    // With two points or fewer nothing is sorted and the count is 0.
    if (rows != nullptr)
        *rows = count;
    return order;
}

} // namespace kyv::route
