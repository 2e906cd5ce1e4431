// send_gem_board_results: the board's facts gathered from the results
// module (counts, verdict) and the board's records its result files are
// written from (the published board result), the report built and sent
// message by message.

#include "engine/results/gem/GemBoardReport.h"
#include "engine/results/gem/GemLink.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/results/legacy/LocationResults.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/module/BoardRecords.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"

#include <atomic>

namespace
{

constexpr int kGemReportTimeoutMs = 5000;

// The failed components reported since start-up.
std::atomic<long> gemCumulativeErrors{0};

GemReportRecord GemRecordOf(const ResultRecord& record)
{
    using namespace kyv::results;
    GemReportRecord out;
    // A record without a location takes its name from the NameNumber column instead.
    out.name = record.location != nullptr ? record.location->name
                                          : TextOf(record, OlderColumn::NameNumber);
    out.partType = DeviceType(record);
    out.placement = Feeder(record);
    out.counted = IntOf(record, OlderColumn::Counted);
    out.presence = IntOf(record, OlderColumn::Presence);
    out.skew = IntOf(record, OlderColumn::Skew);
    out.flags = IntOf(record, OlderColumn::Errors);
    result_offsets_microns(record, out.xMicrons, out.yMicrons);
    return out;
}

// Omitted locations of the board: a whole one counts one, a part of a split
// component one sixth.
int GemOmittedCount(const std::vector<GemReportRecord>& records)
{
    int whole = 0;
    int parts = 0;
    for (const GemReportRecord& record : records)
        if (!record.partType.empty() && record.partType.front() == 'n')
            (record.name.find('_') == std::string::npos ? whole : parts) += 1;
    // The division rounds down: 2 whole locations and 13 parts give 2 + 2 = 4, and fewer than six
    // parts add nothing.
    return whole + parts / 6;
}

// Copies all the report needs into plain values, so that building it touches neither the results
// module nor the records again.
GemBoardFacts GatherGemFacts()
{
    using namespace kyv::results;
    GemBoardFacts facts;
    older_results_module().With(
        [&](ResultsModuleState& s)
        {
            facts.badBoards = s.counters.failedBoards;
            facts.goodBoards = s.counters.passedBoards;
            facts.boardCount = s.counters.boardCount;
            facts.passed = s.verdict.passCount;
            // Replaces the default of 30 with the configured limit.
            facts.maxFailed = s.options.maxAllowedErrors;
        });
    facts.barcode = get_current_barcode();
    // Any line number other than 0 is reported as 1.
    facts.conveyorLine = get_conveyor_line() != 0 ? 1 : 0;
    for (const ResultRecord& record : SettledBoardRecords())
        facts.records.push_back(GemRecordOf(record));
    // Must follow the loop above, as it counts the copied records. It needs them all, including
    // the omitted ones the report does not list.
    facts.omitted = GemOmittedCount(facts.records);
    // Both services are optional: without them the bad fiducials stay 0 and the scores stay empty.
    const GemLinkServices& services = gem_link_services();
    if (services.badFiducials)
        facts.badFiducials = services.badFiducials();
    if (services.fiducialScores)
        facts.fiducialScores = services.fiducialScores();
    return facts;
}

void ServiceGemTimedOutputs()
{
    if (const GemLinkServices& services = gem_link_services(); services.serviceTimedOutputs)
        services.serviceTimedOutputs();
}

// Sends the texts one at a time in the order given, each with the same timeout.
void SendGemGroup(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts)
        gem_send_text(kGemKindText, text, kGemReportTimeoutMs);
}

} // namespace

int send_gem_board_results()
{
    // Checked before anything is gathered, so with the link down the cumulative total does not
    // change.
    if (!gem_link_up())
        return 0;
    const GemBoardFacts facts = GatherGemFacts();
    // The builder takes a plain long by reference, which an atomic cannot bind to, so the total
    // goes through a local and is stored back.
    long cumulative = gemCumulativeErrors.load();
    const GemBoardReport report = build_gem_board_report(facts, cumulative);
    gemCumulativeErrors = cumulative;

    log_printf("Starting GEM Format for %d components", static_cast<int>(facts.records.size()));
    log_printf("Ending   GEM Format for %d components", report.listed);
    send_gem_board_report(report);
    // Counts all the board's records, not just the listed ones.
    return static_cast<int>(facts.records.size());
}

// Sends counters, totals and then texts, servicing the timed outputs in between so that they are
// not left waiting for the whole report. It tests the link itself because it can also be called
// directly with a built report.
void send_gem_board_report(const GemBoardReport& report)
{
    if (!gem_link_up())
        return;
    SendGemGroup(report.counters);
    ServiceGemTimedOutputs();
    SendGemGroup(report.totals);
    ServiceGemTimedOutputs();
    for (std::size_t i = 0; i < report.texts.size(); ++i)
    {
        gem_send_text(kGemKindText, report.texts[i], kGemReportTimeoutMs);
        // Services the outputs after every fourth text: with the 21 texts of a built report, after
        // the 4th, 8th, 12th, 16th and 20th.
        if (i % 4 == 3)
            ServiceGemTimedOutputs();
    }
    // Goes last, as it tells the host that the report is complete.
    gem_send_text(kGemKindState, "ProcessingCompleted", kGemReportTimeoutMs);
    log_printf("gem processing finished");
}
