/*
 * Measures how well inspections repeat: each iteration inspects three times, and the spread of six
 * values at each location becomes the repeatability figures. RunTest drives the iterations, and
 * InspectIteration starts each pass and expects the board's end to call AppendResults, which
 * records the lowest and highest values. ReportResults then turns the spreads into figures and
 * adds them to sums_, which RunTest finally averages. runCounter_ ties these together: it counts
 * the boards of the iteration, and at 0 it makes the next board start new records. The machine and
 * the engine are reached through the functions in services_.
 */
#include "engine/results/repeatability/RrStudy.h"

#include "engine/board/BoardElements.h"
#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/control/ControlBridges.h"
#include "engine/frame/legacy/OlderFileLists.h"
#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/LocationResults.h"
#include "engine/results/legacy/ScanSettingsFile.h"
#include "engine/results/legacy/endofboard/OlderResultsServices.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/views/Reinspection.h"
#include "engine/results/links/OlderInspectionLink.h"
#include "platform/paths/Paths.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

namespace
{

constexpr double kRangeFactor = 3.05; // the range method's factor for three trials
constexpr int kInspectionsPerIteration = 3;
constexpr int kEventInner = 0;
constexpr int kEventHuge = 2;
constexpr const char* kAppendFile = "r_r_append_qm72.txt";
constexpr const char* kReportFile = "r_r_report_qm72.txt";
constexpr const char* kMiniFile = "r_r_mini_qm72.txt";
constexpr int kModeReplaceBoard = 1;
constexpr int kModeShifted = 4;
// Shifts are clamped so that the move back (twice a shift) stays an int.
constexpr int kMaxShift = 1000000;
constexpr long long kInspectionPauseMicroseconds = 500000;
constexpr long long kSettleMicroseconds = 10000;
constexpr long long kShiftPauseMicroseconds = 1000000;

// The short date of the iteration line: characters 1 to 6 and 10 to 17 of
// the date text, as far as it reaches.
std::string ShortDate(const std::string& full)
{
    // Positions count from 0, so "ABCDEFGHIJKLMNOPQRSTUVWXYZ" gives "BCDEFGKLMNOPQR". The length
    // tests keep each start inside the text, as substr throws beyond its end.
    std::string text;
    if (full.size() > 1)
        text = full.substr(1, 6);
    if (full.size() > 10)
        text += full.substr(10, 8);
    return text;
}

// The rate of views over the elapsed seconds; 0 for no time.
double ViewsPerSecond(int views, int boards, long long seconds)
{
    // For 10 views, 3 boards and 18 seconds this is 12 * 3 / 18 = 2.0.
    return seconds > 0 ? static_cast<double>(views + 2) * boards / static_cast<double>(seconds)
                       : 0.0;
}

} // namespace

RrStudy::RrStudy(RrStudyServices services) : services_(std::move(services)) {}

// The first board of an iteration creates one entry for each location, and later boards widen
// those entries. They are matched by position and not by name, so the boards must deliver their
// locations in the same order.
void RrStudy::AppendResults()
{
    if (runCounter_ == 0)
        entries_.clear();
    // The line for each location is written only for a board with fewer than 20 result rows and in
    // a mode above 2.
    const bool perLocationLines = services_.boardRows() < 20 && mode_ > 2;
    std::size_t k = 0;
    for (const RrLocationValues& v : services_.boardLocations())
    {
        if (perLocationLines)
            services_.appendText(kAppendFile,
                                 FormatText("%8s Ar %3d, Ht %3d, Vol %3d, X %3d, Y %3d\n",
                                            v.name.c_str(), v.area, v.height, v.volume, v.x, v.y));
        // This order of height, volume, area, X, Y, skew is shared by the extremes, the sums and
        // the figures; ReportResults prints by these indexes, with area at 2.
        const int values[6] = {v.height, v.volume, v.area, v.x, v.y, v.skew};
        if (runCounter_ == 0)
        {
            Extrema e;
            // Lowest and highest start out equal, so a location seen once has a range of 0.
            // Heights of 100, 104 and 98 end as 98 and 104, a range of 6.
            std::copy(values, values + 6, e.min);
            std::copy(values, values + 6, e.max);
            e.flags = v.flags;
            e.name = v.name;
            e.type = v.type;
            entries_.push_back(std::move(e));
            continue;
        }
        if (k >= entries_.size())
            continue; // beyond the locations of the first board
        Extrema& e = entries_[k++];
        for (int q = 0; q < 6; ++q)
        {
            // A value below the lowest can't also be above the highest, because the two start
            // equal and only move apart.
            if (values[q] < e.min[q])
                e.min[q] = values[q];
            else if (values[q] > e.max[q])
                e.max[q] = values[q];
        }
        // A later board without flags doesn't clear them: the last non-zero flags are the ones
        // reported.
        if (v.flags != 0)
            e.flags = v.flags;
    }
    // Counts the board even when it had no locations. InspectIteration watches this number to see
    // that its pass really ended here.
    ++runCounter_;
}

