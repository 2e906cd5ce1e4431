// The repeatability study driven with a board of fixed locations: each
// inspection takes the next board from a script of boards.

#include "engine/results/repeatability/RrStudy.h"
#include "support/WorkingFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace rr_study_test
{

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t LinesOf(const std::string& text)
{
    std::size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

RrLocationValues Counted(const char* name, int height)
{
    RrLocationValues v;
    v.name = name;
    v.type = "R0603";
    v.height = height;
    return v;
}

// A study whose inspections hand over the boards in turn (the last one for
// ever), with the study's text files kept in memory.
struct StudyBench
{
    std::vector<std::vector<RrLocationValues>> boards;
    std::size_t next = 0;
    std::size_t inspections = 0;
    int stopAfter = -1; // inspections before the stop flag is seen set
    long long now = 1000;
    std::map<std::string, std::string> files;
    std::vector<RrLocationValues> current;
    // The end of board of each inspection appends to this study.
    RrStudy* study = nullptr;

    RrStudyServices Services()
    {
        RrStudyServices s;
        s.boardLocations = [this] { return current; };
        s.inspectionPass = [this]
        {
            ++inspections;
            current = boards[std::min(next, boards.size() - 1)];
            ++next;
            now += 7;
            study->AppendResults();
            return 0;
        };
        s.nowSeconds = [this] { return now; };
        s.stopRequested = [this]
        { return stopAfter >= 0 && static_cast<int>(inspections) >= stopAfter; };
        s.boardRows = [] { return 5; };
        s.numberOfViews = [] { return 4; };
        s.boardName = [] { return std::string("demo"); };
        s.boardTransform = [] { return std::string("transform\n"); };
        s.stickyFast = [] { return 1; };
        s.fiducialControl = [] { return 0; };
        s.snaps = [] { return 1; };
        s.viewSizeX = [] { return 64000; };
        s.reportCounter = [] { return 12; };
        s.xySettings = [] { return std::string("XV = 1"); };
        s.appendText = [this](const std::string& path, const std::string& text)
        { files[path] += text; };
        return s;
    }
};

class RrStudyTest : public ::testing::Test
{
protected:
    kyv::testing::WorkingFolder folder{std::filesystem::temp_directory_path() /
                                       ("rr_study_" + std::to_string(::getpid()))};
};

TEST_F(RrStudyTest, HeightSpreadTimesFactorIsTheFigure)
{
    StudyBench bench;
    bench.boards = {{Counted("R1", 100)}, {Counted("R1", 104)}, {Counted("R1", 101)}};
    RrStudy study(bench.Services());
    bench.study = &study;
    study.RunTest(1);
    EXPECT_NEAR(study.Sums()[0], 12.2, 1e-9);
    EXPECT_EQ(bench.inspections, 3u);
    const std::string mini = bench.files["r_r_mini_qm72.txt"];
    EXPECT_EQ(LinesOf(mini), 1u) << "one iteration writes no summary line";
    EXPECT_NE(mini.find("Ht R&R= 12.2,"), std::string::npos) << mini;
    EXPECT_NE(ReadFile("r_r_report_qm72.txt").find("  0 R1       R0603    Ar   0, Ht   4,"),
              std::string::npos);
    EXPECT_EQ(study.RunCounter(), 0);
}

TEST_F(RrStudyTest, ThreeIterationsWriteThreeBlocksAndOneSummary)
{
    StudyBench bench;
    bench.boards = {{Counted("R1", 100), Counted("R2", 50)}};
    // A report file of an earlier test is replaced by the first iteration.
    std::ofstream("r_r_report_qm72.txt") << "old study\n";
    RrStudy study(bench.Services());
    bench.study = &study;
    study.RunTest(3);
    EXPECT_EQ(bench.inspections, 9u);
    const std::string report = ReadFile("r_r_report_qm72.txt");
    EXPECT_EQ(report.find("old study"), std::string::npos);
    std::size_t blocks = 0;
    for (std::size_t at = report.find("Ht R&R is"); at != std::string::npos;
         at = report.find("Ht R&R is", at + 1))
        ++blocks;
    EXPECT_EQ(blocks, 3u);
    const std::string mini = bench.files["r_r_mini_qm72.txt"];
    ASSERT_EQ(LinesOf(mini), 4u) << mini;
    EXPECT_NE(mini.find("for  3 Runs Ofs 0 0, XV= 640,"), std::string::npos) << mini;
    EXPECT_NE(mini.find("Rep= 12"), std::string::npos) << mini;
    // The board transform after each inspection, the long report of each iteration.
    EXPECT_EQ(LinesOf(bench.files["r_r_append_qm72.txt"]) >= 9u, true);
}

TEST_F(RrStudyTest, LocationsAreMatchedByPosition)
{
    StudyBench bench;
    // R2 is not counted on the second board: R3 takes its place.
    bench.boards = {{Counted("R1", 100), Counted("R2", 50)},
                    {Counted("R1", 100), Counted("R3", 70)},
                    {Counted("R1", 100), Counted("R2", 50)}};
    RrStudy study(bench.Services());
    bench.study = &study;
    study.RunTest(1);
    // Spreads 0 and 20 over two entries.
    EXPECT_NEAR(study.Sums()[0], 10.0 * 3.05, 1e-9);
}

TEST_F(RrStudyTest, StopInFirstIterationAveragesZero)
{
    StudyBench bench;
    bench.boards = {{Counted("R1", 100)}, {Counted("R1", 140)}};
    bench.stopAfter = 2;
    RrStudy study(bench.Services());
    bench.study = &study;
    study.RunTest(3);
    EXPECT_EQ(bench.inspections, 2u);
    // The stopped iteration is reported and counted: its figure is the average.
    EXPECT_NEAR(study.Sums()[0], 40 * 3.05, 1e-9);
    EXPECT_EQ(LinesOf(bench.files["r_r_mini_qm72.txt"]), 1u);
}

TEST_F(RrStudyTest, NothingAppendedMeansNoReportAndZeroAverages)
{
    StudyBench bench;
    bench.boards = {{}};
    bench.stopAfter = 1;
    RrStudy study(bench.Services());
    bench.study = &study;
    study.RunTest(2);
    for (int q = 0; q < 6; ++q)
        EXPECT_EQ(study.Sums()[q], 0.0);
    EXPECT_EQ(bench.files.count("r_r_mini_qm72.txt"), 0u);
}

} // namespace rr_study_test
