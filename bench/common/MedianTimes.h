#pragma once
// For the benchmark programs that compare with a peer: the console report,
// keeping for every benchmark the median of its repetitions (or its one run)
// so that each ratio is taken from medians of the same run. Real time is the
// measure; on a shared machine the processor time of a one-thread run shows
// the work done without the time other processes took.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kyv::bench
{

class MedianTimeReporter : public benchmark::ConsoleReporter
{
public:
    enum class Measure
    {
        RealTime,   // seconds of real time per iteration
        TimePerItem // seconds per processed item (from items_per_second)
    };

    enum class Clock
    {
        Real, // the Measure
        Cpu   // processor time of the benchmark's thread per iteration
    };

    explicit MedianTimeReporter(Measure measure = Measure::RealTime) : measure_(measure) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            const Times value{Value(run), run.GetAdjustedCPUTime() /
                                              benchmark::GetTimeUnitMultiplier(run.time_unit)};
            if (run.error_occurred || value.real <= 0)
                continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate)
            {
                if (run.aggregate_name == "median")
                    medians_[name] = value;
            }
            else
                samples_[name].push_back(value);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median of the named benchmark (as the console names it, without
    // aggregate suffix); 0 when it did not run.
    double Median(const std::string& name, Clock clock = Clock::Real) const
    {
        if (const auto it = medians_.find(name); it != medians_.end())
            return clock == Clock::Real ? it->second.real : it->second.cpu;
        const auto it = samples_.find(name);
        if (it == samples_.end() || it->second.empty())
            return 0;
        std::vector<double> values;
        for (const Times& t : it->second)
            values.push_back(clock == Clock::Real ? t.real : t.cpu);
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }

    // Median of ours over median of the peer; 0 when either did not run.
    double Ratio(const std::string& ours, const std::string& peer, Clock clock = Clock::Real) const
    {
        const double a = Median(ours, clock);
        const double b = Median(peer, clock);
        return a > 0 && b > 0 ? a / b : 0;
    }

    // Every benchmark that ran, in name order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& [name, values] : samples_)
            names.push_back(name);
        for (const auto& [name, value] : medians_)
            if (!samples_.count(name))
                names.push_back(name);
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    struct Times
    {
        double real = 0;
        double cpu = 0;
    };

    double Value(const Run& run) const
    {
        if (measure_ == Measure::RealTime)
            return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        const auto rate = run.counters.find("items_per_second");
        return rate != run.counters.end() && rate->second.value > 0 ? 1.0 / rate->second.value : 0;
    }

    Measure measure_;
    std::map<std::string, Times> medians_;
    std::map<std::string, std::vector<Times>> samples_;
};

// Prints one "ours / peer" line of real-time and processor-time ratios of
// two benchmarks that UseRealTime; nothing when either did not run.
inline void PrintRealTimeRatio(const MedianTimeReporter& reporter, const char* label,
                               const std::string& ours, const std::string& peer)
{
    const double real = reporter.Ratio(ours + "/real_time", peer + "/real_time");
    if (real > 0)
        std::printf("  %-52s %6.2f %6.2f\n", label, real,
                    reporter.Ratio(ours + "/real_time", peer + "/real_time",
                                   MedianTimeReporter::Clock::Cpu));
}

} // namespace kyv::bench
