// Process capability records, parameters and the placement report.

#include "CpkFixture.h"

#include "engine/components/cpk/CpkReport.h"
#include "engine/components/cpk/CpkStats.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogState.h"
#include "tools/roadworld/ConsoleCapture.h"

#include <cmath>
#include <sstream>

namespace
{

// Checks process capability figures from the single sample up to the printed report.
// add_cpk_sample gathers sums and squares by board row, save_cpk and load_cpk carry them through a
// file named after the board, and generate_data_array and cpkstat turn the saved lines into means,
// Cp and CpK. The records, the parameters and the board tables are shared state, and rows have to
// exist before their samples, since a row number beyond the table is ignored. Parsing, tolerance
// widths, axis statistics and band classes are tested on plain values without a board.
std::string CpkLog()
{
    std::ostringstream history;
    WriteLogHistory(history);
    return history.str();
}

const CpkRecord& CpkRecordOf(const std::vector<CpkRecord>& records, int row)
{
    // at() throws for a row without a record; a negative row turns into a huge index and throws as
    // well.
    return records.at(static_cast<std::size_t>(row));
}

} // namespace

TEST(CpkParameterFile, LinesChangeOnlyWhatTheyHoldWhole)
{
    CpkParameters p;
    // The first letter picks the line: those with ! and x change nothing, p takes 4 numbers, l and
    // u take 10.
    parse_cpk_parameters(
        {"! comment 1 2 3 4", "p   1  4  20  25", "l 1 2 3 4 5 6 7 8 9 10", "u 9 9", "x 1 2 3"}, p);
    EXPECT_EQ(p.doCpk, 1);
    EXPECT_EQ(p.cycle, 4);
    EXPECT_EQ(p.xPw, 20);
    EXPECT_EQ(p.yPw, 25);
    EXPECT_EQ(p.lower, (std::array<int, kCpkModes>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // A short "u" line keeps the defaults.
    EXPECT_EQ(p.upper, CpkParameters{}.upper);
    // Widths that no tolerance has, or a value beyond an int, are refused whole.
    CpkParameters q;
    // The -3 spoils the whole p line, so its 0 does not reach doCpk either. The tenth threshold is
    // too large for an int, so the nine before it are dropped with it.
    parse_cpk_parameters({"p 0 2 -3 15", "l 1 2 3 4 5 6 7 8 9 99999999999"}, q);
    EXPECT_EQ(q.doCpk, 1);
    EXPECT_EQ(q.xPw, 15);
    EXPECT_EQ(q.lower, CpkParameters{}.lower);
}

TEST(CpkParameterFile, DefaultsWrittenAsTheSixLinesAndReadBack)
{
    const std::string text = format_cpk_parameters(CpkParameters{});
    // The exact text pins the column layout, including the spaces at the line ends; the lines with
    // ! are headings that the parser skips.
    EXPECT_EQ(text, "!  DO_CPK  CPK_CYCLE   X_PW   Y_PW  \n"
                    "p     1         8        15     15\n"
                    "!  Lower Band Thresholds \n"
                    "l    5    2    2    2    2    5    2    2    2    2\n"
                    "!  Upper Band Thresholds \n"
                    "u   10    4    4    4    4   10    4    4    4    4\n");
    CpkParameters changed;
    changed.cycle = 2;
    changed.upper[9] = 77;
    std::vector<std::string> lines;
    // A round trip with values unlike the defaults, 2 for 8 and 77 for 4, so that a line left
    // unread would show.
    std::istringstream in(format_cpk_parameters(changed));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    CpkParameters read;
    parse_cpk_parameters(lines, read);
    EXPECT_EQ(read.cycle, 2);
    EXPECT_EQ(read.upper[9], 77);
}

TEST(CpkFigures, WidthsInMicronsOrThouExchangedAcrossTheBoard)
{
    int x = 0, y = 0;
    // Both widths come out at 20 times the input: 15 gives 300 microns and 10 gives 200. In thou,
    // 300 microns is about 11.8, rounded to 12, and 200 is about 7.9, rounded to 8. The last flag
    // swaps the two results.
    cpk_tolerance_widths_for(15, 10, true, false, &x, &y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);
    cpk_tolerance_widths_for(15, 10, false, false, &x, &y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 8);
    cpk_tolerance_widths_for(15, 10, true, true, &x, &y);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 300);
}

TEST(CpkFigures, AxisStatisticsOfKnownSamples)
{
    // Offsets 10, 20, 30 in a window of 300: mean 20, sigma 10.
    CpkStats s;
    // The sums are 10 + 20 + 30 = 60 and 100 + 400 + 900 = 1400. The variance is (1400 - 3600 / 3)
    // / 2 = 100, so sigma is 10 and Cp is 300 / (6 x 10) = 5. K is the mean over half the window,
    // 20 / 150, and CpK is Cp reduced by that share.
    cpk_axis_stats(60, 1400, 3, 300, s);
    EXPECT_DOUBLE_EQ(s.mean, 20.0);
    EXPECT_NEAR(s.sigma, 10.0, 1e-9);
    EXPECT_NEAR(s.Cp, 5.0, 1e-9);
    EXPECT_NEAR(s.K, 20.0 / 150.0, 1e-12);
    EXPECT_NEAR(s.CpK, 5.0 * (1.0 - 20.0 / 150.0), 1e-9);
    // No samples: the spread counts as 0.001 and K as 0.001.
    cpk_axis_stats(0, 0, 0, 300, s);
    // Cp divides by sigma, so a small value in place of zero keeps it finite.
    EXPECT_DOUBLE_EQ(s.sigma, 0.001);
    EXPECT_DOUBLE_EQ(s.K, 0.001);
    // A single sample has no spread, and dividing by n - 1 would divide by zero; the result is 0
    // instead.
    EXPECT_DOUBLE_EQ(sample_sigma(5, 25, 1), 0.0);
}

TEST(CpkFigures, BandClassesAtTheirEdges)
{
    struct Case
    {
        double value;
        int expected;
    };
    // A class includes its lower edge and excludes its upper one: -10 up to -5 is class -1, -5 up
    // to 5 is 0, and 5 up to 10 is 1. Hence -5.0 lies within the band while 5.0 does not.
    for (const Case& c : {Case{-10.5, -2}, Case{-10.0, -1}, Case{-5.5, -1}, Case{-5.0, 0},
                          Case{4.9, 0}, Case{5.0, 1}, Case{9.9, 1}, Case{10.0, 2}})
        EXPECT_EQ(cpk_band_class(c.value, 5, 10), c.expected) << c.value;
    EXPECT_EQ(cpk_band_colour(-2), 3);
    EXPECT_EQ(cpk_band_colour(0), 255);
    EXPECT_EQ(cpk_band_colour(2), 1);
}

TEST_F(CpkTest, SamplesAccumulateByKindOfRow)
{
    const int r1 = AddRow("r1", "c0603");
    const int u1 = AddRow("u1_1", "c0603"); // part of a split component
    const int d1 = AddRow("d1", "d_diode");
    ASSERT_EQ(ensure_cpk_records(), 1);
    clear_cpk_records();
    // After the row come x, y, missing, offset error, skew and polarity error. The skew is a
    // measure and not a flag: 2.5 adds one to skewErrors.
    add_cpk_sample(r1, 10, -4, 0, 1, 0.0, 0);
    add_cpk_sample(r1, 20, 6, 0, 0, 2.5, 1);
    add_cpk_sample(r1, 99, 99, 1, 0, 0.0, 0); // missing: no offsets
    add_cpk_sample(u1, 5, 5, 0, 0, 0.0, 0);
    add_cpk_sample(d1, 7, 7, 0, 0, 0.0, 0);
    add_cpk_sample(d1, 7, 7, 1, 0, 0.0, 0);
    add_cpk_sample(c_row + 5, 1, 1, 0, 0, 0.0, 0); // beyond the table
    add_cpk_sample(-1, 1, 1, 0, 0, 0.0, 0);
    const std::vector<CpkRecord> records = cpk_records();
    // The two samples outside the table change nothing, so the maximum stays at the three rows
    // added above.
    ASSERT_EQ(cpk_max(), 3);
    const CpkRecord& r = CpkRecordOf(records, r1);
    EXPECT_EQ(r.status, 1);
    // 30 is 10 + 20 and 500 is 100 + 400; the 99s of the missing sample enter none of the sums.
    EXPECT_EQ(r.sumX, 30);
    EXPECT_EQ(r.sumX2, 500);
    EXPECT_EQ(r.sumY, 2);
    EXPECT_EQ(r.sumY2, 52);
    EXPECT_EQ(r.n, 2);
    EXPECT_EQ(r.missing, 1);
    EXPECT_EQ(r.offsetErrors, 1);
    EXPECT_EQ(r.skewErrors, 1);
    EXPECT_EQ(r.polarityErrors, 1);
    // Status -1 does not stop the counting: the sample is still added to the record.
    EXPECT_EQ(CpkRecordOf(records, u1).status, -1);
    EXPECT_EQ(CpkRecordOf(records, u1).n, 1);
    // A "d" part only ever counts missing.
    EXPECT_EQ(CpkRecordOf(records, d1).n, 0);
    EXPECT_EQ(CpkRecordOf(records, d1).sumX, 0);
    EXPECT_EQ(CpkRecordOf(records, d1).missing, 1);
}

TEST_F(CpkTest, OffsetsThatWouldOverflowTheSumsAreNotAdded)
{
    const int r1 = AddRow("r1", "c0603");
    ASSERT_EQ(ensure_cpk_records(), 1);
    clear_cpk_records();
    add_cpk_sample(r1, 40000, 1, 0, 0, 0.0, 0);
    add_cpk_sample(r1, 40000, 1, 0, 0, 0.0, 0); // the squares pass 2^31
    const std::vector<CpkRecord> records = cpk_records();
    const CpkRecord& r = CpkRecordOf(records, r1);
    // 40000 squared is 1600000000 and fits an int, but twice that does not. The second sample is
    // dropped whole, count included, so that the sums and n still belong together.
    EXPECT_EQ(r.n, 1);
    EXPECT_EQ(r.sumX2, 1600000000);
}

TEST_F(CpkTest, SavedRecordsLoadBackAndUnknownRowsAreLost)
{
    AddRow("r1", "c0603", "F1", 90);
    AddRow("r2", "c0603", "F2", 0); // across the board: widths exchanged
    AddRow("n1", "n_none");
    load_cpk(0); // no file yet: an empty table
    add_cpk_sample(0, 10, 20, 0, 0, 0.0, 0);
    add_cpk_sample(1, -3, 4, 0, 0, 0.0, 0);
    add_cpk_sample(2, 1, 1, 0, 0, 0.0, 0); // no CpK component: saved with status -1
    ASSERT_EQ(save_cpk(), 0);
    const std::string saved = ReadText("cpk/board1.cpk");
    // After the name come the two widths, the sum and the sum of squares for x and then for y, n,
    // and the four error counts. Both default widths are 15, so exchanging them still gives 300
    // 300.
    EXPECT_EQ(saved,
              "d       r1 300 300     10       100     20       400    1    0    0    0    0\n"
              "d       r2 300 300     -3         9      4        16    1    0    0    0    0\n"
              "d       n1 300 300      1         1      1         1    1    0    0    0    0\n");
    // Neither added line can be loaded: ghost names no row of the board, and broken ends after its
    // first width.
    WriteFile("cpk/board1.cpk", saved + "d    ghost 300 300 1 1 1 1 1 0 0 0 0\n"
                                        "d   broken 300\n");
    ClearLogHistory();
    load_cpk(0);
    const std::vector<CpkRecord> records = cpk_records();
    ASSERT_EQ(records.size(), 3U);
    EXPECT_EQ(records[0].status, 1);
    EXPECT_EQ(records[0].sumY2, 400);
    EXPECT_EQ(records[1].sumX, -3);
    // Stored, but neither shown nor saved again.
    EXPECT_EQ(records[2].status, 0);
    EXPECT_EQ(records[2].n, 1);
    const std::string log = CpkLog();
    EXPECT_NE(log.find("grl  in cpk = -1, name= <ghost>"), std::string::npos);
    EXPECT_NE(log.find("ivct in cpk = -1, name= <n1>"), std::string::npos);
    // The three lost are n1, whose row has no CpK component, then ghost and broken.
    EXPECT_NE(log.find("2 CpK records loaded from cpk/board1.cpk to 3, 3 lost"), std::string::npos);
}

TEST_F(CpkTest, ALaterBoardWithMoreRowsRecordsThemAll)
{
    AddRow("r1", "c0603");
    AddRow("r2", "c0603");
    load_cpk(0);
    add_cpk_sample(1, 5, 5, 0, 0, 0.0, 0);
    // The second board has five rows where the first had two. The view and its file name are set
    // again after the clear, as the records file is named after the view file.
    clear_board_model();
    view_table[0] = ViewRecord{0, 0, -1, 0, 0};
    c_view = 1;
    set_view_file_name("board2.vew");
    for (const char* name : {"a1", "a2", "a3", "a4", "a5"})
        AddRow(name, "c0603");
    // Loading comes after the rows are added, so that the records can cover all five; a table left
    // at two rows would drop the samples of rows 2 to 4.
    load_cpk(0);
    for (int row = 0; row < 5; ++row)
        add_cpk_sample(row, row, -row, 0, 0, 0.0, 0);
    ASSERT_EQ(cpk_max(), 5);
    ASSERT_EQ(save_cpk(), 0);
    const std::string saved = ReadText("cpk/board2.cpk");
    EXPECT_NE(saved.find("d       a5 300 300      4        16     -4        16    1"),
              std::string::npos);
}

TEST_F(CpkTest, CpkOffKeepsNoRecords)
{
    AddRow("r1", "c0603");
    CpkParameters off;
    off.doCpk = 0;
    set_cpk_parameters(off);
    // With doCpk at 0 the calls after this one may still be made: the sample goes nowhere, and
    // save_cpk fails without creating a file.
    EXPECT_EQ(ensure_cpk_records(), -1);
    add_cpk_sample(0, 1, 1, 0, 0, 0.0, 0);
    EXPECT_EQ(save_cpk(), -1);
    EXPECT_FALSE(std::filesystem::exists("cpk/board1.cpk"));
}

TEST_F(CpkTest, NamesThatAreNoPlainFileNamesAreRefused)
{
    // A path separator refuses the name, with or without an extension. An accepted name has its
    // extension replaced, .vew by .cpk.
    EXPECT_FALSE(make_cpk_file_name("../board", false));
    EXPECT_FALSE(make_cpk_file_name("a/b.vew", false));
    const auto typed = make_cpk_file_name("board9.vew", false);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->cpkFile, "cpk/board9.cpk");
    EXPECT_EQ(typed->testFile, "board9.cpk");
    EXPECT_EQ(cpkstat("../board1.cpk", 5, 0, 1), -1);
}