void RrStudy::ReportResults(long long startTime, int iteration)
{
    // Nothing is written or added to the sums with under 2 MB free or without entries. RunTest
    // makes the same test to count the iterations that were added, so the two conditions must be
    // changed together.
    if (free_disk_mb() < 2 || entries_.empty())
        return;
    // The first iteration starts a new report file and the later ones add to it. When the file
    // can't be opened the figures are still worked out, shown and summed.
    std::FILE* file =
        std::fopen(services_.studyFile(kReportFile).c_str(), iteration == 0 ? "w" : "a");
    // Sums in the order height, volume, area, X, Y, skew.
    long long sums[6] = {};
    for (std::size_t j = 0; j < entries_.size(); ++j)
    {
        const Extrema& e = entries_[j];
        int range[6];
        for (int q = 0; q < 6; ++q)
        {
            range[q] = e.max[q] - e.min[q];
            sums[q] += range[q];
        }
        if (file != nullptr)
            std::fprintf(file, "%3d %-8s %-8s Ar %3d, Ht %3d, Vol %3d, X %3d, Y %3d, E %d\n",
                         static_cast<int>(j), e.name.c_str(), e.type.c_str(), range[2], range[0],
                         range[1], range[3], range[4], e.flags);
    }
    const double n = static_cast<double>(entries_.size());
    double figure[6];
    for (int q = 0; q < 6; ++q)
    {
        // The mean range times the factor: ranges adding up to 30 over 10 locations give 3 * 3.05
        // = 9.15. The division can't be by zero, since an empty list has already returned.
        figure[q] = static_cast<double>(sums[q]) / n * kRangeFactor;
        sums_[q] += figure[q];
    }
    RepeatabilityMachineLink& machine = services_.machine();
    const int snaps = machine.Snaps();
    // A start time of 0 stands for no known start; the duration and the rate are then reported as
    // 0.
    const long long seconds = startTime != 0 ? services_.nowSeconds() - startTime : 0;
    const std::string now = current_date_time();
    const std::string board = services_.boardName();
    const std::string longReport = FormatText(
        "\nHt R&R is%5.1f, Vl is%5.1f, Ar is%6.3f, X is%5.1f, Y is%5.1f, for %s\n%s M= "
        "%d, FM=%d, Sn=%2d\nXY Settings %s in %d Seconds\n\n",
        figure[0], figure[1], figure[2], figure[3], figure[4], board.c_str(), now.c_str(), mode_,
        machine.FiducialControl(), snaps, machine.XySettings().c_str(), static_cast<int>(seconds));
    ConsolePrintf("%s", longReport.c_str());
    if (file != nullptr)
    {
        std::fputs(longReport.c_str(), file);
        std::fclose(file);
        services_.appendText(kAppendFile, longReport);
    }
    const std::string shortLine = FormatText(
        "Ht R&R=%5.1f, Vl=%5.1f, Ar=%6.3f, X=%5.1f, Y=%5.1f, %s %s, M=%d,%2d sn %dF in %3d "
        "s O%d %d, A%4.1f\n",
        figure[0], figure[1], figure[2], figure[3], figure[4], board.c_str(),
        ShortDate(now).c_str(), mode_, snaps, services_.stickyFast(), static_cast<int>(seconds),
        shownXShift_, shownYShift_, figure[5]);
    post_randr_progress(iteration, -1, figure[3], figure[4], figure[5],
                        ViewsPerSecond(machine.NumberOfViews(), kInspectionsPerIteration, seconds),
                        static_cast<int>(seconds), kEventHuge);
    services_.appendText(kMiniFile, shortLine);
    ConsolePrintf("\nTook %d Iterations\n", runCounter_);
    // The next board to arrive now starts fresh entries, also when this report was asked for from
    // outside RunTest.
    runCounter_ = 0;
}

