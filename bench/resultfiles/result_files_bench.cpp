// A board of 300,000 committed location records at its end: its report file
// written by save_offset_report against fwrite of the same bytes; the errors
// log's and the ticket's lines made by WriteLogFiles and written, against
// fwrite of the same bytes; the report read back by read_rep_file against a
// plain line split of the same file. Prints ours / peer from the medians of
// the same run.

#include "bench/support/MedianRatioReporter.h"
#include "engine/board/BoardElements.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/StoreEntries.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/files/RepFile.h"
#include "engine/results/legacy/files/ResultLines.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/verdict/BoardLimits.h"
#include "engine/results/links/OlderInspectionLink.h"
#include "tests/support/installation/TempDrives.h"
#include "tests/support/scans/FixedScales.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace col = OlderColumn;

// The code under test works on process-wide state, so main prepares that first: a temporary
// working folder, the error-name link, the results store, the barcode and the board options. It
// then fills the store once, and the benchmarks that write reports or logs take their data from it
// without adding records. Each peer prepares its bytes or its file through the code under test
// before its loop, so both sides handle the same content. The reporter finally pairs them by run
// name.
constexpr int kRecords = 300000;
// Relative, so it depends on main having made the temporary root the current folder.
const std::string kReport = "rep/zqx001.rep";

// Error names as the older inspection gives them.
struct NamedErrors : OlderInspectionLink
{
    // Only zero counts as good; any set flag gives the same failure text, whatever the second
    // argument is.
    std::string ErrorName(int flags, const std::string&) override
    {
        return flags == 0 ? std::string("  Ok") : std::string("  Volume");
    }
};

std::string ReadWhole(const std::string& path)
{
    // Binary mode keeps line ends as they are on disk, so the peer writes exactly the bytes of the
    // report.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // If the file can't be opened, nothing is written and nothing is reported, so the rep and log
    // folders must exist before the benchmarks run.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The board: one location in seven failed, offsets and volumes varying.
void FillStore(std::deque<Location>& locations)
{
    ResultsStore& store = *TheResultsStore();
    store.Clear();
    for (int i = 0; i < kRecords; ++i)
    {
        // The record below keeps the address of this element. A deque leaves earlier elements in
        // place when it grows at the end, where a vector would move them and leave the records
        // with dangling pointers. The caller must keep the deque alive as long as the store's
        // records are used.
        Location& location = locations.emplace_back();
        location.name = std::to_string(1 + i % 8) + ":r" + std::to_string(i);
        location.DeviceType = "pa_300x200f1";
        location.MachineFeederHead = "mca-1";
        ResultRecord r(ResultRecord::kIntegers, ResultRecord::kFlags, ResultRecord::kReals,
                       ResultRecord::kStrings);
        r.location = &location;
        kyv::results::SetInt(r, col::Presence, 900 + i % 200);
        kyv::results::SetInt(r, col::Volume, 1000 + i % 300);
        kyv::results::SetInt(r, col::Height, 110 + i % 20);
        kyv::results::SetInt(r, col::TopOffset, i % 50 - 25);
        kyv::results::SetInt(r, col::BottomOffset, i % 50 - 25);
        kyv::results::SetInt(r, col::EndOffset, i % 30 - 15);
        // Indices 0, 7, 14 up to 299,999 fail, which makes 42,858 of the 300,000 records.
        kyv::results::SetInt(r, col::Errors, i % 7 == 0 ? 0x40 : 0);
        kyv::results::SetInt(r, col::Counted, 1);
        store.AddRecord(r);
    }
    store.Commit();
}

void SaveOffsetReport(benchmark::State& state)
{
    for (auto _ : state)
        if (save_offset_report(kReport, "w", 0) != kRecords)
            state.SkipWithError("the report was not written");
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(SaveOffsetReport)->Unit(benchmark::kMillisecond)->UseRealTime();

void FwriteOfTheReportsBytes(benchmark::State& state)
{
    // Makes the report here rather than relying on the benchmark above, which a filter may leave
    // out. The peer then writes to a file of its own.
    save_offset_report(kReport, "w", 0);
    const std::string bytes = ReadWhole(kReport);
    for (auto _ : state)
        WriteBytes("rep/peer.rep", bytes);
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(FwriteOfTheReportsBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void WriteLogFilesAndWrite(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Declared inside the loop, so each iteration starts with empty strings and pays for
        // growing them.
        std::string errorsLog, ticket;
        WriteLogFiles(&errorsLog, &ticket);
        WriteBytes("log/errors.log", errorsLog);
        WriteBytes("log/ticket.txt", ticket);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(WriteLogFilesAndWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

void FwriteOfTheLogLines(benchmark::State& state)
{
    // The texts are made once, before the loop, which leaves only the file writing in the peer's
    // time.
    std::string errorsLog, ticket;
    WriteLogFiles(&errorsLog, &ticket);
    for (auto _ : state)
    {
        WriteBytes("log/peer_errors.log", errorsLog);
        WriteBytes("log/peer_ticket.txt", ticket);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(FwriteOfTheLogLines)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReadRepFile(benchmark::State& state)
{
    save_offset_report(kReport, "w", 0);
    // Only a return value below the record count is an error; a higher one is accepted.
    for (auto _ : state)
        if (read_rep_file(kReport) < kRecords)
            state.SkipWithError("the report was not read back whole");
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(ReadRepFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void LineSplitOfTheReport(benchmark::State& state)
{
    save_offset_report(kReport, "w", 0);
    for (auto _ : state)
    {
        std::ifstream in(kReport, std::ios::binary);
        std::vector<std::string> lines;
        // Moving from the line is fine because getline clears the string before it reads the next
        // one. The vector is destroyed in each iteration, so freeing the lines is timed as well.
        for (std::string line; std::getline(in, line);)
            lines.push_back(std::move(line));
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(LineSplitOfTheReport)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    kyv::testing::TempDrives drives;
    const std::filesystem::path root = drives.DriveC() / "zqx";
    for (const char* folder : {"rep", "log"})
        std::filesystem::create_directories(root / folder);
    std::filesystem::current_path(root);
    kyv::testing::FixedScales scales{2.0, 2.0, 2.0};
    NamedErrors errors;
    // The returned object is held in a named variable so that it lasts until main ends. The link
    // is declared before it and is therefore destroyed after it.
    const auto errorsInstalled = install_older_inspection_link(errors);
    reset_older_config();
    older_results_module().Reset();
    // The store has to be installed before the next line and FillStore, since both dereference
    // TheResultsStore() unchecked.
    SetResultsStore(MakeDevicePtr(new ResultsStore, DeleteDevice<ResultsStore>));
    init_results_store(*TheResultsStore(), kRecords);
    set_view_file_name("bench.brd");
    write_in_barcode_data("BC1");
    set_board_options(0, 1, kRecords);
    std::deque<Location> locations;
    FillStore(locations);

    benchmark::Initialize(&argc, argv);
    kyv::bench::MedianRatioReporter reporter(
        {{"300,000-record report, save_offset_report / fwrite of its bytes",
          "SaveOffsetReport/real_time", "FwriteOfTheReportsBytes/real_time"},
         {"errors log and ticket of 300,000 records, WriteLogFiles and write / fwrite",
          "WriteLogFilesAndWrite/real_time", "FwriteOfTheLogLines/real_time"},
         {"300,000-record report, read_rep_file / plain line split", "ReadRepFile/real_time",
          "LineSplitOfTheReport/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Lets go of the store while the locations still exist, because its records point into that
    // deque.
    SetResultsStore({});
    return 0;
}
