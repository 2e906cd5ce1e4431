#pragma once
// The main of a benchmark program over Qt widgets: the offscreen platform
// unless the caller chose one, a QApplication, then the benchmarks with the
// program's reporter.

#include <QApplication>
#include <QByteArray>

#include <benchmark/benchmark.h>

namespace kyv::bench
{

inline int RunWidgetBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporter)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace kyv::bench
