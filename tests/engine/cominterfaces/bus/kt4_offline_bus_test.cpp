// The board request of an off-line station (an engine under a registry root
// of its own) over the bus: the saved image sets found at start-up are
// offered for the loaded board, one set is taken without a question, the
// operator chooses among several, a board inspected before is inspected
// again after one question, and a board without sets is not inspected.

#include "Kt4BusWorld.h"

#include <regex>

namespace
{

using namespace kt4_bus;

// Message type and answers of the operator's questions.
constexpr int kAnswerYes = 4;
constexpr int kAnswerOK = 1;
// The off-line station's scans are wide enough for the extended regions of
// interest it cuts its locations with: the second panel's lies inside.
constexpr int kOfflineScanWidth = 5120;

class Kt4OffLine : public Kt4OnTheBus
{
protected:
    void SetUp() override
    {
        Kt4OnTheBus::SetUp();
        installation.SetRegistryRoot("SOFTWARE\\KyvoraOffline\\");
        // An off-line station names its configuration under its own root.
        installation.keys["QMSeries"]["ConfigFilePirra"] =
            SimulatedInstallation::Text("data\\InspUnitConfig.xml");
    }

    // A saved image set of the board: report number `rep`, scale `scale`,
    // with the scans of the whole board (panel 0, the board inspected in one
    // run) and of each panel (`scans` of them each).
    void WriteImageSet(int rep, const std::string& scale, int scans = 4) const
    {
        const std::string tag = "_rep" + std::to_string(rep) + "@" + scale;
        const std::string folder = "board/board#" + std::to_string(rep) + "@" + scale + "/";
        for (int scan = 0; scan < scans; ++scan)
            for (int panel = 0; panel <= 2; ++panel)
                WriteScan(folder + "board#" + std::to_string(scan) + "_Panel" +
                              std::to_string(panel) + tag + ".pgm",
                          kOfflineScanWidth);
        // The run's panel log under the replay folder ("c:/temp" joined to
        // the board name): the machine's fiducial model and the plan
        // settings it inspected with (the installation's own).
        const std::string run = "board#" + std::to_string(rep) + "@" + scale;
        TempDrives::WriteFile(drives_ / "c" / "tempboard" / run /
                                  ("fidmodelboard" + std::to_string(rep) + "@" + scale + ".log"),
                              "Fiducial model parameters for panel 0\nModel type: 0\n"
                              "ScanRunIn\t: 20\nScanRunOut\t: 20\nCADBorder\t: 5000\n"
                              "UseExtraImageDataForBridging\t: 0\n"
                              "ScanWidthReductionLeft\t: 0\nScanWidthReductionRight\t: 0\n");
        // The board settings the machine copied beside its scans: no board
        // profiling, so the scans are all the plan's points.
        TempDrives::WriteFile(drives_ / "c" / "zqx" / "img" / "scans" / "board" / run /
                                  "board.pro.xml",
                              "<Config><Active>false</Active></Config>\n");
    }

    int Questions() { return BusMonitor::Count(Monitor().Seen(), Event("EvGeneralMessage")); }