// Moves the table by the set offsets from the first fiducial and takes the fiducial again there,
// so the next inspection runs with the board shifted. The table must have arrived before the move,
// since the offset is relative to where it stands.
void RrStudy::ShiftBoard()
{
    RepeatabilityMachineLink& machine = services_.machine();
    ConsolePrintf("Shifting Offsets: %3d %3d\n", xShift_, yShift_);
    machine.GotoFiducial1();
    machine.WaitForTable();
    machine.MoveTableBy(xShift_, yShift_);
    // The move gets 10 milliseconds before its end is waited for.
    machine.PauseMicroseconds(kSettleMicroseconds);
    machine.WaitForTable();
    machine.TakeFiducial1("R_R test");
    machine.PauseMicroseconds(kShiftPauseMicroseconds);
    // ReturnFromShifts multiplies by this count, so it must go up once for each move.
    ++shiftCount_;
}

// Undoes the shifts of an iteration in one move: two shifts of 150 are taken back by -300. It has
// to run before RunTest sets the count to 0 for the next iteration.
void RrStudy::ReturnFromShifts()
{
    RepeatabilityMachineLink& machine = services_.machine();
    machine.GotoFiducial1();
    machine.WaitForTable();
    // The shifts are at most kMaxShift and there are at most two of them.
    machine.MoveTableBy(-shiftCount_ * xShift_, -shiftCount_ * yShift_);
    machine.PauseMicroseconds(kSettleMicroseconds);
    machine.WaitForTable();
    machine.TakeFiducial1("R_R Test");
}

// Runs passes until three boards have been appended. A pass that returns -1, one that adds no
// board, or a stop request ends it early, and RunTest reports whatever has been gathered by then.
void RrStudy::InspectIteration(int iteration, int iterations)
{
    RepeatabilityMachineLink& machine = services_.machine();
    while (runCounter_ < kInspectionsPerIteration)
    {
        // Kept to compare after the pass: the counter is moved by AppendResults during the
        // inspection and not by this loop.
        const int before = runCounter_;
        machine.LasersOn();
        machine.PauseMicroseconds(kInspectionPauseMicroseconds);
        if (services_.inspectionPass() == -1)
            break;
        if (runCounter_ == before)
        {
            // The board's end did not reach the study: inspecting on would never end.
            ConsolePrintf("\nR & R: the board's results were not appended\n");
            break;
        }
        // During an iteration rrTime_ is its starting time, so this is the time spent on the
        // iteration so far.
        const long long elapsed = services_.nowSeconds() - rrTime_;
        // The second board of the second of five iterations is reported as 3 * 1 + 2 = 5 of 15.
        post_randr_progress(kInspectionsPerIteration * iteration + runCounter_,
                            kInspectionsPerIteration * iterations, 0.0, 0.0, 0.0,
                            ViewsPerSecond(machine.NumberOfViews(), runCounter_, elapsed),
                            static_cast<int>(elapsed), kEventInner);
        services_.appendText(kAppendFile, services_.boardTransform());
        // Kept in a member because RunTest has to end as well, and asking a second time might not
        // show the request again.
        stopped_ = services_.stopRequested();
        if (stopped_)
            break;
        // The mode is tested bit by bit: 1 and 3 ask for the board to be replaced, 4 shifts it,
        // and -1, with all its bits set, does both.
        if ((mode_ & kModeReplaceBoard) != 0)
        {
            machine.ShowCentreCrosshair();
            // Asked only when another inspection follows, so not after the third.
            if (runCounter_ < kInspectionsPerIteration)
                ConsolePrintf("\n\nReplace the board and strike any key to go : ");
        }
        if ((mode_ & kModeShifted) != 0)
        {
            // There is no shift after the last inspection, which limits an iteration to two.
            if (runCounter_ >= kInspectionsPerIteration)
                break;
            ShiftBoard();
        }
    }
}

