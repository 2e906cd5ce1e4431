// The repeatability study driven with a board of fixed locations: each
// inspection takes the next board from a script of boards.

#include "engine/frame/registry/RootPaths.h"
#include "engine/results/legacy/ScanSettingsFile.h"
#include "engine/results/repeatability/RrScript.h"
#include "engine/results/repeatability/RrStudy.h"
#include "support/installation/TempDrives.h"
#include "support/installation/WorkingFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>

namespace rr_study_test
{

// Gives an empty string when the file can't be opened, since nothing is then inserted into the
// stream. A missing report and an empty one therefore look alike here, and a search in either ends
// in npos.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts newline characters, so a last line without its newline is not counted: "a\nb" gives 1.
std::size_t LinesOf(const std::string& text)
{
    std::size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

// Only the name and the height differ between locations made here. The type is fixed and the other
// fields keep their defaults, so the expected figures in these tests come from the heights alone.
RrLocationValues Counted(const char* name, int height)
{
    RrLocationValues v;
    v.name = name;
    v.type = "R0603";
    v.height = height;
    return v;
}

// The machine of the study: records what it was asked to do; the prompts
// and the machine state answer with the values set here.
struct RecordingMachine : RepeatabilityMachineLink
{
    int views = 4;
    int fiducialControl = 0;
    int snaps = 1;
    // The mini and tiny lines print this divided by 100: 64000 appears as "XV= 640".
    int viewSizeX = 64000;
    std::string xySettings = "XV = 1";
    // While empty, PromptInt hands back the value it was offered, like an operator who accepts the
    // default.
    std::optional<int> modeAnswer;
    // While empty, PromptTwoInts leaves both of the caller's numbers as they were.
    std::optional<std::pair<int, int>> shiftAnswer;
    // Log of table moves, fiducials, crosshairs, speeds, snaps and timing, in call order. Lasers,
    // pauses and camera settings go to their own members and waits and prompts leave no trace, so
    // a test comparing this whole list need not account for them.
    std::vector<std::string> calls;
    long long pausedMicroseconds = 0;
    // Where the table is, relative to where the test found it.
    int tableX = 0;
    int tableY = 0;
    int lasers = 0;
    std::vector<std::array<int, 13>> cameraSettings;

    void LasersOn() override { ++lasers; }
    void PauseMicroseconds(long long us) override { pausedMicroseconds += us; }
    void GotoFiducial1() override { calls.push_back("goto 1"); }
    void WaitForTable() override {}
    // Adds up the relative moves, and GotoFiducial1 does not reset the sum. Shifts of 300, 300 and
    // -600 therefore have to end at 0 for a test to see the table come back.
    void MoveTableBy(int dx, int dy) override
    {
        tableX += dx;
        tableY += dy;
        calls.push_back("move " + std::to_string(dx) + " " + std::to_string(dy));
    }
    void TakeFiducial1(const std::string& remark) override { calls.push_back("take 1 " + remark); }
    void ShowCentreCrosshair() override { calls.push_back("crosshair"); }
    int PromptInt(const std::string&, int current) override { return modeAnswer.value_or(current); }
    void PromptTwoInts(const std::string&, int& first, int& second) override
    {
        if (shiftAnswer)
            std::tie(first, second) = *shiftAnswer;
    }
    // Stream formatting drops trailing zeros, so 1.5 is logged as "1.5" and 1.0 as "1"; expected
    // strings must be written that way.
    void SetXySpeeds(double ax, double ay, int vx, int vy) override
    {
        std::ostringstream text;
        text << "speeds " << ax << " " << ay << " " << vx << " " << vy;
        calls.push_back(text.str());
    }
    void SetSnaps(int snaps) override { calls.push_back("snaps " + std::to_string(snaps)); }
    void SetAcquisitionTiming(int td, int a, int d) override
    {
        calls.push_back("timing " + std::to_string(td) + " " + std::to_string(a) + " " +
                        std::to_string(d));
    }
    void SetFrameStoreSettings(const std::array<int, 13>& settings) override
    {
        cameraSettings.push_back(settings);
    }
    int NumberOfViews() override { return views; }
    int FiducialControl() override { return fiducialControl; }
    int Snaps() override { return snaps; }
    int ViewSizeX() override { return viewSizeX; }
    std::string XySettings() override { return xySettings; }
};

// A study whose inspections hand over the boards in turn (the last one for
// ever), with the study's text files kept in memory.
struct StudyBench
{
    // Needs at least one entry before an inspection runs, because the pass indexes with size() -
    // 1, which wraps round for an empty list. A board without locations is an empty entry, not a
    // missing one.
    std::vector<std::vector<RrLocationValues>> boards;
    std::size_t next = 0;
    std::size_t inspections = 0;
    // A negative value means no stop. Otherwise the flag shows as set once that many inspections
    // are done, and it stays set from then on.
    int stopAfter = -1; // inspections before the stop flag is seen set
    // Simulated clock, moved on by 7 for each inspection. An iteration of three inspections thus
    // lasts 21 seconds, the duration the report tests look for.
    long long now = 1000;
    // Text by file name, as passed to appendText. Looking up a name with [] creates an empty
    // entry, so tests for a file that was not written use count() or empty(). The long report is
    // not kept here: the tests read it from the working folder.
    std::map<std::string, std::string> files;
    std::vector<RrLocationValues> current;
    // The end of board of each inspection appends to this study.
    RrStudy* study = nullptr;
    RecordingMachine machine;
    std::string settingsPath;
    // The settings file as each inspection found it.
    std::vector<std::string> settingsSeen;
    std::vector<std::pair<int, int>> scanSettingsWritten;
    std::vector<std::pair<long long, long long>> accuracyRuns;
    int stickyFast = 1;

    // The callbacks capture this bench by pointer, so it must stay in place and outlive the study
    // that uses them. The tests declare the bench before the study, which destroys the study
    // first.
    RrStudyServices Services()
    {
        RrStudyServices s;
        s.boardLocations = [this] { return current; };
        // Stands in for one whole inspection, including its end of board. It dereferences study,
        // so each test must set bench.study before it starts a run; the study can only be built
        // after the bench because it takes the bench's services.
        s.inspectionPass = [this]
        {
            ++inspections;
            // Read before anything else in the pass, so the copy shows the settings in force when
            // the inspection begins and not what is restored later.
            if (!settingsPath.empty())
                settingsSeen.push_back(ReadFile(settingsPath));
            // The index stops at the last board: with three boards, the fourth and later
            // inspections get the third again. current has to be replaced before AppendResults, or
            // boardLocations would still hand out the previous board.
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
        s.boardName = [] { return std::string("demo"); };
        s.boardTransform = [] { return std::string("transform\n"); };
        s.stickyFast = [this] { return stickyFast; };
        s.reportCounter = [] { return 12; };
        s.appendText = [this](const std::string& path, const std::string& text)
        { files[path] += text; };
        s.machine = [this]() -> RepeatabilityMachineLink& { return machine; };
        s.scanSettingsPath = [this] { return settingsPath; };
        // Records the pair in any case, but touches a real file only when a test has set
        // settingsPath. This lets the restore test check both the call and the file's contents.
        s.writeScanSettings = [this](int speed, int resolution)
        {
            scanSettingsWritten.emplace_back(speed, resolution);
            if (!settingsPath.empty())
                write_scan_settings_to_file(settingsPath, speed, resolution);
        };
        s.setStickyFast = [this](int setting) { stickyFast = setting; };
        s.runAccuracyCommand = [this](long long first, long long count)
        { accuracyRuns.emplace_back(first, count); };
        return s;
    }
};

class RrStudyTest : public ::testing::Test
{
protected:
    // The long report is opened by its bare name, so each test needs a working folder of its own
    // to run in. The process id in the name keeps test processes that run at the same time apart.
    kyv::testing::WorkingFolder folder{std::filesystem::temp_directory_path() /
                                       ("rr_study_" + std::to_string(::getpid()))};
};

TEST_F(RrStudyTest, HeightSpreadTimesFactorIsTheFigure)
{
    StudyBench bench;
    // Heights 100, 104 and 101 spread over 104 - 100 = 4, and 4 times the factor 3.05 gives 12.2.
    // The long report shows the plain spread, "Ht   4", while the mini line shows the figure after
    // the factor.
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

TEST_F(RrStudyTest, ReportLinesShowTheMachineState)
{
    StudyBench bench;
    bench.boards = {{Counted("R1", 100)}};
    // No modeAnswer is set, so the prompt keeps the value it was offered, and the 2 set here shows
    // up in both "M= 2" and "FM=2" of the report.
    bench.machine.fiducialControl = 2;
    bench.machine.snaps = 3;
    bench.machine.xySettings = "XV =    900, YV=    800, XA= 1.5, YA= 2.5";
    RrStudy study(bench.Services());
    bench.study = &study;
    study.RunTest(1);
    const std::string report = ReadFile("r_r_report_qm72.txt");
    EXPECT_NE(report.find(" M= 2, FM=2, Sn= 3\nXY Settings XV =    900, YV=    800, XA= 1.5, "
                          "YA= 2.5 in 21 Seconds\n"),
              std::string::npos)
        << report;
    const std::string mini = bench.files["r_r_mini_qm72.txt"];
    EXPECT_NE(mini.find(", M=2, 3 sn 1F in  21 s"), std::string::npos) << mini;
}

TEST_F(RrStudyTest, ThreeIterationsWriteThreeBlocksAndOneSummary)
{
    StudyBench bench;
    bench.boards = {{Counted("R1", 100), Counted("R2", 50)}};
    // A report file of an earlier test is replaced by the first iteration.
    std::ofstream("r_r_report_qm72.txt") << "old study\n";
    RrStudy study(bench.Services());
    bench.study = &study;
    // Each iteration takes three inspections, so 3 iterations make 9. The mini file gets one line
    // for each iteration plus the summary, which makes 4 lines.
    study.RunTest(3);
    EXPECT_EQ(bench.inspections, 9u);
    const std::string report = ReadFile("r_r_report_qm72.txt");
    EXPECT_EQ(report.find("old study"), std::string::npos);
    std::size_t blocks = 0;
    // The search resumes one character past the last match, which keeps the loop from finding the
    // same heading for ever. Three blocks also prove that later iterations append to the report
    // and do not overwrite it.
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
    // The first position holds 100 three times, a spread of 0; the second holds 50, 70 and 50, a
    // spread of 20. The mean is 10, so the figure is 30.5. Matching by name would have found no
    // spread at all.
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
    // The flag is seen after the second board, so the only iteration compares 100 with 140 and
    // gives 40 * 3.05 = 122. With a single iteration counted there is no summary line either,
    // although three were asked for.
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
    // The one inspection appends no location, so there is nothing to average. The six figures must
    // come out as plain zeros, not as the result of a division by zero.
    bench.boards = {{}};
    bench.stopAfter = 1;
    RrStudy study(bench.Services());
    bench.study = &study;
    study.RunTest(2);
    for (int q = 0; q < 6; ++q)
        EXPECT_EQ(study.Sums()[q], 0.0);
    EXPECT_EQ(bench.files.count("r_r_mini_qm72.txt"), 0u);
}

TEST_F(RrStudyTest, ShiftedInspectionsMoveTheTableAndComeBack)
{
    StudyBench bench;
    bench.boards = {{Counted("R1", 100)}};
    bench.machine.modeAnswer = 4;
    bench.machine.shiftAnswer = std::pair{300, 0};
    RrStudy study(bench.Services());
    bench.study = &study;
    study.RunTest(2);
    EXPECT_EQ(study.Mode(), 4);
    // Two shifts out by 300 and one back by 600, each after a return to the fiducial. The remark
    // of the last take is spelled "Test" with a capital, and the comparison is exact.
    const std::vector<std::string> iteration = {"goto 1", "move 300 0",  "take 1 R_R test",
                                                "goto 1", "move 300 0",  "take 1 R_R test",
                                                "goto 1", "move -600 0", "take 1 R_R Test"};
    std::vector<std::string> expected = iteration;
    expected.insert(expected.end(), iteration.begin(), iteration.end());
    EXPECT_EQ(bench.machine.calls, expected);
    EXPECT_EQ(bench.machine.tableX, 0);
    EXPECT_EQ(bench.machine.lasers, 6);
    // Six inspection pauses, six settles and four shift pauses.
    EXPECT_EQ(bench.machine.pausedMicroseconds, 6 * 500000LL + 6 * 10000LL + 4 * 1000000LL);
    const std::string mini = bench.files["r_r_mini_qm72.txt"];
    // The offset is printed divided by 100, so the shift of 300 reads "O3 0" here and "Ofs 3 0" in
    // the summary.
    EXPECT_NE(mini.find(" O3 0, A"), std::string::npos) << mini;
    EXPECT_NE(mini.find("Runs Ofs 3 0,"), std::string::npos) << mini;
}

TEST_F(RrStudyTest, ReplacedBoardShowsCrosshairAndNegativeShiftsAreZero)
{
    StudyBench bench;
    bench.boards = {{Counted("R1", 100)}};
    bench.machine.modeAnswer = 5;
    bench.machine.shiftAnswer = std::pair{-300, -7};
    RrStudy study(bench.Services());
    bench.study = &study;
    study.RunTest(1);
    // Three crosshairs (board replacement) and zero-length shifts there and back.
    EXPECT_EQ(std::count(bench.machine.calls.begin(), bench.machine.calls.end(), "crosshair"), 3);
    // Both negative answers are raised to 0, yet the table is still told to move three times. The
    // number of calls in an iteration does not depend on the size of the shift.
    EXPECT_EQ(std::count(bench.machine.calls.begin(), bench.machine.calls.end(), "move 0 0"), 3);
    EXPECT_NE(bench.files["r_r_mini_qm72.txt"].find(" O0 0,"), std::string::npos);
}

TEST(RrScriptReaderTest, GroupsAndFields)
{
    std::istringstream script("; comment\n"
                              "c1 8 9 10 11 12 13\n"         // a lone c1: no camera settings
                              "r 1.5 2.5 2 3 0 900 800 40\n" // eight fields
                              "c 1 2 3 4 5 6 7\n"
                              "c1 8 9 10 11 12 13\n"
                              "x skipped\n"
                              "r 1 1 1 0 7 5 6 40 20\n"
                              "r 1 1 1 0 -9 5 6 40 20 and more\n"
                              "r " +
                              std::string(40, 'a') + " 2 4\n" + "r 1 1 x\n" + "c 1 2 3\n" +
                              "c1 1 2 3 4 5 6\n");
    RrScriptReader reader(script);
    std::vector<RrScriptGroup> groups;
    while (auto group = reader.NextGroup())
        groups.push_back(*group);
    ASSERT_EQ(groups.size(), 6u);
    EXPECT_FALSE(groups[0].hasSettingsLine);
    EXPECT_FALSE(groups[0].settingsKnown);
    EXPECT_FALSE(groups[0].camera);
    // The eighth number is the scan speed and the ninth the resolution, so a line of eight fields
    // leaves the resolution unset.
    EXPECT_EQ(groups[1].fieldsRead, 8);
    EXPECT_EQ(groups[1].settings.scanSpeed, 40);
    EXPECT_EQ(groups[1].settings.xAcceleration, "1.5");
    ASSERT_TRUE(groups[1].camera);
    // The seven values of the c line fill places 0 to 6 and the six of the c1 line places 7 to 12,
    // hence 1 at the front and 13 at the end.
    EXPECT_EQ((*groups[1].camera)[0], 1);
    EXPECT_EQ((*groups[1].camera)[12], 13);
    EXPECT_EQ(groups[2].fieldsRead, 9);
    EXPECT_EQ(groups[2].settings.d, 7);
    EXPECT_EQ(groups[3].settings.d, -9);
    // Words after the ninth field are ignored and do not spoil the line.
    EXPECT_EQ(groups[3].fieldsRead, 9);
    // A text above 39 characters ends the line's fields; D is 0 again.
    EXPECT_EQ(groups[4].fieldsRead, 0);
    EXPECT_EQ(groups[4].settings.d, 0);
    // The 1 comes from the r line before: fields that a line does not supply keep their earlier
    // values, apart from the one checked just above, which starts again at 0.
    EXPECT_EQ(groups[4].settings.runs, 1);
    // An invalid number ends the fields; too few camera values send none.
    EXPECT_EQ(groups[5].fieldsRead, 2);
    // The c1 line is complete, but the c line has three values of seven, and the camera settings
    // are taken only when both parts are whole.
    EXPECT_FALSE(groups[5].camera);
}

TEST(RrScriptReaderTest, LongLinesAreCutAndBigNumbersRefused)
{
    // 2147483648 is one more than an int can hold. -2147483648 would fit, but the reader refuses
    // it as well, so the lowest int is outside the accepted range.
    std::istringstream script("r 1 1 3 0 0 5 6 " + std::string(100, '7') + "\nr 1 1 2147483648\n" +
                              "r 1 1 -2147483648\n");
    RrScriptReader reader(script);
    const auto first = reader.NextGroup();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->fieldsRead, 7); // the cut number is beyond an int
    const auto second = reader.NextGroup();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->fieldsRead, 2);
    // The refused number leaves the runs at the 3 of the line before. It also shows that the
    // cut-off tail of the long first line was not read as a group of its own.
    EXPECT_EQ(second->settings.runs, 3);
    const auto third = reader.NextGroup();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->fieldsRead, 2);
    EXPECT_FALSE(reader.NextGroup());
}

class RrScriptedStudyTest : public RrStudyTest
{
protected:
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the study opens it.
    void WriteScript(const std::string& text) { std::ofstream("script.txt") << text; }
};

TEST_F(RrScriptedStudyTest, SettingsFileGetsResolutionAndIsRestored)
{
    const std::string original =
        "<?xml version=\"1.0\"?>\n<Config><ScanSpeed>10</ScanSpeed></Config>\n";
    std::ofstream("board.pro.xml") << original;
    // The fifth number decides what a line sets on the machine: the 0 of the first line leads to
    // the XY speeds, the 3 of the second to "snaps 3". The fourth number, 2 in both, becomes the
    // sticky fast setting.
    WriteScript("r 1.5 2.5 1 2 0 900 800 40 20\nr 1 1 1 2 3 0 0 50\n");
    StudyBench bench;
    bench.boards = {{Counted("R1", 100)}};
    bench.machine.views = 5;
    bench.settingsPath = "board.pro.xml";
    RrStudy study(bench.Services());
    bench.study = &study;
    study.StudyFromFiles("script.txt");
    // Only the line of nine fields writes the scan settings.
    ASSERT_EQ(bench.scanSettingsWritten, (std::vector<std::pair<int, int>>{{40, 20}}));
    ASSERT_EQ(bench.settingsSeen.size(), 6u);
    // The original file has no resolution element, so finding one here proves that the settings
    // were written before the first inspection. The checks below prove that the file was put back
    // and its backup removed.
    EXPECT_NE(bench.settingsSeen[0].find("<ScanResolution>20</ScanResolution>"), std::string::npos)
        << bench.settingsSeen[0];
    EXPECT_EQ(ReadFile("board.pro.xml"), original);
    EXPECT_FALSE(std::filesystem::exists("board.pro.xml.bak"));
    EXPECT_EQ(bench.machine.calls.front(), "speeds 1.5 2.5 900 800");
    EXPECT_EQ(bench.machine.calls.back(), "snaps 3");
    EXPECT_EQ(bench.stickyFast, 2);
    const std::string tiny = bench.files["r_r_tiny_qm72.txt"];
    EXPECT_NE(tiny.find("script.txt Run of 3 at "), std::string::npos) << tiny;
    EXPECT_NE(tiny.find(", XV= 640, NV= 5, Fast= 2, for demo\n"), std::string::npos) << tiny;
    EXPECT_EQ(LinesOf(tiny), 5u) << tiny; // the header's three lines and two group lines
    // Seven views (the board's five and two) for three boards in 21 seconds.
    EXPECT_NE(tiny.find("T=  21, XAC= 1.5 Y 2.5 As=  900 D    0 M800 1.00 MPS\n"),
              std::string::npos)
        << tiny;
    EXPECT_NE(tiny.find("XAC= 1.5 Y 2.5 As=  900 D    0 M800"), std::string::npos) << tiny;
    // No accuracy reference was set in this test, so neither the accuracy command nor its results
    // file may appear.
    EXPECT_EQ(bench.files.count("rac_tiny_qm72.txt"), 0u);
    EXPECT_TRUE(bench.accuracyRuns.empty());
}

TEST_F(RrScriptedStudyTest, CameraGroupsAndAccuracyRuns)
{
    // The blank line ends the first group, so the c line and the c1 line after it count as two
    // groups, each without a complete set of camera values. Only the last group, with r, c and c1
    // together, sends settings.
    WriteScript("c 1 2 3 4 5 6 7\n"
                "\n"
                "c1 8 9 10 11 12 13\n"
                "r 1 1 2 0 -4 5 6\n"
                "c 1 2 3 4 5 6 7\n"
                "c1 8 9 10 11 12 13\n");
    StudyBench bench;
    bench.boards = {{Counted("R1", 100)}};
    RrStudy study(bench.Services());
    bench.study = &study;
    study.SetAccuracyReference(1);
    study.StudyFromFiles("script.txt");
    // A camera group before any settings line sets no XY speeds; a lone c1 no camera.
    EXPECT_EQ(bench.machine.calls.front(), "timing 4 5 6") << bench.machine.calls.front();
    ASSERT_EQ(bench.machine.cameraSettings.size(), 1u);
    EXPECT_EQ(bench.machine.cameraSettings[0][12], 13);
    // Two groups of 5 runs (15 boards) then one of 2 runs (6 boards).
    EXPECT_EQ(bench.inspections, 36u);
    // One accuracy run follows each of the three groups and a last one covers the whole script: 15
    // + 15 + 6 = 36 boards. The start is 12 throughout because the bench's report counter stands
    // still.
    ASSERT_EQ(bench.accuracyRuns.size(), 4u);
    EXPECT_EQ(bench.accuracyRuns[0], (std::pair<long long, long long>{12, 15}));
    EXPECT_EQ(bench.accuracyRuns[2], (std::pair<long long, long long>{12, 6}));
    EXPECT_EQ(bench.accuracyRuns[3], (std::pair<long long, long long>{12, 36}));
    EXPECT_NE(
        bench.files["rac_tiny_qm72.txt"].find("Huge Run Results for  36 files starting at 12"),
        std::string::npos);
}

TEST_F(RrScriptedStudyTest, MissingScriptRunsNothing)
{
    StudyBench bench;
    RrStudy study(bench.Services());
    bench.study = &study;
    study.StudyFromFiles("no-such-script.txt");
    // A name of 80 characters must be turned away just as quietly as a missing file. The bench has
    // no boards here, so the test depends on no inspection being started, and not even a header
    // may be written.
    study.StudyFromFiles(std::string(80, 's'));
    EXPECT_EQ(bench.inspections, 0u);
    EXPECT_TRUE(bench.files.empty());
}

} // namespace rr_study_test

TEST(RrStudyFiles, TheEnginesStudyFilesLieInTheInstallationWhateverTheWorkingFolder)
{
    kyv::testing::TempDrives drives;
    ASSERT_TRUE(SetInstallationRoot("c:\\zqx\\"));
    const std::filesystem::path installation = drives.DriveC() / "zqx";
    const std::filesystem::path elsewhere = installation / "cad";
    // The working folder is deliberately a subfolder of the installation: a bare file name would
    // end up in cad, where the test checks that nothing was written. It is declared after drives
    // and so is destroyed before them.
    kyv::testing::WorkingFolder folder{elsewhere};
    const RrStudyServices engine = engine_rr_services();
    engine.appendText("r_r_append_qm72.txt", "line\n");
    // The second call must add to the first one's text, which shows that the file is opened for
    // appending each time.
    engine.appendText("r_r_append_qm72.txt", "more\n");
    EXPECT_EQ(kyv::testing::TempDrives::ReadFile(installation / "r_r_append_qm72.txt"),
              "line\nmore\n");
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "r_r_append_qm72.txt"));
    EXPECT_EQ(std::filesystem::path(engine.studyFile("r_r_report_qm72.txt")),
              installation / "r_r_report_qm72.txt");
}