// The report of a fixture .cpk file: five components of the golden board.
class CpkReportTest : public CpkTest
{
protected:
    void SetUp() override
    {
        CpkTest::SetUp();
        // The names match those in kFixture, because a saved line is tied to its board row by
        // name.
        AddRow("r1", "c0603", "PM1-F1");
        AddRow("r2", "c0805", "PM1-F2");
        AddRow("c1", "c0603", "PM1-F3");
        AddRow("c2", "c1206", "PM2-F1");
        AddRow("u1", "s_soic8", "PM2-F2");
    }

    // u1 has 3 missing and no samples, so the report also has to deal with n = 0.
    static constexpr const char* kFixture =
        "d       r1 300 300     30       500     12       104    2    0    1    0    0\n"
        "d       r2 300 300    -40       850      6        20    2    1    0    1    0\n"
        "d       c1 300 300     90      2900    -30       500    3    0    2    0    1\n"
        "d       c2 300 300     15       225    -10       100    1    0    0    0    0\n"
        "d       u1 300 300      0         0      0         0    0    3    0    0    0\n";
};

TEST_F(CpkReportTest, ReportEqualsTheGoldenReport)
{
    CpkReportData data;
    std::vector<std::string> lines;
    std::istringstream in(kFixture);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // The samples add up to 2 + 2 + 3 + 1 + 0 = 8, and 8 / 5 in whole numbers is 1 board.
    ASSERT_EQ(generate_data_array(lines, c_row, 0, data), 1);
    // 8 samples of 5 components.
    EXPECT_EQ(data.boards, 1);
    // The date is passed in, so this text can be compared with the golden one byte for byte.
    const std::string report = format_cpk_report(data, "board1.cpk", 3, 1, 0, "Tue Dec 15");
    const std::string golden =
        ReadText(std::filesystem::path(KYV_COMPONENTS_GOLDEN_DIR) / "cpk_board1.rep");
    EXPECT_EQ(report, golden);
    // Through the files: the same report in cpk/board1.rep but for the date.
    WriteFile("cpk/board1.cpk", kFixture);
    ASSERT_EQ(cpkstat("board1.cpk", 3, 0, 1), 0);
    const std::string written = ReadText("cpk/board1.rep");
    const std::size_t date = golden.find("Tue Dec 15");
    ASSERT_NE(date, std::string::npos);
    // cpkstat puts in a date of its own, so the 10 characters of the date are left out and the
    // text on both sides of them is compared.
    EXPECT_EQ(written.substr(0, date), golden.substr(0, date));
    EXPECT_EQ(written.substr(date + 10), golden.substr(date + 10));
}