// Runs the test and leaves the averages in sums_ and its length in rrTime_, where StudyFromFiles
// picks them up. With 0 or fewer iterations nothing is inspected and the averages are 0.
void RrStudy::RunTest(int iterations)
{
    ConsolePrintf("R & R Study for 3 Iterations  Rev 1.7\n");
    RepeatabilityMachineLink& machine = services_.machine();
    // A test started by a script keeps the mode and offsets that are already set; only a test
    // started by hand asks for them.
    if (!rrFlag_)
    {
        mode_ = machine.PromptInt("\nType Mode (-1->4) [%d] : ", mode_);
        if ((mode_ & kModeShifted) != 0)
        {
            // The answers go into local copies first, so the members only ever receive values
            // within the limits.
            int x = xShift_;
            int y = yShift_;
            machine.PromptTwoInts("\nType X Offset [%3d], Y Offset [%3d] : ", x, y);
            // Negative shifts are 0; larger than the table could move are refused.
            xShift_ = std::clamp(x, 0, kMaxShift);
            yShift_ = std::clamp(y, 0, kMaxShift);
        }
    }
    // Stays on for the whole test and is switched off below; the code between the two has no early
    // return, and a new one would leave it on.
    set_multi_board_mode(1);
    std::fill(sums_, sums_ + 6, 0.0);
    const long long start = services_.nowSeconds();
    // Iterations whose report was added to the sums.
    int reported = 0;
    // A stop request is seen once: it ends this iteration and the test.
    stopped_ = false;
    for (int i = 0; i < iterations; ++i)
    {
        // Holds the start of the iteration while the loop runs, for the progress and the report.
        // After the loop the same member takes the length of the whole test.
        rrTime_ = services_.nowSeconds();
        shiftCount_ = 0;
        runCounter_ = 0;
        InspectIteration(i, iterations);
        // The table is brought back even when a stop request ended the iteration after a shift.
        if (shiftCount_ > 0)
        {
            ReturnFromShifts();
            // The offsets are shown in hundreds with the rest cut off, so 250 appears as 2.
            shownXShift_ = xShift_ / 100;
            shownYShift_ = yShift_ / 100;
        }
        else
        {
            shownXShift_ = 0;
            shownYShift_ = 0;
        }
        // Worked out beforehand because ReportResults doesn't tell whether it added to the sums.
        const bool reports = !entries_.empty() && free_disk_mb() >= 2;
        ReportResults(rrTime_, i);
        if (reports)
            ++reported;
        // Comes after the return move and the report, so a stopped iteration still gets both.
        if (stopped_)
            break;
    }
    // Averages over the reported iterations; none reported leaves 0.
    for (double& sum : sums_)
        sum = reported > 0 ? sum / reported : 0.0;
    set_multi_board_mode(0);
    rrTime_ = services_.nowSeconds() - start;
    // With a single report the averages would only repeat the line that ReportResults has already
    // added to the same file.
    if (reported > 1)
    {
        const std::string date = std::string(current_date_time()).substr(0, 6);
        services_.appendText(
            kMiniFile,
            FormatText(
                "Ht R&R=%5.1f, Vl=%5.1f, Ar=%6.3f, X=%5.1f, Y=%5.1f, in %4d s for%3d Runs Ofs %d "
                "%d, XV= %3d, A=%5.1f %s Rep=%3d\n",
                sums_[0], sums_[1], sums_[2], sums_[3], sums_[4], static_cast<int>(rrTime_),
                reported, shownXShift_, shownYShift_, machine.ViewSizeX() / 100, sums_[5],
                date.c_str(), services_.reportCounter()));
    }
}

