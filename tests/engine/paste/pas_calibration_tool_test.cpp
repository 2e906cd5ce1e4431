// The scan calibration tool with the stand-in program: the answer files
// shown, the operator told of a failure or a missing program, the records
// loaded after a calibration, and the report path passed as one argument,
// never through a command interpreter.

#include "engine/frame/legacy/OlderCodeFolder.h"

#include "engine/paste/calibration/pas/PasCalibration.h"
#include "engine/paste/calibration/pas/PasCalibrationTool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{

struct RecordingServices : PasToolServices
{
    bool EngineReady() override { return true; }
    std::optional<std::string> LastReportPath() override { return report; }
    void BusyEvent(int event) override { calls.push_back("busy " + std::to_string(event)); }
    void SetPasPlanMode(bool on) override { calls.push_back(on ? "plan on" : "plan off"); }
    bool RunRepeatabilityStudy() override
    {
        calls.push_back("study");
        return studyThere;
    }
    bool InspectionAborted() override { return false; }
    bool InspectBoardNow() override
    {
        calls.push_back("inspect");
        return true;
    }
    void SetWaitingForBoard() override {}
    void ReloadDefaultBoard() override { calls.push_back("reload"); }
    void TellOperator(const std::string& text, bool critical) override
    {
        told.push_back((critical ? "critical: " : "information: ") + text);
    }
    void Console(const std::string& text) override { console.push_back(text); }

    bool Shown(const std::string& part) const
    {
        for (const std::string& line : console)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    // The path holds a space and a semicolon followed by a command. Split by a shell, it would run
    // touch and leave pwned.rep behind, which the first test looks for.
    std::optional<std::string> report = "rep/board 1; touch pwned.rep";
    bool studyThere = true;
    std::vector<std::string> calls;
    std::vector<std::string> told;
    std::vector<std::string> console;
};

class PasTool : public kyv::testing::OlderCodeFolder
{
protected:
    PasTool() { Reset(); }
    ~PasTool() override
    {
        Reset();
        unsetenv("REP2PAS_EXIT");
        unsetenv("REP2PAS_ERROR");
    }
    static void Reset()
    {
        older_pas_table().SetOn(false);
        older_pas_table().Publish(std::make_shared<const PasRecordTable>());
    }
    // Tests that skip this call are the ones that see a missing program.
    void InstallProgram() { std::filesystem::copy_file(KYV_REP2PAS_PROGRAM, Folder() / "rep2pas"); }

    RecordingServices services;
    // Declared after services because it is constructed from it. The working directory is read
    // once the base class constructor has finished.
    PasCalibrationTool tool{services, std::filesystem::current_path()};
};

TEST_F(PasTool, ACalibrationShowsTheAnswerAndSwitchesTheNewRecordsOn)
{
    InstallProgram();
    EXPECT_TRUE(tool.Calibrate());
    EXPECT_TRUE(services.Shown("Executing: rep2pas 1 rep/board 1; touch pwned.rep 99 > "
                               "pas_select_cmd.txt"));
    EXPECT_TRUE(services.Shown("rep2pas mode 2 on rep/board 1; touch pwned.rep 10"));
    EXPECT_TRUE(services.told.empty());
    EXPECT_EQ(get_pas_calibration(), 1);
    EXPECT_EQ(older_pas_table().Records()->records.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists("pwned.rep"));
    // The order matters as well as the set: plan mode goes off straight after the study, and the
    // default board is reloaded last.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"busy 3", "plan on", "study", "plan off",
                                                        "busy 4", "reload"}));
}

TEST_F(PasTool, AFailingProgramIsShownAsCriticalAndEndsTheRun)
{
    InstallProgram();
    setenv("REP2PAS_EXIT", "4", 1);
    setenv("REP2PAS_ERROR", "no reports found", 1);
    EXPECT_FALSE(tool.Calibrate());
    EXPECT_EQ(services.told, (std::vector<std::string>{"critical: no reports found"}));
    EXPECT_EQ(get_pas_calibration(), 0);
    // The failure variables are still set here, so the validation fails through the same program.
    EXPECT_FALSE(tool.Validate());
}

TEST_F(PasTool, AMissingProgramIsToldAndNothingRuns)
{
    EXPECT_FALSE(tool.Calibrate());
    EXPECT_FALSE(tool.Validate());
    EXPECT_EQ(services.told,
              (std::vector<std::string>{
                  "critical: rep2pas.exe not found, PAS Calibration can not continue",
                  "critical: rep2pas.exe not found, PAS Verification can not continue"}));
    // Not even a busy event is recorded, so the program is looked for before the board is touched.
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(PasTool, AValidationInspectsWithTheCorrectionOnAndShowsTheAnswer)
{
    InstallProgram();
    EXPECT_TRUE(tool.Validate());
    EXPECT_EQ(get_pas_calibration(), 1);
    EXPECT_TRUE(services.Shown("rep2pas mode 6 on rep/board 1; touch pwned.rep 99"));
    EXPECT_EQ(services.calls, (std::vector<std::string>{"busy 3", "plan on", "inspect", "plan off",
                                                        "busy 4", "reload"}));
    // A successful validation leaves the flag set; Use(false) is what clears it.
    EXPECT_TRUE(tool.Use(false));
    EXPECT_EQ(get_pas_calibration(), 0);
}

TEST_F(PasTool, WithoutTheStudyOrTheReportPathTheRunEndsFalse)
{
    InstallProgram();
    services.studyThere = false;
    EXPECT_FALSE(tool.Calibrate());
    // The study is restored as the report path is taken away, so each of the two runs has a single
    // cause for ending false.
    services.report.reset();
    services.studyThere = true;
    EXPECT_FALSE(tool.Calibrate());
    EXPECT_EQ(older_pas_table().Records()->records.size(), 0u);
}

} // namespace
