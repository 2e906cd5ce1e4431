/*
 * Formats one board's facts as the texts sent to the host. A single pass over the records drops
 * those not meant for the host, appends each remaining one to the plain lists and offset
 * structures, and adds failed ones to the defect lists, class counts and machine summary as well.
 * The summary, fiducial scores and totals are written after that pass, because they need its
 * results. The caller's running error total is read and raised here, so building the same report
 * twice counts its failures twice.
 */
#include "engine/results/gem/GemBoardReport.h"

#include "engine/results/charts/ChartValues.h"
#include "engine/results/gem/GemSecsItems.h"

#include <cstdio>

namespace
{

constexpr std::size_t kGemPieceRoom = 26;
constexpr std::size_t kGemItemRoom = 160;
constexpr std::size_t kGemWordRoom = 25;
constexpr std::size_t kGemMachineRoom = 14;
constexpr std::size_t kGemSummaryMachines = 10;

// The values index the counts, the class texts and the class totals, and their order is the order
// of the counts in the defect summary. kGemClasses is the number of classes and must stay last.
enum GemDefectClass
{
    kGemMissing,
    kGemOffset,
    kGemSkew,
    kGemPolarity,
    kGemClasses
};

struct GemSummaryEntry
{
    std::string machine;
    std::array<int, kGemClasses> counts{};
};

// The working texts, named as the host knows them.
struct GemReportTexts
{
    std::string fiducialScores = "FiducialScores ";
    std::string failedParts = "PartsFailedList ";
    std::string errorCodes = "ErrorList ";
    std::string inspectedParts = "PartsInspectedList ";
    std::string thetaOffsets = "ThetaOffsetList";
    std::string xOffsets = "XOffsetList";
    std::string yOffsets = "YOffsetList";
    std::string feeders = "FeederList ";
    std::string machines = "PlacementMachineList ";
    std::string partTypes = "PartTypeList ";
    std::string nozzles = "NozzleList ";
    std::string presences = "PresenceValueList";
    std::string componentDefects = "ComponentDefects ";
    // These must stay in the order of GemDefectClass, which indexes them.
    std::array<std::string, kGemClasses> classes{"ComponentsMissing ", "ComponentsOffset ",
                                                 "ComponentsSkewed ", "ComponentsPolarised "};
    std::string xStructs = "XOffsetStructList ";
    std::string yStructs = "YOffsetStructList ";
    std::string thetaStructs = "ThetaOffsetStructList ";
    std::string defectSummary = "DefectSummary ";
};

// Leaves out records that are not counted, have presence -9999, are omitted (a type starting with
// 'n', the same mark GemOmittedCount uses) or are parts of a split component (an underscore in the
// name). A record with an empty type is still listed.
bool ListedForGem(const GemReportRecord& record)
{
    return record.counted != 0 && record.presence != -9999 &&
           (record.partType.empty() || record.partType.front() != 'n') &&
           record.name.find('_') == std::string::npos;
}

// Gives a single class however many bits are set, the first match winning: 0x403 is missing,
// although the offset and skew bits are set too. Among the bits of kGemFailureBits only 0x1000 is
// left for polarity.
int GemDefectClassOf(int flags)
{
    if (flags & 0x1)
        return kGemMissing;
    if (flags & 0xe)
        return kGemOffset;
    if (flags & 0x400)
        return kGemSkew;
    return kGemPolarity;
}

// The format must hold exactly one %ld, to match the long parameter. The longest label used here,
// with the longest 64-bit number, takes 44 characters and so fits the buffer.
std::string GemFormatted(const char* format, long value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The component item: an open list of the machine, name, type, presence,
// feeder, an empty text, an empty U2 and the conveyor line; at most 160
// characters (the name is cut inside its quotes to fit).
std::string GemComponentItem(const std::string& machine, const std::string& name,
                             const std::string& type, const std::string& feeder,
                             const GemReportRecord& record, int line)
{
    // The list is left open on purpose: the caller appends its own last item and the closing
    // brace.
    const std::string head = "{L " + gem_ascii_item(machine, kGemItemRoom);
    const std::string tail = gem_ascii_item(type, kGemPieceRoom) +
                             gem_cut(gem_number_item("I2", record.presence), kGemPieceRoom) +
                             gem_ascii_item(feeder, kGemPieceRoom) +
                             gem_ascii_item("", kGemPieceRoom) + "{U2 } " +
                             gem_number_item("U2", line);
    const std::size_t used = head.size() + tail.size();
    // The comparison comes before the subtraction because the sizes are unsigned and would wrap
    // around. A head of 20 and a tail of 80 leave the name 60 characters; at 160 or more it gets
    // none.
    return head + gem_ascii_item(name, used < kGemItemRoom ? kGemItemRoom - used : 0) + tail;
}

// Adds one failure to the machine's entry; entries stay in the order in which machines first
// failed. An eleventh machine gets no entry, though its failures still count in the class totals.
void AddToGemSummary(std::vector<GemSummaryEntry>& summary, const std::string& machine, int kind)
{
    for (GemSummaryEntry& entry : summary)
        if (entry.machine == machine)
        {
            entry.counts[static_cast<std::size_t>(kind)] += 1;
            return;
        }
    if (summary.size() == kGemSummaryMachines)
        return; // further machines are not counted
    summary.push_back({machine, {}});
    summary.back().counts[static_cast<std::size_t>(kind)] = 1;
}

// Scores are cut to whole numbers, so 0.9 counts as zero. A first score of zero ends the whole
// list, and a second of zero hides the third: 87.6, 0, 55 writes only "87 ".
void AppendGemFiducialScores(const std::vector<std::array<double, 3>>& scores, std::string& text)
{
    for (std::size_t f = 0; f < scores.size() && f < 16; ++f)
    {
        const std::array<double, 3>& s = scores[f];
        if (static_cast<int>(s[0]) == 0)
            break;
        text += GemFormatted("%ld ", static_cast<long>(s[0]));
        if (static_cast<int>(s[1]) != 0)
        {
            text += GemFormatted("%ld ", static_cast<long>(s[1]));
            if (static_cast<int>(s[2]) != 0)
                text += GemFormatted("%ld ", static_cast<long>(s[2]));
        }
    }
}

} // namespace

GemBoardReport build_gem_board_report(const GemBoardFacts& facts, long& cumulativeErrors)
{
    GemBoardReport report;
    report.counters = {"BoardBarCode " + facts.barcode,
                       GemFormatted("BadBoards %ld", facts.badBoards),
                       GemFormatted("GoodBoards %ld", facts.goodBoards),
                       GemFormatted("BoardCount %ld", facts.boardCount),
                       GemFormatted("TotalComponentsPassed %ld", facts.passed),
                       GemFormatted("TotalBadFiducials %ld", facts.badFiducials),
                       GemFormatted("TotalComponentsOmitted %ld", facts.omitted)};

    GemReportTexts t;
    std::vector<GemSummaryEntry> summary;
    std::array<int, kGemClasses> classCounts{};
    for (const GemReportRecord& record : facts.records)
    {
        // Only listed records count towards the limit, so skipped ones do not use it up.
        if (report.listed == kGemMaximumListed)
            break;
        if (!ListedForGem(record))
            continue;
        report.listed += 1;
        const std::string name = gem_safe_name(record.name);
        const std::string type = gem_safe_name(record.partType);
        const std::string placement = gem_safe_name(record.placement);
        const std::size_t dash = placement.find('-');
        std::string machine;
        get_feeder_machine(placement, machine, static_cast<int>(kGemMachineRoom));
        // The feeder is what follows the first dash: "PM1-F7" gives "F7".
        const std::string feeder = dash == std::string::npos
                                       ? "N/A"
                                       : gem_cut(placement.substr(dash + 1), kGemMachineRoom);
        const std::string item =
            GemComponentItem(machine, name, type, feeder, record, facts.conveyorLine);

        // Once maxFailed is reached, further failed records still appear in the general lists
        // below, but not in the defect texts, the summary or the totals.
        if ((record.flags & kGemFailureBits) != 0 && report.failed < facts.maxFailed)
        {
            report.failed += 1;
            t.failedParts += gem_cut(name, kGemWordRoom - 1) + " ";
            t.errorCodes += gem_cut(GemFormatted("%ld", record.flags), kGemWordRoom - 1) + " ";
            const int kind = GemDefectClassOf(record.flags);
            AddToGemSummary(summary, machine, kind);
            t.componentDefects += item + gem_number_item("U2", record.flags) + "} ";
            t.classes[static_cast<std::size_t>(kind)] += item + "} ";
            classCounts[static_cast<std::size_t>(kind)] += 1;
        }
        // The same open item begins all three structures; each adds its own offset and closes the
        // list.
        t.xStructs += item + gem_number_item("I2", record.xMicrons) + "} ";
        t.yStructs += item + gem_number_item("I2", record.yMicrons) + "} ";
        t.thetaStructs += item + gem_number_item("I2", record.skew) + "} ";
        // Every listed record adds one entry to each of these lists, so the same position in each
        // belongs to the same component.
        t.inspectedParts += " " + gem_cut(name, kGemWordRoom - 1);
        t.machines += " " + gem_cut(machine, kGemWordRoom - 1);
        t.feeders += " " + gem_cut(feeder, kGemWordRoom - 1);
        t.partTypes += " " + gem_cut(type, kGemWordRoom - 1);
        t.xOffsets += GemFormatted(" %ld", record.xMicrons);
        t.yOffsets += GemFormatted(" %ld", record.yMicrons);
        t.thetaOffsets += GemFormatted(" %ld", record.skew);
        t.presences += GemFormatted(" %ld", record.presence);
    }

    // Each machine gets its four class counts followed by their sum: 2, 0, 1, 0 and then 3.
    for (const GemSummaryEntry& entry : summary)
    {
        t.defectSummary += "{L " + gem_ascii_item(entry.machine, kGemItemRoom);
        int sum = 0;
        for (int count : entry.counts)
        {
            t.defectSummary += gem_number_item("U2", count);
            sum += count;
        }
        t.defectSummary += gem_number_item("U2", sum) + "} ";
    }
    AppendGemFiducialScores(facts.fiducialScores, t.fiducialScores);

    // Raised before it is formatted, so the text includes this board: 5 earlier errors and 3 new
    // ones are reported as 8.
    cumulativeErrors += report.failed;
    report.totals = {GemFormatted("CumulativeErrors %ld", cumulativeErrors),
                     GemFormatted("TotalBadComponents %ld", report.failed),
                     GemFormatted("TotalComponentsMissing %ld", classCounts[kGemMissing]),
                     GemFormatted("TotalComponentsOffset %ld", classCounts[kGemOffset]),
                     GemFormatted("TotalComponentsSkewed %ld", classCounts[kGemSkew]),
                     GemFormatted("TotalComponentsPolarity %ld", classCounts[kGemPolarity])};
    // The texts are sent in this order, which puts skew before missing and offset, unlike the
    // enum.
    report.texts = {t.fiducialScores,
                    t.failedParts,
                    t.errorCodes,
                    t.inspectedParts,
                    t.thetaOffsets,
                    t.xOffsets,
                    t.yOffsets,
                    t.feeders,
                    t.machines,
                    t.partTypes,
                    t.nozzles,
                    t.presences,
                    t.componentDefects,
                    t.xStructs,
                    t.yStructs,
                    t.thetaStructs,
                    t.classes[kGemSkew],
                    t.classes[kGemMissing],
                    t.classes[kGemOffset],
                    t.classes[kGemPolarity],
                    t.defectSummary};
    return report;
}
