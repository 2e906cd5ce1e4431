// The panel logs and replay files of saved scans: the names both sides
// build, the key lines written and read back, the board reload the bridging
// settings need, and the comparison of a plan with the saved one.

#include "UnitFixture.h"

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/acquisition/profile/LaserNominalRow.h"
#include "engine/board/BoardInfo.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/inspection/plan/QM72InspPlanGenerator.h"
#include "engine/inspection/unit/reports/PanelLogFile.h"
#include "platform/paths/Paths.h"
#include "platform/process/Spawn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace
{

namespace fs = std::filesystem;
using kyv::testing::TempDrives;

ConfigSectionPtr ActiveSection()
{
    TempDrives::WriteFile(kyv::paths::ToNative("c:\\cfg\\unit.xml"),
                          "<Config><InspectionUnit><UseExtraImageDataForBridging>true"
                          "</UseExtraImageDataForBridging><InspectionPlanGenerator>"
                          "<ScanSpeed>100</ScanSpeed></InspectionPlanGenerator>"
                          "</InspectionUnit></Config>");
    // The file is rewritten under the same path by each test, so the cached document has to go
    // before the load. The section switches on the extra image data for bridging, which the
    // restore test relies on.
    ClearConfigDocumentCache();
    return XMLConfig::Load("c:\\cfg\\unit.xml")->GetSection("/Config/InspectionUnit");
}

fs::path Native(const std::string& enginePath)
{
    return kyv::paths::ToNative(enginePath);
}

// The older code's count of local fiducials.
struct LocalFiducials : InspectionRunLink
{
    // A count of 2 says that the board has local fiducials; together with a scale index of 2 this
    // puts the panel into the log's name.
    std::optional<int> LocalFiducialCount() override { return count; }
    int count = 2;
};

// A unit with the (empty) board "brd" of panel 3, scale 2 "S", with local
// fiducials.
struct PanelLogWorld : unittest::UnitWorld
{
    LocalFiducials localFiducials;
    // Declared after the link it installs, so the installation is undone before the link is
    // destroyed.
    LinkInstallation<InspectionRunLink> localFiducialsInstalled =
        install_inspection_run_link(localFiducials);
    // The folder name is made of the board name, # and the scale index, then @ and the scale name.
    // Replays use the same last part under another root.
    const std::string scanRun = "c:\\zqx\\img\\scans\\brd\\brd#2@S";
    const std::string replayRun = "c:\\tempbrd\\brd#2@S";

    PanelLogWorld()
    {
        // Throws because the ASSERT macros cannot be used in a constructor, and the lines below
        // need an initialised unit.
        if (!unit->Initialise(ActiveSection()))
            throw std::runtime_error("the unit does not initialise");
        // The board file does not exist, so the load fails but leaves an empty board behind. Name
        // and panel must be set after this call, since they are set on that board.
        EXPECT_FALSE(unit->LoadBoard("c:\\zqx\\cad\\brd", 0));
        Board().Name = "brd";
        Board().CurrentPanelName = "3";
        set_scale_index(2);
        set_scale_name("S");
        // Both folders are made beforehand because a panel log is not written into a missing
        // folder.
        fs::create_directories(Native(scanRun));
        fs::create_directories(Native(replayRun));
    }
    ~PanelLogWorld()
    {
        // Scale index and scale name are global, so they are reset here to keep them from reaching
        // the next test's file names.
        set_scale_index(0);
        set_scale_name("");
    }
    BoardInfo& Board() { return *unit->GetBoardInfo(); }
    // Counts the reload messages posted to the pump since the world was built or the messages were
    // last cleared.
    int Reloads() const
    {
        return static_cast<int>(
            std::count(pump.messages.begin(), pump.messages.end(), "8:BoardLoaded"));
    }
};

TEST(PanelLogNames, ScaleTwoWithLocalFiducialsCarriesThePanel)
{
    PanelLogWorld world;
    theLaserNominalY = 412.5;
    world.unit->AppendLaserNominalYToPanelLog();
    // The name joins board "brd", scale index 2, panel 3 and scale name "S". The value 412.5 is
    // written with six decimals.
    EXPECT_EQ(TempDrives::ReadFile(Native(world.scanRun + "\\fidmodelbrd2_Panel3@S.log")),
              "LaserNominalY\t: 412.500000\n");

    // Scale index 0: no number and no panel in the log's name, but the plan
    // saved with the scans still names the panel.
    set_scale_index(0);
    const std::string run = "c:\\zqx\\img\\scans\\brd\\brd@S";
    fs::create_directories(Native(run));
    world.unit->AppendReferencePlaneToPanelLog();
    EXPECT_EQ(TempDrives::ReadFile(Native(run + "\\fidmodelbrd@S.log")), "ReferencePlane\t: \n");
    // A count above 0 stands for scans being saved, which makes SavePlanFile write. The panel in
    // the plan's name is 4, the last argument, although the board's current panel is 3.
    world.acquisition->scanSaveCount = 1;
    AcquisitionPlan plan;
    plan.AddPoint(std::make_unique<AcquisitionPoint>());
    world.unit->SavePlanFile(&plan, 0, 1, 4);
    const fs::path saved = Native(run + "\\spi_plan_brd_Panel4@S.xml");
    ASSERT_TRUE(fs::exists(saved));
    // The written plan is well-formed XML.
    kyv::process::SpawnRequest lint;
    lint.program = "xmllint";
    lint.arguments = {"--noout", saved.string()};
    lint.timeout = std::chrono::seconds(30);
    lint.errorOutput = kyv::process::Stream::Capture;
    const kyv::process::RunResult linted = kyv::process::RunProgram(lint);
    EXPECT_EQ(linted.exitCode, 0) << linted.errorOutput;

    // Not saving scans, and the generator does not save plans: nothing.
    world.acquisition->scanSaveCount = 0;
    // The first call's file is removed, so finding one afterwards could only mean that the second
    // call had written it.
    fs::remove(saved);
    world.unit->SavePlanFile(&plan, 0, 1, 4);
    EXPECT_FALSE(fs::exists(saved));
}

TEST(PanelLogNames, APanelLogOfAMissingFolderIsNotWritten)
{
    PanelLogWorld world;
    world.Board().Name = "other";
    world.unit->AppendLaserNominalYToPanelLog();
    EXPECT_FALSE(fs::exists(Native("c:\\zqx\\img\\scans\\other")));
    // A board name that cannot be a path part names no file at all.
    world.Board().Name = "..\\up";
    world.unit->AppendLaserNominalYToPanelLog();
    EXPECT_FALSE(fs::exists(Native("c:\\zqx\\img\\up")));
}

TEST(PanelLogReading, TheLastKeyLineWinsAndLongLinesEndTheReading)
{
    // The long line has exactly kPanelLogLineLimit characters, enough to end the reading, so the
    // 50 after it does not replace 35. "12abc" is taken as 12 from its leading digits, while
    // 99999999999 exceeds a 32-bit int and "nan" is refused; both leave their setting empty.
    std::istringstream log("Fiducial model parameters for panel 3\n"
                           "ReferencePlane\t: Board\n"
                           "ScanRunIn\t: 35\n"
                           "ReferencePlane\t: Paste\n"
                           "scanrunout\t: 7\n"
                           "BandYStart\t: 99999999999\n"
                           "LaserNominalY\t: nan\n"
                           "CADBorder\t: 12abc\n" +
                           std::string(kPanelLogLineLimit, 'x') + "\n" + "ScanRunIn\t: 50\n");
    const PanelLogSettings s = ReadPanelLog(log);
    EXPECT_EQ(s.referencePlane, "Paste");
    EXPECT_EQ(s.scanRunIn, 35) << "the line after the long one is not read";
    // The lower-case key is not recognised, so 20 is the default. The bridging value of 1 further
    // down is a default as well, as the log has no line for it.
    EXPECT_EQ(s.scanRunOut, 20) << "keys are case-sensitive";
    EXPECT_FALSE(s.bandYStart) << "a number that does not fit is not taken";
    EXPECT_FALSE(s.laserNominalY);
    EXPECT_EQ(s.cadBorder, 12);
    EXPECT_EQ(s.useExtraImageDataForBridging, 1);
}

TEST(PanelLogRestore, SettingsAreAppliedAndTheBridgingChangeReloadsOnce)
{
    PanelLogWorld world;
    // The log is placed in the replay folder under the name the unit builds for panel 3. It
    // carries run-in 31, run-out 32 and border 5, and its bridging setting differs from the one in
    // the unit's section, which forces the reload.
    TempDrives::WriteFile(
        Native(world.replayRun + "\\fidmodelbrd2_Panel3@S.log"),
        PanelLogLine("LaserNominalY", 301.25) + PanelLogLine("ReferencePlane", "Board") +
            PanelLogLine("ReferencePlane", "Paste") + PanelSetupText({0, 0, 31, 32, 5, 0, 0, 0}));
    world.unit->RestorePanelSettings();
    EXPECT_EQ(theLaserNominalY.load(), 301.25);
    int runIn = 0, runOut = 0, border = 0;
    world.unit->GetPlanGenerator()->GetScanRunInOut(runIn, runOut);
    world.unit->GetPlanGenerator()->GetCADBorder(border);
    EXPECT_EQ(runIn, 31);
    EXPECT_EQ(runOut, 32);
    EXPECT_EQ(border, 5);
    EXPECT_EQ(world.Reloads(), 1);
    EXPECT_EQ(world.Board().CurrentPanelName, "3") << "the reload keeps the panel";
    // The board file is missing: the reloaded board is named again.
    world.Board().Name = "brd";
    world.unit->RestorePanelSettings();
    // The first restore already changed the bridging setting, so the log now agrees with the unit
    // and the count stays at 1.
    EXPECT_EQ(world.Reloads(), 1) << "the same log needs no second reload";

    std::string plane;
    world.unit->GetPanelReferencePlane(plane);
    // The log holds two ReferencePlane lines, and the later one, "Paste", counts.
    EXPECT_EQ(plane, "Paste");
}

// A plan of 3-D scans in Y starting at the given points.
struct ScanPlan
{
    // The points keep a pointer to this method, so it is declared before the plan and outlives it.
    AcquisitionMethod method{"3DPaste", {}};
    AcquisitionPlan plan;

    explicit ScanPlan(std::initializer_list<PlanPosition> starts)
    {
        for (const PlanPosition& start : starts)
        {
            auto point = std::make_unique<AcquisitionPoint>();
            point->Type = AcquisitionPoint::Scan;
            point->ScanDirection = AcquisitionPoint::ScanInY;
            point->SetAcquisitionMethod(&method);
            // Position 0 is the start of the scan and position 1 its end, 5000 further in y with x
            // unchanged.
            point->SetPosition(0, start.x, start.y);
            point->SetPosition(1, start.x, start.y + 5000);
            plan.AddPoint(std::move(point));
        }
    }
};

TEST(SavedPlanCheck, MovedScansAreReportedWithTheLargestDifference)
{
    PanelLogWorld world;
    world.unit->RestorePanelSettings(); // names the saved plan of panel 3
    const std::string savedPath = world.replayRun + "\\spi_plan_brd2_Panel3@S.xml";
    ScanPlan saved({{1000, 2000}, {9000, 2000}});
    // Written by the generator itself, so the check later reads the same format that saved scans
    // use.
    ASSERT_TRUE(world.unit->GetPlanGenerator()->WritePlanFile(savedPath, &saved.plan));

    struct Case
    {
        PlanPosition first;
        PlanPosition second;
        bool agrees;
        const char* message;
    };
    // The saved starts are (1000, 2000) and (9000, 2000). A shift of 1 in both directions still
    // agrees, a shift of 2 in x is reported as 2, and a shift of 3 in x with 5 in y is expected to
    // report 3.
    for (const Case& c : {
             Case{{1001, 2001}, {9000, 2000}, true, nullptr},
             Case{{1002, 2000}, {9000, 2000}, false, "8:PlanChanged2"},
             Case{{1000, 2000}, {9003, 2005}, false, "8:PlanChanged3"},
         })
    {
        // The whole message list is compared, so messages from the world's set-up or an earlier
        // case must be gone.
        world.pump.messages.clear();
        ScanPlan current({c.first, c.second});
        EXPECT_EQ(world.unit->CheckSavedPlan(&current.plan), c.agrees) << c.first.x;
        if (c.message != nullptr)
            EXPECT_EQ(world.pump.messages, std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(world.pump.messages.empty());
    }

    // Without a saved plan the plans agree.
    fs::remove(Native(savedPath));
    // One scan far from both saved ones would differ in place and in number, so agreement here can
    // only come from the missing file.
    ScanPlan moved({{5000, 5000}});
    EXPECT_TRUE(world.unit->CheckSavedPlan(&moved.plan));
}

} // namespace