namespace
{

// The study's files lie in the installation's own folder, whatever folder
// the engine works in.
std::string InstallationFile(const std::string& name)
{
    // Turns a bare file name into a full native path under the installation root.
    return kyv::paths::ToNative(MakeRootedPath(name)).string();
}

} // namespace

// Binds the study to the engine. The functions capture nothing and look up the engine's objects
// when they are called, so those objects need not exist when the study is built.
RrStudyServices engine_rr_services()
{
    RrStudyServices s;
    s.boardLocations = []
    {
        std::vector<RrLocationValues> out;
        const ResultsStore* store = TheResultsStore();
        // Without a store the board counts as one with no locations. If that is so for the first
        // board, the iteration has no entries to report.
        if (store == nullptr)
            return out;
        store->ForEachCommitted(
            [&](const ResultRecord& r)
            {
                // Only records that pass both tests take a place in the list. A change here shifts
                // the positions by which AppendResults matches one board to the next.
                if (r.Int(23) < 1 || !older_inspection_link().RowIsReportedComponent(r.Int(11)))
                    return;
                RrLocationValues v;
                // A record without a location keeps an empty name and type but still takes its
                // place in the list.
                if (r.location != nullptr)
                {
                    v.name = r.location->name;
                    v.type = r.location->DeviceType;
                }
                v.area = r.Int(4);
                v.height = r.Int(24);
                v.volume = r.Int(25);
                v.skew = r.Int(8);
                v.flags = r.Int(9);
                // Fills X and Y through its last two arguments; the other values are read from the
                // record by field number.
                result_offsets_microns(r, v.x, v.y);
                out.push_back(std::move(v));
            });
        return out;
    };
    s.inspectionPass = [] { return rr_inspection_pass(); };
    s.nowSeconds = []
    {
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(
                                          kyv::timing::WallNow().time_since_epoch())
                                          .count());
    };
    s.stopRequested = [] { return check_stop_request() == -1; };
    // The location results of the older path's board.
    s.boardRows = [] { return get_current_result_row(); };
    s.boardName = [] { return std::string(get_board_name()); };
    s.boardTransform = [] { return format_panel_transform(); };
    s.stickyFast = [] { return get_display_speed_setting(); };
    s.reportCounter = []
    {
        // The counter is read inside With, which hands the module's state to the callback, and
        // only the number leaves it.
        return older_results_module().With([](kyv::results::ResultsModuleState& state)
                                           { return state.numbering.counter; });
    };
    s.studyFile = InstallationFile;
    // Callers pass a bare file name such as kMiniFile, and the path is added here.
    s.appendText = [](const std::string& name, const std::string& text)
    { append_text_to_file(InstallationFile(name).c_str(), text.c_str()); };
    s.machine = []() -> RepeatabilityMachineLink& { return repeatability_machine_link(); };
    s.scanSettingsPath = [] { return scan_settings_file_path(); };
    s.writeScanSettings = [](int speed, int resolution)
    { write_scan_settings_to_pro_xml(speed, resolution); };
    s.setStickyFast = [](int setting) { set_display_speed_setting(setting); };
    // Integers only: the runner starts the program by argument list.
    s.runAccuracyCommand = [](long long first, long long count)
    { run_system_command_verbose(FormatText("zqx_acc %lld %lld", first, count).c_str()); };
    return s;
}

RrStudy& engine_rr_study()
{
    // Built on the first call and kept until the program ends. Mode and offsets therefore carry
    // over from one test to the next.
    static RrStudy study(engine_rr_services());
    return study;
}

void rr_study_from_files(const std::string& scriptPath)
{
    engine_rr_study().StudyFromFiles(scriptPath);
}
void run_rr_test(int iterations)
{
    engine_rr_study().RunTest(iterations);
}
void append_rr_results()
{
    // The board's end enters the study here. It must reach the same object that RunTest is
    // driving, since that object's counter ends the loop in InspectIteration.
    engine_rr_study().AppendResults();
}
void report_rr_results(long long startTime, int iteration)
{
    engine_rr_study().ReportResults(startTime, iteration);
}
int set_rr_accuracy_reference(int value)
{
    return engine_rr_study().SetAccuracyReference(value);
}
