// (1) The camera source on the simulated grabber: each 1000-line block of
// 2352 columns from its surface-filled signal to the sink's ProgressEvent,
// against the real-time budget of one block every 100 ms (the fastest scan,
// 200000 um/s at 20 um per line). (2) The replay source delivering a
// 2352 x 20000 scan to a null sink, against read() of the same file into
// memory in the same run. The replay's fixed 100 ms settle pause after each
// scan runs on a fast test clock and is not part of the measure.

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/camera/EuresysImageSource.h"
#include "engine/acquisition/grabber/EuresysFS.h"
#include "engine/acquisition/links/AcquisitionLinks.h"
#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/acquisition/replay/SimulatedImage.h"
#include "engine/frame/config/ConfigSection.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/sim/camera/SimulatedCamera.h"
#include "platform/sim/grabber/SimulatedGrabber.h"
#include "platform/time/Clock.h"

#include "bench/common/MedianTimes.h"
#include "support/installation/TempDrives.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr int kColumns = 2352;
constexpr int kBlock = 1000;
constexpr int kScanLines = 5000;
constexpr int kReplayLines = 20000;
constexpr double kBudgetSeconds = 0.1;

// Set by main before any benchmark runs; Section and ReplayFile use it without a test.
kyv::testing::TempDrives* theDrives = nullptr;

// Writes the XML through the host path of drive C, then loads it by its c:\cfg name. A file that
// does not load gives an empty pointer.
ConfigSectionPtr Section(const std::string& name, const std::string& xml)
{
    kyv::testing::TempDrives::WriteFile(theDrives->DriveC() / "cfg" / name, xml);
    ConfigSectionPtr root = XMLConfig::Load("c:\\cfg\\" + name);
    return root ? root->GetSection("/Config/S") : ConfigSectionPtr();
}

// Times each block from its signal to its event.
struct BlockLatency : ProgressSink
{
    // Appends one time per surface-filled signal, so an entry's index is the number of its block
    // within the scan. Other signals are dropped because they would shift that numbering.
    void Signalled(const McSignalInfo& info)
    {
        if (info.signal != kMcSigSurfaceFilled)
            return;
        std::lock_guard lock(mutex);
        signalled.push_back(Clock::now());
    }
    int ProgressEvent(ImageSource*, int linesDone, int) override
    {
        // The time is read before the lock, so a wait for the mutex does not count as latency.
        const Clock::time_point now = Clock::now();
        std::lock_guard lock(mutex);
        // linesDone is the running total, so the block is found from its last line: 1000 gives 999
        // / 1000 = 0, 1001 gives 1 and 5000 gives 4. A total of zero or less gets an index past
        // the end, and the test below records nothing, as for a block with no signal yet.
        const std::size_t block =
            linesDone > 0 ? static_cast<std::size_t>((linesDone - 1) / kBlock) : signalled.size();
        if (linesDone > 0 && block < signalled.size())
            seconds.push_back(std::chrono::duration<double>(now - signalled[block]).count());
        return 0;
    }
    // Needed before each scan: old times left in place would pair the new scan's blocks with the
    // signals of the last one.
    void Clear()
    {
        std::lock_guard lock(mutex);
        signalled.clear();
        seconds.clear();
    }
    double Mean()
    {
        std::lock_guard lock(mutex);
        double sum = 0;
        for (double s : seconds)
            sum += s;
        return seconds.empty() ? 0 : sum / static_cast<double>(seconds.size());
    }
    std::mutex mutex;
    std::vector<Clock::time_point> signalled;
    std::vector<double> seconds;
};

void BM_CameraBlockLatency(benchmark::State& state)
{
    kyv::timing::TestClock clock(0.001);
    kyv::timing::ScopedClock scoped(clock);
    kyv::sim::SimulatedCamera::Instance().Reset();
    kyv::sim::SimulatedCamera::Instance().SetModel(kyv::sim::CameraModel::A402k);
    kyv::sim::SimulatedGrabber& grabber = kyv::sim::SimulatedGrabber::Instance();
    grabber.Reset();
    // A chequered surface of heights 80 and 0: column 60 at y 100 gives 1 + 0, odd, so 80; column
    // 120 at y 900 gives 2 + 2, even, so 0.
    grabber.SetHeightProvider(std::make_shared<kyv::sim::FunctionHeightMap>(
        [](int column, double y)
        { return (column / 50 + static_cast<int>(y) / 400) % 2 ? 80.0 : 0.0; }));
    grabber.SetLaserGeometry({866, 0.1});
    BlockLatency sink;
    grabber.SetSignalObserver([&](const McSignalInfo& info) { sink.Signalled(info); });
    {
        // source is given the address of fs and is declared after it, so it is destroyed first.
        CEuresysFS fs(kColumns, 1726);
        fs.SetCameraTypeFromName("CAMERA_A402K");
        EuresysImageSource source(&fs);
        Channel channel("Scan", nullptr, nullptr, true);
        AcquisitionPoint swath;
        swath.Speed = 200000;
        swath.SetYResolution(20);
        if (fs.Initialise(1) != 1 ||
            !source.Initialise(Section(
                "camera.xml", "<Config><S><Width>2352</Width><BufferLength>" +
                                  std::to_string(kScanLines) + "</BufferLength></S></Config>")) ||
            !source.SetMode(1))
        {
            state.SkipWithError("the camera source did not start");
            return;
        }
        source.SetProgressSink(&sink);
        for (auto _ : state)
        {
            sink.Clear();
            int lines = kScanLines;
            if (!source.ValidateAcquire(&channel, &swath, lines, kBlock) ||
                !source.StartAcquire(&channel, &swath, kScanLines, kBlock) ||
                !source.WaitForAcquireEnd(600000))
            {
                state.SkipWithError("scan failed");
                break;
            }
            state.SetIterationTime(sink.Mean());
        }
        state.counters["budget_ms"] = kBudgetSeconds * 1000;
        source.Release();
        fs.Release();
    }
    grabber.SetSignalObserver(nullptr);
    grabber.Reset();
}
// Each pass reports only a mean block latency but costs a whole scan. Without the fixed count the
// library would repeat scans until the latencies alone filled its minimum time: at 1 ms each, half
// a second would need 500 scans.
BENCHMARK(BM_CameraBlockLatency)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

