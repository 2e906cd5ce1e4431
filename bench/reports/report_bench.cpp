// One panel's inspection report of 20,000 rows built and written by the
// report writer's document code, against xmllint (the reports' outside
// reader) parsing the same file.

#include "bench/support/MedianRatioReporter.h"
#include "engine/results/reports/PanelReport.h"
#include "tests/support/installation/TempDrives.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

// Both benchmarks start from the same generated board and use the same file: one builds the
// document and writes it in each iteration, the other writes it once and has xmllint parse it
// repeatedly. The file lives on a temporary drive that main creates first and keeps until the end.
// The reporter then pairs the two by run name and prints their ratio.
constexpr int kRows = 20000;

// Points at a local of main, set before the benchmarks run and valid only while main is running.
kyv::testing::TempDrives* theDrives = nullptr;

ReportBoard TwentyThousandRows()
{
    ReportBoard board;
    board.boardName = "bench.vew";
    board.firstPanel = board.lastPanel = 1;
    board.panelBarcodes[1] = "BC1";
    for (int i = 0; i < kRows; ++i)
    {
        ReportRow row;
        row.panel = 1;
        // Every seventh row fails. Row 7 gets code 0x40, so its last two columns read "64" and "
        // Volume"; row 8 gets "0" and an empty text.
        row.errorCode = i % 7 == 0 ? 0x40 : 0;
        row.columns = {"1:r" + std::to_string(i),      "mc1",
                       std::to_string(i % 40),         "c0603",
                       "PN" + std::to_string(i % 90),  std::to_string(900 + i % 200),
                       std::to_string(1000 + i % 300), std::to_string(i % 50 - 25),
                       std::to_string(i % 30 - 15),    std::to_string(110 + i % 20),
                       std::to_string(row.errorCode),  row.errorCode != 0 ? " Volume" : ""};
        board.rows.push_back(std::move(row));
    }
    return board;
}

const std::string kReportFile = "c:\\reports\\bench.xml";

void BuildAndWriteReport(benchmark::State& state)
{
    const ReportBoard board = TwentyThousandRows();
    for (auto _ : state)
    {
        int rows = 0;
        // The row count comes back through the last argument; comparing it with kRows catches a
        // report that left out the rows without errors.
        const ReportXmlText document =
            BuildPanelReport(board, 1, ReportContents::All, "layout.xml", rows);
        if (rows != kRows || !document.WriteTo(kReportFile))
            state.SkipWithError("the report was not written");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BuildAndWriteReport)->Unit(benchmark::kMillisecond)->UseRealTime();

void XmllintParsesReport(benchmark::State& state)
{
    // Writes its own input, so this benchmark also works when a filter leaves the other one out.
    int rows = 0;
    BuildPanelReport(TwentyThousandRows(), 1, ReportContents::All, "layout.xml", rows)
        .WriteTo(kReportFile);
    // The writer uses the c: path, whereas the external program needs the real location of that
    // drive's folder.
    const std::string command =
        "xmllint --noout '" + (theDrives->DriveC() / "reports" / "bench.xml").string() + "'";
    // Each iteration starts a shell and a process, and that start-up is part of the measured time.
    // A missing xmllint also gives a non-zero status and is reported as a refusal.
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("xmllint refused the report");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(XmllintParsesReport)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    kyv::testing::TempDrives drives;
    theDrives = &drives;
    std::filesystem::create_directories(drives.DriveC() / "reports");
    benchmark::Initialize(&argc, argv);
    kyv::bench::MedianRatioReporter reporter(
        {{"20,000-row report, built and written / xmllint parsing it",
          "BuildAndWriteReport/real_time", "XmllintParsesReport/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
