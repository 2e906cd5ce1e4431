// The worst-feeder report read from a pyramid file: both rankings and their
// order, two data lines giving headers only, N = 0 counted as one part, a
// missing file, and the report file the operator's key leaves.

#include "ReportsFixture.h"

#include "engine/inspection/legacy/lineside/WorstFeeders.h"

#include <filesystem>

using WorstFeeders = ReportsFixture;

namespace
{

// A pyramid data line: feeder, N, inspections, badness, errors.
std::string DataLine(const char* feeder, int n, int insp, int badness, int errors)
{
    char line[200];
    // The columns a test does not choose hold fixed fillers, so two lines differ only in the five
    // arguments.
    std::snprintf(
        line, sizeof line,
        "df %-12s    1    2    3    4 0.5 0.0 %6d %6d %4d %4d    0    0    0    0    0    0\n",
        feeder, n, insp, badness, errors);
    return line;
}

// Four lines go ahead of the data: two h lines, the column help and a blank one. The stream closes
// on return, so a report read afterwards sees the whole file.
void WritePyramid(const std::string& path, const std::vector<std::string>& lines)
{
    std::filesystem::create_directories("rep");
    std::ofstream out(path);
    out << "h1 BOARD.vew 15-Dec-2026 10:11:12\nh3 qm72\n"
           "help: Feeder     X_M  X_S  Y_M  Y_S  T_M  T_S    N    Insp  Bad ErrC\n\n";
    for (const std::string& line : lines)
        out << line;
}

// The feeder names of the report lines after `heading`, in order.
std::vector<std::string> RankedAfter(const std::string& report, const std::string& heading)
{
    // The heading must occur in the report: a failed find gives npos, which wraps round when the
    // length is added, and names would be read from the wrong place.
    std::istringstream in(report.substr(report.find(heading) + heading.size()));
    std::vector<std::string> feeders;
    std::string line;
    while (std::getline(in, line) && !line.empty())
        feeders.push_back(line.substr(0, line.find(' ')));
    return feeders;
}

} // namespace

TEST_F(WorstFeeders, BothRankingsTakeTheLargestFirst)
{
    // The two rankings disagree on purpose. By badness 90, 50, 40 the first three are F2, F4, F1
    // and F3 drops out; by errors 7, 3, 1, 0 F3 leads.
    WritePyramid("rep/pyr001.txt", {DataLine("F1", 10, 10, 40, 1), DataLine("F2", 10, 10, 90, 0),
                                    DataLine("F3", 10, 10, 10, 7), DataLine("F4", 10, 10, 50, 3)});
    std::string report;
    EXPECT_EQ(worst_feeders_from_pyramid("rep/pyr001.txt", 0, 3, report, 0), 4);
    EXPECT_EQ(report.rfind("Read   4 records from rep/pyr001.txt => h1 BOARD.vew", 0), 0u);
    EXPECT_EQ(RankedAfter(report, "Insp  Bad ErrC\n"),
              (std::vector<std::string>{"F2", "F4", "F1"}));
    report.clear();
    // Six are asked for and four exist, so all four are listed, even F2 with no errors. F3's rate
    // is 7 errors over 10 parts times a million, 700000.
    worst_feeders_from_pyramid("rep/pyr001.txt", 0, 6, report, 1);
    EXPECT_EQ(RankedAfter(report, "PPM\n"), (std::vector<std::string>{"F3", "F4", "F1", "F2"}));
    EXPECT_NE(report.find("F3           All/Any      All/Any          10    7 700000"),
              std::string::npos)
        << report;
}

TEST_F(WorstFeeders, TwoDataLinesGiveHeadersOnlyAndTheSecondRankingStillRuns)
{
    parse_pyramid_config_line("y 1 1");
    WritePyramid("rep/pyr000.txt", {DataLine("F1", 10, 10, 40, 1), DataLine("F2", 10, 10, 90, 0)});
    worst_feeder_report();
    const std::string report = ReadAll("rep/worst_feeders.txt");
    EXPECT_EQ(report.find("F1"), std::string::npos) << report;
    // Each ranking writes its own count line, so two of them show that the second ran although the
    // first listed no feeder.
    std::size_t reads = 0;
    for (std::size_t at = report.find("Read   2 records"); at != std::string::npos;
         at = report.find("Read   2 records", at + 1))
        ++reads;
    EXPECT_EQ(reads, 2u) << report;
    EXPECT_NE(report.find("PPM"), std::string::npos);
}

TEST_F(WorstFeeders, NoPartsCountAsOneAndAMissingFileIsSaid)
{
    // The third line is needed because two would give headers only. F0 has 5 errors and N = 0, and
    // dividing by one part gives 5000000.
    WritePyramid("rep/pyr001.txt", {DataLine("F0", 0, 0, 1, 5), DataLine("F1", 10, 10, 1, 1),
                                    DataLine("F2", 10, 10, 1, 0)});
    std::string report;
    worst_feeders_from_pyramid("rep/pyr001.txt", 1, 6, report, 1);
    EXPECT_NE(report.find("F0           All/Any      All/Any           1    5 5000000"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("PPM"), std::string::npos) << "quiet: no heading";

    report.clear();
    EXPECT_EQ(worst_feeders_from_pyramid("rep/pyr999.txt", 0, 6, report, 0), 0);
    EXPECT_EQ(report, "");
}

TEST_F(WorstFeeders, HostileLinesStayBounded)
{
    std::vector<std::string> lines;
    // A feeder name of 500 letters, a number too large for int before the largest int, and a line
    // with no fields: each still counts as a record.
    lines.push_back("df " + std::string(500, 'x') + "\n");
    lines.push_back("df F 1 2 3 4 5 6 7 8 99999999999999999999 2147483647\n");
    lines.push_back("d\n");
    WritePyramid("rep/pyr001.txt", lines);
    std::string report;
    EXPECT_EQ(worst_feeders_from_pyramid("rep/pyr001.txt", 0, 6, report, 1), 3);
    EXPECT_NE(report.find("2147483647"), std::string::npos) << report;
}