struct NullSink : ProgressSink
{
    int ProgressEvent(ImageSource*, int, int) override { return 0; }
};

struct BoardUnit : InspectionUnitLink, InspectionBoardLink
{
    bool IsInspectionUnitActive() const override { return true; }
    std::optional<std::string> BoardName() override { return "BENCH"; }
};

// The replay source is never handed this path, so the settings in BM_ReplayScan must lead to it:
// scans is the OfflineDirectory, BENCH the name from BoardUnit and S the scale name.
std::string ReplayFile()
{
    return (theDrives->DriveC() / "scans" / "BENCH" / "BENCH@S" / "BENCH#0@S.pgm").string();
}

// Builds a binary PGM: an 18-byte text header, then one byte per pixel, 2352 x 20000 = 47,040,000
// bytes of one value. The width is typed into the header and must change with kColumns.
void WriteReplayFile()
{
    std::string content = "P5\n2352 " + std::to_string(kReplayLines) + "\n255\n";
    content.resize(content.size() + static_cast<std::size_t>(kColumns) * kReplayLines, '\x40');
    kyv::testing::TempDrives::WriteFile(ReplayFile(), content);
}

void BM_ReplayScan(benchmark::State& state)
{
    kyv::timing::TestClock clock(0.0);
    kyv::timing::ScopedClock scoped(clock);
    BoardUnit unit;
    const LinkInstallation<InspectionUnitLink> unitInstalled = install_inspection_unit_link(unit);
    const LinkInstallation<InspectionBoardLink> boardInstalled =
        install_inspection_board_link(unit);
    set_scale_index(0);
    set_scale_name("S");
    CRegistryKey key(nullptr);
    key.Connect(HKEY_LOCAL_MACHINE);
    key.Create("SOFTWARE\\Tessary Technologies\\QM72\\QM_TransferProg");
    key.SetStringValue("OfflineDirectory", "c:\\scans\\");
    SimulatedImage source;
    NullSink sink;
    Channel channel("Scan", nullptr, nullptr, true);
    AcquisitionPoint swath;
    if (!source.Initialise(
            Section("replay.xml", "<Config><S><Name>File</Name><Width>2352</Width></S></Config>")))
    {
        state.SkipWithError("the replay source did not start");
        return;
    }
    source.SetProgressSink(&sink);
    // Only StartAcquire is timed and no wait follows it, so the measure covers what is done before
    // that call returns.
    for (auto _ : state)
        if (!source.StartAcquire(&channel, &swath, kReplayLines, kBlock))
        {
            state.SkipWithError("replay failed");
            break;
        }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kColumns) *
                            kReplayLines);
}
BENCHMARK(BM_ReplayScan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadWholeFile(benchmark::State& state)
{
    // The 64 spare bytes take the 18-byte header. Allocation stays outside the timed loop.
    std::vector<char> buffer(static_cast<std::size_t>(kColumns) * kReplayLines + 64);
    for (auto _ : state)
    {
        const int fd = ::open(ReplayFile().c_str(), O_RDONLY);
        std::size_t total = 0;
        ssize_t got = 0;
        // read may return fewer bytes than asked for, so each call continues at total; 0 at the
        // end of the file, or -1 on an error, ends the loop.
        while ((got = ::read(fd, buffer.data() + total, buffer.size() - total)) > 0)
            total += static_cast<std::size_t>(got);
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kColumns) *
                            kReplayLines);
}
BENCHMARK(BM_ReadWholeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The median of the first benchmark whose name starts with `prefix`.
double MedianOf(const kyv::bench::MedianTimeReporter& reporter, const std::string& prefix)
{
    // A prefix is matched because the library adds suffixes such as /real_time or /manual_time to
    // the registered name.
    for (const std::string& name : reporter.Names())
        if (name.rfind(prefix, 0) == 0)
            return reporter.Median(name);
    // Zero stands for a benchmark that a filter left out; main then prints no ratio.
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    kyv::testing::TempDrives drives;
    theDrives = &drives;
    SetInstallationRoot("c:\\zqx\\");
    WriteReplayFile();
    benchmark::Initialize(&argc, argv);
    kyv::bench::MedianTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The ratios, from the medians of this run.
    const double block = MedianOf(reporter, "BM_CameraBlockLatency");
    // The medians are taken as seconds whatever unit the report shows: 0.001 / 0.1 prints 0.01000.
    if (block > 0)
        std::printf("camera block, signal to event / real-time budget of 100 ms: %.5f\n",
                    block / kBudgetSeconds);
    const double replay = MedianOf(reporter, "BM_ReplayScan");
    const double read = MedianOf(reporter, "BM_ReadWholeFile");
    // A ratio of times, so above 1 the replay is the slower: 0.04 s against 0.02 s prints 2.000,
    // with 1176 MB/s against 2352 MB/s.
    if (replay > 0 && read > 0)
        std::printf(
            "replay delivery / read() of the same file: %.3f (%.0f MB/s against %.0f MB/s)\n",
            replay / read, kColumns * double(kReplayLines) / replay / 1e6,
            kColumns * double(kReplayLines) / read / 1e6);
    return 0;
}