TEST_F(CpkReportTest, OneSampleShowsItsOffsetAsMean)
{
    CpkReportData data;
    ASSERT_EQ(
        generate_data_array({"d       c2 300 300     15       225    -10       100    1 0 0 0 0",
                             "d       r1 300 300     30       500     12       104    2 0 1 0 0"},
                            c_row, 0, data),
        1);
    // Components keep the order of the lines, not of the board: c2 comes first although r1 is row
    // 0.
    const CompResult& c2 = data.components.at(0);
    EXPECT_DOUBLE_EQ(c2.xMean, 15.0);
    EXPECT_DOUBLE_EQ(c2.yMean, -10.0);
    // With n = 1 the spread figures are plain zeros, not the large values that a sigma of 0.001
    // would give.
    EXPECT_EQ(c2.xSigma, 0.0);
    EXPECT_EQ(c2.xCp, 0.0);
    EXPECT_EQ(c2.yCpK, 0.0);
    // The saved line holds neither feeder nor type; both come from the board row named r1.
    EXPECT_EQ(data.components.at(1).feeder, "PM1-F1");
    EXPECT_EQ(data.components.at(1).type, "c0603");
}

TEST_F(CpkReportTest, OneComponentGivesAnEmptyReport)
{
    // An earlier test's report goes: what is left is this test's, empty.
    WriteFile("cpk/board1.rep", "an earlier report\n");
    WriteFile("cpk/board1.cpk", "d       r1 300 300 30 500 12 104 2 0 1 0 0\n");
    // The capture has to exist before the call, or the message would be missed.
    kyv::testing::ConsoleCapture console;
    EXPECT_EQ(cpkstat("board1.cpk", 5, 0, 1), -1);
    ASSERT_TRUE(std::filesystem::exists("cpk/board1.rep"));
    // The old report is emptied even though the run fails, so it cannot be taken for this run's
    // result.
    EXPECT_EQ(std::filesystem::file_size("cpk/board1.rep"), 0u);
    bool reported = false;
    for (const std::string& line : console.Lines())
        reported = reported || line.find("No report generated") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(CpkReportTest, AsManyComponentsAsRowsAllCountBesideTheMean)
{
    std::vector<std::string> lines;
    std::istringstream in(kFixture);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    CpkReportData data;
    ASSERT_EQ(generate_data_array(lines, c_row, 0, data), 1);
    ASSERT_EQ(data.components.size(), 5U);
    EXPECT_EQ(data.components.back().name, "u1");
    EXPECT_EQ(data.components.back().missing, 3);
    EXPECT_EQ(data.mean.name, "MEAN");
    // The missing are 1 of r2 and 3 of u1. The total adds the offset errors, 1 + 2 = 3, one skew
    // error and one polarity error, which makes 9.
    EXPECT_EQ(data.mean.missing, 4);
    EXPECT_EQ(data.mean.total, 4 + 3 + 1 + 1);
    // N beyond the count lists every component once each way.
    const std::string report = format_cpk_report(data, "b", 50, 1, 0, "Tue Dec 15");
    // 50 were asked for, but the heading gives the 5 that exist.
    EXPECT_NE(report.find("Best   5 Components"), std::string::npos);
}

TEST_F(CpkTest, BoardMapColoursEveryRecordedRowByItsBand)
{
    AddRow("u1", "c0603");
    AddRow("u2", "c0603");
    AddRow("u3_a", "c0603"); // no CpK component: still coloured
    AddRow("r4", "c0603");   // never sampled: invalid
    load_cpk(0);
    add_cpk_sample(0, 40, 0, 0, 0, 0.0, 0); // X mean 40: beyond the upper band (10)
    add_cpk_sample(1, -7, 0, 0, 0, 0.0, 0); // -7: between -10 and -5
    add_cpk_sample(2, 1, 0, 0, 0, 0.0, 0);  // 1: within the band
    // Clears what loading and sampling logged, so that the searches below see the map's own lines.
    ClearLogHistory();
    disp_cpk(0, 1);
    const std::string log = CpkLog();
    // Mode 0 uses the first default thresholds, 5 and 10. The mean 40 falls in class 2, drawn in
    // colour 1; -7 is class -1, in colour 2; and 1 is class 0, in colour 255.
    EXPECT_NE(log.find("dcr u1 is row   0"), std::string::npos) << log;
    EXPECT_NE(log.find(", col 1, mode=0"), std::string::npos);
    EXPECT_NE(log.find(", col 2, mode=0"), std::string::npos);
    EXPECT_NE(log.find(", col 255, mode=0"), std::string::npos);
    EXPECT_NE(log.find("disp_cpk: row =   3, invalids = 0"), std::string::npos);
    // Row 3 lies below cpk_max only once it is sampled; then, unsampled
    // rows below it count as invalid.
    add_cpk_sample(3, 0, 0, 0, 0, 0.0, 0);
    // The clear wipes the samples of rows 0 to 2. The new sample on row 3 brings the maximum to 4,
    // with three empty rows below it, hence 3 invalids.
    clear_cpk_records();
    add_cpk_sample(3, 0, 0, 0, 0, 0.0, 0);
    ClearLogHistory();
    disp_cpk(5, 0);
    EXPECT_NE(CpkLog().find("disp_cpk: row =   4, invalids = 3"), std::string::npos);
}
