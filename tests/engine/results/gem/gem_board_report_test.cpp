// The board results report to the SECS/GEM host, built from plain facts.

#include "engine/results/gem/GemBoardReport.h"
#include "platform/sim/gem/GemLineProtocol.h"

#include <gtest/gtest.h>

namespace
{

GemReportRecord Resistor(const std::string& name, int flags, const std::string& placement)
{
    GemReportRecord record;
    record.name = name;
    record.partType = "r0603";
    record.placement = placement;
    record.counted = 1;
    record.presence = 950;
    record.xMicrons = 12;
    record.yMicrons = -7;
    record.skew = 3;
    record.flags = flags;
    return record;
}

// The text that starts with `name`, empty when none does.
std::string TextNamed(const GemBoardReport& report, const std::string& name)
{
    for (const std::string& text : report.texts)
        if (text.rfind(name, 0) == 0)
            return text;
    return {};
}

void ExpectEveryTextWellFormed(const GemBoardReport& report)
{
    for (const std::string& text : report.texts)
        EXPECT_TRUE(kyv::gem::IsWellFormedSecsText(text)) << text.substr(0, 400);
}

TEST(GemBoardReport, MissingResistorIsOneMissingItemAndOneSummaryEntry)
{
    GemBoardFacts facts;
    facts.barcode = "BC1";
    facts.records = {Resistor("R1", 0, "PM1-F7"), Resistor("R2", 0x1, "PM1-F7")};
    long cumulative = 4;
    const GemBoardReport report = build_gem_board_report(facts, cumulative);

    EXPECT_EQ(report.listed, 2);
    EXPECT_EQ(report.failed, 1);
    EXPECT_EQ(cumulative, 5);
    EXPECT_EQ(report.counters.front(), "BoardBarCode BC1");
    EXPECT_EQ(report.totals[0], "CumulativeErrors 5");
    EXPECT_EQ(report.totals[2], "TotalComponentsMissing 1");
    EXPECT_EQ(report.totals[3], "TotalComponentsOffset 0");
    EXPECT_EQ(TextNamed(report, "ComponentsMissing "),
              "ComponentsMissing {L {A \"PM1\"} {A \"R2\"} {A \"r0603\"} {I2 950} {A \"F7\"} "
              "{A \"\"} {U2 } {U2 0} } ");
    EXPECT_EQ(TextNamed(report, "DefectSummary "),
              "DefectSummary {L {A \"PM1\"} {U2 1} {U2 0} {U2 0} {U2 0} {U2 1} } ");
    EXPECT_EQ(TextNamed(report, "PartsFailedList "), "PartsFailedList R2 ");
    EXPECT_EQ(TextNamed(report, "ErrorList "), "ErrorList 1 ");
    EXPECT_EQ(TextNamed(report, "PartsInspectedList "), "PartsInspectedList  R1 R2");
    EXPECT_EQ(TextNamed(report, "XOffsetList"), "XOffsetList 12 12");
    ASSERT_EQ(report.texts.size(), 21u);
    EXPECT_EQ(report.texts.front().rfind("FiducialScores ", 0), 0u);
    EXPECT_EQ(report.texts.back().rfind("DefectSummary ", 0), 0u);
    ExpectEveryTextWellFormed(report);
}

TEST(GemBoardReport, RecordsLeftOutAndFeederWithoutDash)
{
    GemBoardFacts facts;
    GemReportRecord notCounted = Resistor("R3", 0, "PM1-F1");
    notCounted.counted = 0;
    GemReportRecord notMeasured = Resistor("R4", 0, "PM1-F1");
    notMeasured.presence = -9999;
    GemReportRecord omitted = Resistor("R5", 0, "PM1-F1");
    omitted.partType = "n0000";
    facts.records = {notCounted, notMeasured, omitted, Resistor("U1_1", 0, "PM1-F1"),
                     Resistor("C9", 0, "PM2")};
    long cumulative = 0;
    const GemBoardReport report = build_gem_board_report(facts, cumulative);
    EXPECT_EQ(report.listed, 1);
    EXPECT_EQ(TextNamed(report, "FeederList "), "FeederList  N/A");
    EXPECT_EQ(TextNamed(report, "PlacementMachineList "), "PlacementMachineList  PM2");
}

TEST(GemBoardReport, LongAndQuotedNamesKeepEveryItemClosed)
{
    GemBoardFacts facts;
    const std::string longName(80, 'L');
    GemReportRecord quoted = Resistor("R\"{7}", 0x400, "PM\"1-F{8}");
    quoted.partType = std::string(40, 't') + "\"";
    facts.records = {Resistor(longName, 0x2, longName + "-" + longName), quoted};
    long cumulative = 0;
    const GemBoardReport report = build_gem_board_report(facts, cumulative);
    ExpectEveryTextWellFormed(report);
    EXPECT_NE(TextNamed(report, "ComponentsSkewed ").find("{A \"R__7_\"}"), std::string::npos);
    for (const std::string& word : {std::string("PartsFailedList "), std::string("ErrorList ")})
        EXPECT_EQ(TextNamed(report, word).find(longName), std::string::npos);
}

TEST(GemBoardReport, ListsAtMost3499RecordsAndGrowsForALargerLimit)
{
    GemBoardFacts facts;
    for (int i = 0; i < 3600; ++i)
        facts.records.push_back(Resistor("R" + std::to_string(i), 0x8, "PM1-F7"));
    facts.maxFailed = 5;
    long cumulative = 0;
    const GemBoardReport first = build_gem_board_report(facts, cumulative);
    EXPECT_EQ(first.listed, kGemMaximumListed);
    EXPECT_EQ(first.failed, 5);
    EXPECT_EQ(TextNamed(first, "PartsInspectedList ").find(" R3499"), std::string::npos);
    EXPECT_NE(TextNamed(first, "PartsInspectedList ").find(" R3498"), std::string::npos);

    facts.maxFailed = 3000;
    const GemBoardReport second = build_gem_board_report(facts, cumulative);
    EXPECT_EQ(second.failed, 3000);
    EXPECT_EQ(cumulative, 3005);
    EXPECT_EQ(second.totals[3], "TotalComponentsOffset 3000");
    ExpectEveryTextWellFormed(second);
}

TEST(GemBoardReport, TheDefectSummaryCountsTenMachinesAndTheScoresSixteenFiducials)
{
    for (const int machines : {10, 11})
    {
        SCOPED_TRACE(machines);
        GemBoardFacts facts;
        for (int m = 0; m < machines; ++m)
            facts.records.push_back(
                Resistor("R" + std::to_string(m), 0x1, "PM" + std::to_string(m) + "-F1"));
        long cumulative = 0;
        const GemBoardReport report = build_gem_board_report(facts, cumulative);
        EXPECT_EQ(report.failed, machines) << "each failure is listed";
        const std::string summary = TextNamed(report, "DefectSummary ");
        EXPECT_NE(summary.find("{A \"PM9\"}"), std::string::npos) << summary;
        EXPECT_EQ(summary.find("{A \"PM10\"}"), std::string::npos) << summary;
    }

    GemBoardFacts facts;
    for (int f = 1; f <= 17; ++f)
        facts.fiducialScores.push_back({static_cast<double>(f), 0, 0});
    long cumulative = 0;
    EXPECT_EQ(build_gem_board_report(facts, cumulative).texts.front(),
              "FiducialScores 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 ");
}

TEST(GemBoardReport, FiducialScoresStopAtTheFirstZero)
{
    GemBoardFacts facts;
    facts.fiducialScores = {{91.4, 0, 77}, {88, 85, 80}, {0, 50, 50}, {70, 0, 0}};
    long cumulative = 0;
    EXPECT_EQ(build_gem_board_report(facts, cumulative).texts.front(),
              "FiducialScores 91 88 85 80 ");
}

} // namespace
