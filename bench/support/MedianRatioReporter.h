#pragma once
// A console reporter that ends with the ratio of each pair of benchmarks
// (ours against a peer), each side's time taken as the median of its runs in
// this same program run: with --benchmark_repetitions=N the median of the N
// repetitions, without it the one run. Aggregate rows (mean, median, stddev,
// cv) printed by the library are never used for the ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kyv::bench
{

class MedianRatioReporter : public benchmark::ConsoleReporter
{
public:
    struct Pair
    {
        std::string label;
        // Run names as the library prints them without the aggregate suffix,
        // e.g. "BM_EventRing/4/real_time".
        std::string ours;
        std::string peer;
    };

    explicit MedianRatioReporter(std::vector<Pair> pairs) : pairs_(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.run_name.str()].push_back(run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Pair& pair : pairs_)
        {
            const double ours = Median(pair.ours);
            const double peer = Median(pair.peer);
            if (ours > 0 && peer > 0)
                std::printf("%s: %.3f (median time of ours / peer, %zu and %zu runs)\n",
                            pair.label.c_str(), ours / peer, times_[pair.ours].size(),
                            times_[pair.peer].size());
            else
                std::printf("%s: not measured in this run\n", pair.label.c_str());
        }
    }

private:
    double Median(const std::string& name)
    {
        std::vector<double> times = times_[name];
        if (times.empty())
            return 0;
        std::sort(times.begin(), times.end());
        const std::size_t middle = times.size() / 2;
        return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    }

    std::vector<Pair> pairs_;
    std::map<std::string, std::vector<double>> times_;
};

} // namespace kyv::bench