    // Starts a board, which must end without a missing scan.
    void InspectedWhole(int id, int count = 1)
    {
        ASSERT_GE(id, 0);
        ASSERT_TRUE(WaitForEnd(id, count)) << Monitor().Seen();
        EXPECT_EQ(Monitor().Seen().find("There is no image file"), std::string::npos)
            << Monitor().Seen();
        // The saved run's panel log was read: its fiducial model replayed,
        // its plan settings applied, and no saved plan to disagree with.
        EXPECT_EQ(GeneralLog().find("load_fid_model_log"), std::string::npos) << GeneralLog();
        EXPECT_EQ(Monitor().Seen().find("not found!"), std::string::npos) << Monitor().Seen();
        EXPECT_EQ(Monitor().Seen().find("PlanChanged"), std::string::npos) << Monitor().Seen();
        // The scans hold every location's region: none is refused by the cut.
        EXPECT_EQ(UnitLog().find("Invalod ROI"), std::string::npos) << UnitLog();
        // Each panel's run plans its own panel: every location once.
        ExpectBoardRecords();
    }
};

TEST_F(Kt4OffLine, TheOneSetOfTheBoardIsTakenAndTheNextBoardAsksOnce)
{
    WriteInstallation(UnitSection(kOfflineScanWidth));
    WriteImageSet(12, "S");
    ASSERT_TRUE(Start()) << Monitor().Seen();
    EXPECT_EQ(Call("SetMessagePipeAsActive"), "i 0\n");

    // Report 12 and scale "S" without a question: their scans are replayed.
    const int first = IntAnswer("StartInspectBoard");
    ASSERT_NO_FATAL_FAILURE(InspectedWhole(first));
    EXPECT_EQ(Questions(), 0) << Monitor().Seen();

    // The board just inspected: once more with the same images?
    const int again = IntAnswer("StartInspectBoard");
    ASSERT_TRUE(Monitor().WaitFor("Do you want to inspect board with Rep Number 12 again", 30s))
        << Monitor().Seen();
    EXPECT_EQ(Call("MessagePipeResponse", {"i", std::to_string(kAnswerYes)}), "i 0\n");
    ASSERT_NO_FATAL_FAILURE(InspectedWhole(again, again == first ? 2 : 1));
    EXPECT_EQ(Questions(), 1) << Monitor().Seen();
}

TEST_F(Kt4OffLine, TheOperatorChoosesAmongTheBoardsSets)
{
    WriteInstallation(UnitSection(kOfflineScanWidth));
    // Set 12 holds one scan only: replaying it would miss the others.
    WriteImageSet(12, "S", 1);
    WriteImageSet(13, "T");
    ASSERT_TRUE(Start()) << Monitor().Seen();
    EXPECT_EQ(Call("SetMessagePipeAsActive"), "i 0\n");

    const int id = IntAnswer("StartInspectBoard");
    ASSERT_TRUE(Monitor().WaitFor(Event("EvGeneralMessage"), 30s)) << Monitor().Seen();
    // The offer: "#" before each dated set "<rep>@<scale>  dd/mm/yyyy  hh:mm".
    const std::string seen = Monitor().Seen();
    const std::regex set(R"(#(\d+)@([ST])  \d\d/\d\d/\d{4}  \d\d:\d\d)");
    std::vector<std::string> offered;
    for (auto it = std::sregex_iterator(seen.begin(), seen.end(), set);
         it != std::sregex_iterator(); ++it)
        offered.push_back((*it)[1].str() + (*it)[2].str());
    ASSERT_EQ(offered.size(), 2u) << seen;
    const int chosen = offered[0] == "13T" ? 0 : 1;
    EXPECT_EQ(offered[chosen], "13T") << seen;
    EXPECT_EQ(Call("MessagePipeBigResponse", {"i", std::to_string(chosen)}), "i 0\n");
    ASSERT_NO_FATAL_FAILURE(InspectedWhole(id));
}

TEST_F(Kt4OffLine, ABoardWithoutSetsIsNotInspected)
{
    WriteInstallation(UnitSection(kOfflineScanWidth));
    ASSERT_TRUE(Start()) << Monitor().Seen();
    EXPECT_EQ(Call("SetMessagePipeAsActive"), "i 0\n");

    const int id = IntAnswer("StartInspectBoard");
    ASSERT_GE(id, 0);
    ASSERT_TRUE(Monitor().WaitFor("No Images for board", 30s)) << Monitor().Seen();
    EXPECT_EQ(Call("MessagePipeResponse", {"i", std::to_string(kAnswerOK)}), "i 0\n");
    ASSERT_TRUE(WaitForEnd(id)) << Monitor().Seen();
    EXPECT_EQ(BusMonitor::Count(Monitor().Seen(), Event("EvResultsSummary")), 0)
        << Monitor().Seen();
    EXPECT_EQ(Call("IsAsychRequestRunning"), "in 0 0\n");
}

} // namespace
