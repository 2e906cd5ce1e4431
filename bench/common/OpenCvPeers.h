#pragma once
// The main of a benchmark program whose kernels race an OpenCV peer: OpenCV
// and our image layer each on one thread, the benchmarks run with the median reporter, then for
// each kernel K the ratio of "OursK" to "OpenCvK" (median real time) printed, and whatever further
// lines `more` prints from the same medians; or, with RunWithRatios, the ratios of pairs named one
// by one.

#include "bench/common/MedianTimes.h"
#include "platform/ipl/Parallel.h"

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>

namespace kyv::bench
{

// Both sides on one thread, so that a ratio compares kernels, not threads.
inline void OneThreadEach()
{
    cv::setNumThreads(1);
    kyv::ipl::SetThreadCount(1);
}

inline int RunAgainstOpenCv(int argc, char** argv, std::initializer_list<const char*> kernels,
                            const std::function<void(const MedianTimeReporter&)>& more = {})
{
    benchmark::Initialize(&argc, argv);
    OneThreadEach();
    MedianTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio ours / OpenCV (medians; ours on %d thread, OpenCV on %d):\n",
                kyv::ipl::ThreadCount(), cv::getNumThreads());
    for (const char* kernel : kernels)
    {
        const std::string ours = std::string("Ours") + kernel + "/real_time";
        const std::string peer = std::string("OpenCv") + kernel + "/real_time";
        std::printf("  %-12s %6.2f\n", kernel, reporter.Ratio(ours, peer));
    }
    if (more)
        more(reporter);
    return 0;
}

// One printed ratio: a label and the two benchmarks whose medians it divides.
struct RatioLine
{
    const char* label;
    const char* ours;
    const char* peer;
};

// The same main for benchmarks whose pairs are named one by one (peers other
// than an OpenCV kernel of the same name, such as a memcpy of the bytes).
inline int RunWithRatios(int argc, char** argv, std::initializer_list<RatioLine> lines)
{
    benchmark::Initialize(&argc, argv);
    OneThreadEach();
    MedianTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio ours / peer (medians; ours on %d thread, OpenCV on %d):\n",
                kyv::ipl::ThreadCount(), cv::getNumThreads());
    for (const RatioLine& line : lines)
        std::printf("  %-28s %6.2f\n", line.label,
                    reporter.Ratio(std::string(line.ours) + "/real_time",
                                   std::string(line.peer) + "/real_time"));
    return 0;
}

} // namespace kyv::bench
