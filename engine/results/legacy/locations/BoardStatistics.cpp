/*
 * Feeds the committed records of a board into the run's statistics and puts its failed locations
 * before the laser. Each pass takes its own list from CommittedRecords and filters it by its own
 * rules, so a record left out of one pass may still count in another. Defect counts are kept in
 * the module state, while capability samples and placement records go out through the links.
 */
#include "engine/results/legacy/locations/BoardStatistics.h"
#include "engine/board/legacy/model/BoardModel.h"

#include "engine/results/legacy/compressed/SplitOffsets.h"
#include "engine/results/legacy/locations/ResultLookups.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/module/StoreAccess.h"
#include "engine/results/links/ClassifierResultsLink.h"
#include "engine/results/links/LaserCheckLink.h"
#include "engine/results/links/OlderInspectionLink.h"
#include "engine/results/links/ResultsUnitLink.h"

#include <array>
#include <cstring>

using namespace kyv::results;
namespace col = OlderColumn;

namespace
{

// A text's position here is its index in defectCounters, so reordering the list would credit later
// boards to the wrong counters.
constexpr std::array<const char*, 11> kDefectTexts = {
    "<Area",    ">Area",    "<Height",  ">Height",  "<Volume", ">Volume",
    "Bridging", "<XOffset", ">XOffset", "<YOffset", ">YOffset"};

} // namespace

void IncrementErrorCounters()
{
    const int first =
        older_results_module().With([](ResultsModuleState& s) { return s.locations.rowCount; });
    const std::vector<ResultRecord> records = CommittedRecords();
    std::array<int, 11> counts{};
    // Records before rowCount are left out. A negative rowCount starts at 0, and one at or past
    // the committed count leaves nothing to count.
    for (std::size_t i = static_cast<std::size_t>(std::max(first, 0)); i < records.size(); ++i)
    {
        const ResultRecord& r = records[i];
        if (IntOf(r, col::Counted) == 0 || IntOf(r, col::Errors) == 0)
            continue;
        // A record counts once for each listed text it contains: ">Area Bridging" raises counters
        // 1 and 6 and adds 2 to the board's defects.
        const std::string text = TextOf(r, 2);
        for (std::size_t k = 0; k < kDefectTexts.size(); ++k)
            if (text.find(kDefectTexts[k]) != std::string::npos)
                ++counts[k];
    }
    older_results_module().With(
        [&](ResultsModuleState& s)
        {
            // The board's total starts again on each call while defectCounters run on, so a second
            // call for the same board would add its defects there twice.
            s.counters.boardDefects = 0;
            for (std::size_t k = 0; k < counts.size(); ++k)
            {
                s.counters.defectCounters[k] += counts[k];
                s.counters.boardDefects += counts[k];
            }
        });
}

namespace
{

// The CpK record's row: the record's own row when it is the location's, else
// the row of the location's name (the board scan's records carry no CAD
// row); -1 when the board has no such row.
int CpkRowOf(const ResultRecord& r, const std::string& name)
{
    const int row = IntOf(r, col::Row);
    // Compares no more characters than the row's name field can hold, so anything in the name
    // beyond that length is ignored.
    if (std::strncmp(get_row_name(row), name.c_str(), sizeof RowRecord{}.name) == 0)
        return row;
    return find_row_by_name(name.c_str());
}

} // namespace

void put_cpk_results()
{
    const bool off = older_results_module().With([](ResultsModuleState& s)
                                                 { return s.locations.resultsOff == 1; });
    const std::vector<ResultRecord> records = CommittedRecords();
    if (off || records.size() < 2)
        return;
    ClassifierResultsLink& classifiers = classifier_results_link();
    OlderInspectionLink& older = older_inspection_link();
    for (const ResultRecord& r : records)
    {
        const std::string name = LocationName(r);
        if (IntOf(r, col::Counted) == 0 || name.find('_') != std::string::npos ||
            IntOf(r, col::Presence) == col::NotMeasured)
            continue;
        const int flags = IntOf(r, col::Errors);
        const bool missing = (flags & 0x1) != 0;
        const int x = ResultXMicrons(r);
        const int y = ResultYMicrons(r);
        // A missing part suppresses the other three findings: flags 0x403 give only "missing",
        // while 0x402 sets both the 0x400 and the 0xE finding. Without a row the sample is
        // dropped, but the placement record below is still added.
        if (const int row = CpkRowOf(r, name); row >= 0)
            classifiers.AddCpkSample({row, x, y, missing, !missing && (flags & 0x400),
                                      !missing && (flags & 0xE), !missing && (flags & 0x1000)});
        older.AddPyramidRecord({Feeder(r), x, y, IntOf(r, col::Skew), flags, DeviceType(r),
                                PartNumberName(r), name, IntOf(r, col::Presence),
                                IntOf(r, col::Height), IntOf(r, col::Volume)});
    }
    // The mean offsets are handed over after the loop, once the board's placement records have
    // been added.
    double mx = 0, my = 0, angle = 0;
    get_mean_placement_offsets(mx, my, angle);
    older.AccumulatePyramidData(mx, my, angle);
}

void DisplayBoardGraphicsWithErrors()
{
    results_unit_link().DrawBoardWithErrors();
}

int recheck_failed_locations_laser(int /*badCount*/)
{
    LaserCheckLink& laser = laser_check_link();
    const int lines = laser.CalibratedLaserLines();
    if (lines <= 0)
        return 0;
    const std::vector<ResultRecord> records = CommittedRecords();
    int rechecked = 0;
    // The number of calibrated lines is the budget of checks: with 3 lines and 5 eligible
    // failures, the last two are not rechecked. Skipped records use none of it.
    for (std::size_t i = 0; i < records.size() && rechecked < lines; ++i)
    {
        const ResultRecord& r = records[i];
        const std::string name = LocationName(r);
        if (IntOf(r, col::Errors) == 0 || (!name.empty() && name.front() == 's'))
            continue;
        const LaserRecheck check = laser.RecheckLocation(name, DeviceType(r));
        // A refused move ends the pass at once; event texts pushed for earlier locations stay.
        if (check.moveRefused)
            return -1;
        ++rechecked;
        // The failure stays: the laser check only adds its finding to the
        // event texts.
        if (check.problem)
            laser.PushEventText(name);
    }
    return 0;
}
