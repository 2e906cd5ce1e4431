// The start-up's RU101 ring test on a recording controller, and the default
// board's path and hand-over without an active unit.

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/cominterfaces/kt4/RingTest.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogState.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/inspection/unit/engineunit/DefaultBoard.h"
#include "engine/lighting/device/LightingControllerInterface.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

// The log history keeps every line with its text while a test runs.
class LogAll : public ::testing::Test
{
protected:
    // The setting is made before the history is emptied, so a test starts with no lines from
    // earlier tests. The destructor runs after a failed assertion too, which keeps the setting
    // from outliving the test.
    LogAll()
    {
        TheGeneralLogSettings().crashArguments = true;
        ClearLogHistory();
    }
    ~LogAll() override { ResetGeneralLogForTesting(); }
};

// Renders the whole history at the moment of the call; lines logged afterwards need another call.
std::string LogText()
{
    std::ostringstream log;
    WriteLogHistory(log);
    return log.str();
}

// Answers its type, values and ring count; records what is sent, as
// "<flags> <values>" per send.
class RecordingController : public kyv::lighting::LightingControllerInterface
{
public:
    std::string type = "RU101";
    int rings = 4;
    // Keeps the sends in call order, so comparing the whole vector checks their number and order
    // as well as their text.
    std::vector<std::string> sent;

    std::string GetLightingControllerType() override { return type; }
    bool GetLightingControllerValues(std::vector<int>& values) override
    {
        // Fixed values: the " 10 20" at the end of each expected send shows that the controller's
        // own values came back unchanged.
        values = {10, 20};
        return true;
    }
    int GetNumberOfRings() override { return rings; }
    void SetLightingValues(const std::vector<int>& flags, const std::vector<std::string>& values,
                           bool send) override
    {
        // Flags are joined without a separator and each value gets a leading space: flags
        // {0,0,0,1,0,0,0} with values "10" and "20" become "0001000 10 20".
        std::string line;
        for (const int flag : flags)
            line += std::to_string(flag);
        for (const auto& value : values)
            line += " " + value;
        // A call that sets values without sending them gets a suffix, so it cannot pass for a real
        // send in the comparison.
        sent.push_back(line + (send ? "" : " (not sent)"));
    }

    bool Release() override { return true; }
    void GetLightingControllerFileAndRingNames(std::string&, std::string&,
                                               std::vector<std::string>&) override
    {
    }
    void SendStartupLightingValues() override {}
    std::string GetApplicationModeName() override { return {}; }
    void GetRingImagesOverBallbearing() override {}
    void SendLightingValuesToController(const std::vector<int>&) override {}
    void SendLightingValuesToLQC410(const std::vector<int>&, int) override {}
    // This overload leaves nothing in `sent`; a ring test that went through it would fail the
    // comparison.
    void SetLightingValues(const std::vector<int>&, const std::vector<int>&,
                           const std::vector<std::string>&, bool, bool) override
    {
    }
    void ResetLightingValues(std::vector<int>&) override {}
    void WriteToConfigFile(const std::vector<int>&, int, int) override {}
    int AutoCalibrate(std::vector<int>&, std::vector<int>&) override { return 0; }
    int CalibrateOnLocation(std::vector<int>&, std::vector<int>&) override { return 0; }
    bool LocateCardPosition(int&, int&) override { return false; }
    void CreateLocationFile(int, int, double) override {}
    void ReadLocationFile(int&, int&) override {}
    std::string QueryLQC410(int) override { return {}; }
    void InitialiseSubModeInfoFromUnifiedLightMap() override {}
    void CreateRingStringAndSendToLightingController(int, int, int) override {}
    void GetSubModesForCurrentApplicationMode(std::string&, std::vector<int>&) override {}
    void ToggleThroughSubModesForCurrentApplicationMode(const std::string&, std::string&,
                                                        std::vector<int>&) override
    {
    }
    void SendRawPacket(const char*) override {}
    void SetGrayCardLocation(int, int, double) override {}
    bool GetCalibratedValuesFromFile(std::vector<int>&) override { return false; }
    bool GetTargetGreyMeansFromFile(std::vector<int>&) override { return false; }
    void SendInitialisationInformationToLightingController(std::vector<int>&, std::vector<int>&,
                                                           int&) override
    {
    }
    void LogLightStatsForLQC410ToFile() override {}
    void SetLightingRingsAndLasersForQM(bool) override {}
};

TEST_F(LogAll, RingTestEachRingIsLitAloneThenTheValuesAreSentBack)
{
    // Ring n, counted from 0, is lit by flag 3 + n of seven, so only four rings have a flag. Six
    // rings therefore give four lit sends and the "not tested" log line. The closing all-zero send
    // comes even with no rings, while another controller type is sent nothing despite its four
    // rings.
    const struct
    {
        std::string type;
        int rings;
        std::vector<std::string> sent;
        bool untestedLogged;
    } cases[] = {
        {"RU101", 2, {"0001000 10 20", "0000100 10 20", "0000000 10 20"}, false},
        {"RU101",
         6,
         {"0001000 10 20", "0000100 10 20", "0000010 10 20", "0000001 10 20", "0000000 10 20"},
         true},
        {"RU101", 0, {"0000000 10 20"}, false},
        {"LQC410", 4, {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type + " " + std::to_string(c.rings));
        // The six-ring case logs "not tested"; without clearing, the cases after it would find
        // that line and fail.
        ClearLogHistory();
        RecordingController controller;
        controller.type = c.type;
        controller.rings = c.rings;
        RunRu101RingTest(controller, nullptr);
        EXPECT_EQ(controller.sent, c.sent);
        // Both sides are bools, so the line is required where it is expected and forbidden
        // elsewhere.
        EXPECT_EQ(LogText().find("not tested") != std::string::npos, c.untestedLogged);
    }
}

TEST(DefaultBoard, ThePathIsTheViewFileWithoutExtensionUnderCad)
{
    // Only the last extension is cut: "two.dots.plx" keeps its first dot, and a name without a dot
    // stays whole.
    const struct
    {
        const char* viewFile;
        const char* relative;
    } cases[] = {
        {"board1.plx", "cad\\board1"},
        {"two.dots.plx", "cad\\two.dots"},
        {"plain", "cad\\plain"},
    };
    for (const auto& c : cases)
    {
        // The view file name is shared state that is not put back, so a test that depends on it
        // sets its own first.
        set_view_file_name(c.viewFile);
        // The expected path goes through the same rooting, which keeps the test independent of
        // where the root lies.
        EXPECT_EQ(DefaultBoardPath(), MakeRootedPath(c.relative)) << c.viewFile;
    }
}

TEST_F(LogAll, DefaultBoardWithoutAnActiveUnitTheOlderModelKeepsTheBoardAlone)
{
    ClearLogHistory();
    set_view_file_name("board1.plx");
    LoadDefaultBoard();
    // The log line is the evidence here: the load call gives the test no result to check.
    EXPECT_NE(LogText().find("no active inspection unit"), std::string::npos);
}

} // namespace
