/*
 * Turns the committed records into the board's pass and failure counts, and reports boards or
 * panels to the MES link. set_bads_and_goods sorts each record, filters failures through the
 * criteria or else feeds them to the category limits, and stores the totals in the shared verdict.
 * get_failure_count reads that verdict later, after other code may have lowered it. The panel
 * report does its own count from the settled records and does not use the stored verdict.
 */
#include "engine/results/legacy/verdict/BoardVerdict.h"

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Log.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/barcodes/PanelTallies.h"
#include "engine/results/legacy/module/BoardRecords.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/module/StoreAccess.h"
#include "engine/results/legacy/verdict/Criteria.h"
#include "engine/results/links/ClassifierResultsLink.h"
#include "engine/results/links/MesLink.h"

#include <algorithm>
#include <vector>

using namespace kyv::results;
namespace col = OlderColumn;

namespace
{

// Grows a category's counters by a record's flags; true when one is over
// its limit.
bool CountCategory(int k, int flags)
{
    // Limits and counters are parallel tables with the same index. The counters live outside this
    // function, so they add up over successive records.
    FailTableEntry* limits = error_category_entry(k);
    FailTableEntry* counters = error_counter_entry(k);
    if (limits == nullptr || counters == nullptr)
        return false;
    // One record can raise several counters. Flags 0x403 raise all three: bit 0x1 the first, 0x400
    // the second, and 0x2, part of 0xE, the third. Several bits within 0xE still add just one.
    if ((flags & 0x1) != 0)
        ++counters->values[0];
    if ((flags & 0x400) != 0)
        ++counters->values[1];
    if ((flags & 0xE) != 0)
        ++counters->values[2];
    // A counter equal to its limit passes; with a limit of 2, the third hit returns true.
    for (int i = 0; i < 3; ++i)
        if (counters->values[i] > limits->values[i])
            return true;
    return false;
}

int CategoryCheck(const ResultRecord& r)
{
    const int count = fail_table_entry_count();
    if (count <= 0)
        return 0;
    const int flags = IntOf(r, col::Errors);
    // Entry 0 applies to every device type, but only when its key is 'a'. Entries from 1 on apply
    // when their key equals the first character of the type. The first category over its limit
    // ends the check, so later ones are not raised for this record.
    const FailTableEntry* all = error_category_entry(0);
    if (all != nullptr && all->key == 'a' && CountCategory(0, flags))
        return 1;
    const std::string type = DeviceType(r);
    for (int k = 1; k < count; ++k)
    {
        const FailTableEntry* category = error_category_entry(k);
        if (category != nullptr && !type.empty() && type.front() == category->key &&
            CountCategory(k, flags))
            return 1;
    }
    return 0;
}

} // namespace

void set_bads_and_goods()
{
    clear_panel_tallies();
    const bool criteria = criteria_enabled();
    const bool categories = older_config().failTableEnabled != 0;
    int bad = 0;
    int pass = 0;
    int byCategory = 0;
    for (const ResultRecord& r : CommittedRecords())
    {
        const int flags = IntOf(r, col::Errors);
        const int counted = IntOf(r, col::Counted);
        const bool measured = IsMeasured(r);
        // A failure needs flags and either a measurement or a Counted value of -1. An unmeasured
        // record with flags 4 and Counted 0 therefore passes.
        if ((measured && flags == 0) || (!measured && !(counted == -1 && flags != 0)))
        {
            ++pass;
            continue;
        }
        // A failure the criteria reject goes into neither total, so passes and bads can add up to
        // less than the number of records. Category limits are consulted only while criteria are
        // off, and no longer once one category has been exceeded.
        if (criteria)
        {
            if (check_criteria(LocationName(r), DeviceType(r), PartNumberName(r), flags) == 0)
                continue;
        }
        else if (categories && byCategory == 0)
            byCategory = CategoryCheck(r);
        ++bad;
        count_panel_location(LocationName(r), true);
    }
    older_results_module().With(
        [&](ResultsModuleState& s)
        {
            BoardVerdict& v = s.verdict;
            v.badItems = bad;
            v.passCount = pass;
            v.boardBadByCategory = byCategory;
            v.failures = bad;
            v.failuresForSummary = bad;
            // The override is used up by one verdict. It zeroes badItems and failures, while
            // failuresForSummary, passCount and the category result keep the real outcome.
            if (v.forcePass)
            {
                v.badItems = 0;
                v.failures = 0;
                v.forcePass = false;
            }
        });
}

void set_board_pass_override()
{
    older_results_module().With([](ResultsModuleState& s) { s.verdict.forcePass = true; });
}

int get_failure_count()
{
    return older_results_module().With([](ResultsModuleState& s) { return s.verdict.failures; });
}

void check_all_autoplimb_panels(int handled, int firstPanel, int lastPanel, int expectedBarcodes,
                                int badItems)
{
    // In training modes 1 and 2 nothing is reported.
    const int training = classifier_results_link().MvcTrainingMode();
    if (training == 1 || training == 2)
        return;
    // The board's barcode and records are the settled board's (the store's
    // after the operator's action); the bad count and the panels' barcodes
    // are the results module's.
    MesLink& mes = mes_link();
    // With at most one barcode expected, the whole board goes out as one report using the caller's
    // bad count.
    if (expectedBarcodes <= 1)
    {
        mes.ReportBoard(SettledBoardBarcode(), badItems, handled == 0);
        return;
    }
    // One counter per panel number from 0 up: lastPanel 3 gives 4 counters, 300 gives 256 and a
    // negative value gives 1. There is thus always a failures[0] for the log line below.
    const int panels = std::clamp(lastPanel, 0, 255) + 1;
    std::vector<int> failures(static_cast<std::size_t>(panels), 0);
    for (const ResultRecord& r : SettledBoardRecords())
    {
        if (IntOf(r, col::Counted) == 0 || IntOf(r, col::Errors) == 0)
            continue;
        // The panel is the number that leads the location name; numbers outside the counters are
        // ignored.
        const int panel = get_leading_number(LocationName(r));
        if (panel >= 0 && panel < panels)
            ++failures[static_cast<std::size_t>(panel)];
    }
    LogMessage("check_all_autoplimb_panels", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "Plimb: Min Panel = %d Max = %d  [%d] [%d]", firstPanel, lastPanel, failures[0],
               panels > 1 ? failures[1] : 0);
    // The j < panels test keeps the index inside the vector when lastPanel is above 255.
    for (int j = std::max(firstPanel, 0); j <= lastPanel && j < panels; ++j)
    {
        // Barcodes are numbered from the first panel: with firstPanel 1, panel 3 takes barcode 2,
        // while its failures stay under index 3.
        const std::string barcode = get_barcode_for_panel(j - firstPanel);
        const int fails = failures[static_cast<std::size_t>(j)];
        LogMessage("check_all_autoplimb_panels", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "Plimb: Check Panel %d <%s> Fail= %d Checked= %d", j, barcode.c_str(), fails,
                   handled == 0 ? 1 : 0);
        mes.ReportBoard(barcode, fails, handled == 0);
    }
}
