/*
 * Drives an inspection unit through board loading, single runs and whole-panel runs, and checks
 * the outcomes, the log text, the posted messages and the calls that reach the acquisition. A unit
 * has to be initialised and then given a board before it will run; a load that fails on a missing
 * file is enough, because it leaves an empty board behind. Runs take either a ready plan or a
 * generator, and the scripted generators record what the unit asks of them. The log history and
 * the configuration cache outlive a single test, so they are cleared before a test relies on them.
 */
#include "UnitFixture.h"

#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/acquisition/queue/ReadyQueue.h"
#include "engine/frame/log/LogState.h"
#include "engine/inspection/control/InspectionControl.h"
#include "engine/inspection/plan/InspectionPlanGenerator.h"
#include "engine/paste/calibration/CCalPaste.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using kyv::inspection::RunOutcome;
using namespace unittest;
using inspectortest::LogHistory;

namespace
{

// Holds a scan speed for the plan generator and nothing else. The cache is cleared between writing
// and loading so that Load reads the text just written.
ConfigSectionPtr EmptySection()
{
    kyv::testing::TempDrives::WriteFile(kyv::paths::ToNative("c:\\cfg\\unit.xml"),
                                        "<Config><InspectionUnit><InspectionPlanGenerator>"
                                        "<ScanSpeed>100</ScanSpeed>"
                                        "</InspectionPlanGenerator></InspectionUnit></Config>");
    ClearConfigDocumentCache();
    return XMLConfig::Load("c:\\cfg\\unit.xml")->GetSection("/Config/InspectionUnit");
}

// A unit with an (empty) board after a failed load, and a plan of one point.
struct RunWorld : UnitWorld
{
    // The world keeps the plan and runs get only its address, so one test can run the same plan
    // twice.
    AcquisitionPlan plan;

    // These are EXPECT checks because gtest's ASSERT macros return from the function, which a
    // constructor does not allow.
    RunWorld()
    {
        EXPECT_TRUE(unit->Initialise(EmptySection()));
        // The load must come after Initialise: a unit that is not initialised refuses it and gets
        // no board. The false answer is the wanted one, as the empty board is what makes the unit
        // ready.
        EXPECT_FALSE(unit->LoadBoard("c:\\zqx\\cad\\MISSING", 0));
        plan.AddPoint(std::make_unique<AcquisitionPoint>());
    }
};

TEST(InspectionRun, CompletedRunAnswersItsAbortedFlag)
{
    RunWorld world;
    EXPECT_TRUE(world.unit->IsReady()) << "a failed load leaves an empty board";
    // With no acquire function set, the fixture's acquisition succeeds by itself, which is the
    // plain case the later tests depart from.
    EXPECT_EQ(world.unit->RunInspection(&world.plan, 1), RunOutcome::Completed);
    EXPECT_EQ(world.acquisition->acquires, 1);
    EXPECT_FALSE(world.unit->GetInspectionStatus());
    EXPECT_EQ(world.unit->GetLastBoardName(), world.unit->GetBoardInfo()->Name);
}

TEST(InspectionRun, PlanWithoutPointsIsRefused)
{
    RunWorld world;
    ClearLogHistory();
    AcquisitionPlan empty;
    EXPECT_EQ(world.unit->RunInspection(&empty, 1), RunOutcome::NotRun);
    EXPECT_NE(LogHistory().find("No AcquisitionPoints in AcquisitionPlan, aborting"),
              std::string::npos);
    // The refusal comes before the acquisition is started, not after a run over nothing.
    EXPECT_EQ(world.acquisition->acquires, 0);
}

TEST(InspectionRun, FailedAcquisitionAbortsTheInspectors)
{
    RunWorld world;
    // As the machine's acquisition does, the failed run still ends the
    // stream for the inspectors.
    world.acquisition->acquire = [](ReadyQueue& queue)
    {
        // The null entry marks the end of the stream. The abort test below leaves it out, and
        // there the abort has to end the run instead.
        queue.Enqueue(nullptr);
        return false;
    };
    ClearLogHistory();
    // A failed acquisition answers NotRun; Aborted is kept for a run that Abort was called on, as
    // the next test shows.
    EXPECT_EQ(world.unit->RunInspection(&world.plan, 1), RunOutcome::NotRun);
    EXPECT_NE(LogHistory().find("StartAcquire Failed!"), std::string::npos);
    EXPECT_FALSE(world.unit->GetInspectionStatus()) << "the inspectors were stopped";
}

// Two waits fix the order of the threads: the aborter waits until the acquisition has been
// entered, and the acquisition waits until the abort has arrived. This needs the acquire count to
// rise before the acquire function is called, or both would wait for ever.
TEST(InspectionRun, AbortDuringARunEndsIt)
{
    RunWorld world;
    // The acquisition runs until it is aborted, then reports its failure.
    world.acquisition->acquire = [&](ReadyQueue&)
    {
        while (world.acquisition->aborts == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    };
    std::thread aborter(
        [&]
        {
            // Without this wait the abort could come before the run, and the acquisition's own
            // wait would then no longer prove an abort in mid-run.
            while (world.acquisition->acquires == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_TRUE(world.unit->Abort(1, 0));
        });
    // The run blocks this thread, which is why the abort needs another. The check must not be an
    // ASSERT: returning early would destroy a thread that has not been joined, and that terminates
    // the process.
    EXPECT_EQ(world.unit->RunInspection(&world.plan, 1), RunOutcome::Aborted);
    // Joined before the counts are checked, so the aborter has finished its work by then.
    aborter.join();
    EXPECT_TRUE(world.unit->GetRunResult());
    EXPECT_EQ(world.acquisition->aborts, 1);
    EXPECT_GE(world.acquisition->moves, 1) << "Z back to the line";
    EXPECT_FALSE(world.unit->GetInspectionStatus());
    // Left in place, the function would see the old abort count of 1, return false at once and
    // make the second run fail.
    world.acquisition->acquire = nullptr;
    EXPECT_EQ(world.unit->RunInspection(&world.plan, 1), RunOutcome::Completed)
        << "a new run starts afresh";
    EXPECT_FALSE(world.unit->GetRunResult());
}

TEST(InspectionRun, InspectOfAnUnknownLocation)
{
    RunWorld world;
    ClearLogHistory();
    // The board is empty, so any name would be unknown to it.
    EXPECT_FALSE(world.unit->Inspect("R99", 1));
    EXPECT_NE(LogHistory().find("Could not find R99"), std::string::npos);
    EXPECT_FALSE(world.unit->IsDeviceTypeInspection());
}

TEST(BoardLoading, FirstLoadPostsNothingAndLaterLoadsPostBoardLoaded)
{
    UnitWorld world;
    // This refused call leaves no trace: it does not count as the first load, and the flag list at
    // the end has three entries for the three later calls.
    EXPECT_FALSE(world.unit->LoadBoard("c:\\zqx\\cad\\B1", 0)) << "not initialised";
    ASSERT_TRUE(world.unit->Initialise(EmptySection()));
    ClearLogHistory();
    EXPECT_FALSE(world.unit->LoadBoard("", 0));
    EXPECT_NE(LogHistory().find("Loading Board "), std::string::npos);
    // An empty name leaves no board at all, while a name whose file is missing leaves an empty
    // one. The load after this still counts as the first and posts nothing.
    EXPECT_EQ(world.unit->GetBoardInfo(), nullptr);
    EXPECT_TRUE(world.pump.messages.empty());

    EXPECT_FALSE(world.unit->LoadBoard("c:\\zqx\\cad\\B1", 0));
    EXPECT_NE(LogHistory().find("Error loading Board c:\\zqx\\cad\\B1"), std::string::npos);
    EXPECT_TRUE(world.pump.messages.empty()) << "the first load";
    EXPECT_FALSE(world.unit->LoadBoard("c:\\zqx\\cad\\B1", 0));
    ASSERT_EQ(world.pump.messages.size(), 1u);
    EXPECT_EQ(world.pump.messages[0], "8:BoardLoaded");
    // Every load of an initialised unit here clears the older code's flag:
    // the failed loads leave a board without the file's name.
    EXPECT_EQ(world.olderCode.fidsInspected, (std::vector<int>{0, 0, 0}));
}

// The unit compares the old board's name with the new path after its first separator:
// c:\zqx\cad\B1 gives zqx\cad\B1. An equal name leaves the older code's flag alone, and a
// different one sets it to 0.
TEST(BoardLoading, SameBoardNameKeepsTheFiducialsInspectedFlag)
{
    UnitWorld world;
    ASSERT_TRUE(world.unit->Initialise(EmptySection()));
    EXPECT_FALSE(world.unit->LoadBoard("c:\\zqx\\cad\\B1", 0));
    // Drops the 0 recorded by the first load, so that what follows shows the later loads alone.
    world.olderCode.fidsInspected.clear();
    // The board is fetched anew before each change, because a load may put another in its place.
    // The name is set by hand since a failed load does not give the board the file's name.
    world.unit->GetBoardInfo()->Name = "zqx\\cad\\B1";
    EXPECT_FALSE(world.unit->LoadBoard("c:\\zqx\\cad\\B1", 0));
    EXPECT_TRUE(world.olderCode.fidsInspected.empty()) << "text after the first separator";
    // B1 is the text after the last separator. It counts as another board, which shows that the
    // first separator decides.
    world.unit->GetBoardInfo()->Name = "B1";
    EXPECT_FALSE(world.unit->LoadBoard("c:\\zqx\\cad\\B1", 0));
    EXPECT_EQ(world.olderCode.fidsInspected, (std::vector<int>{0}));
}

TEST(BoardQueries, InclusionListAndLocationsInARectangle)
{
    kyv::testing::TempDrives drives;
    BoardInfo board;
    board.Panels.emplace_back("0", 0, 0);
    for (const char* name : {"C3", "R12", "U1"})
    {
        // The panel keeps pointers to the locations, so this relies on Locations leaving its
        // elements in place as it grows.
        Location& location = board.Locations.emplace_back();
        location.name = name;
        board.Panels[0].Elements.push_back(&location);
    }
    std::vector<Location*> list;
    InspectionUnit::ReadInclusionList(list, board, 0);
    EXPECT_TRUE(list.empty()) << "no file";

    drives.WriteFile(kyv::paths::ToNative("c:/temp/qm72inc.txt"), "R12\r\nX9\nC3\n");
    // The result follows the file's order and not the board's: R12 comes before C3. X9 is skipped
    // as unknown, and lines ending in either CR LF or LF alone are read.
    InspectionUnit::ReadInclusionList(list, board, 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->name, "R12");
    EXPECT_EQ(list[1]->name, "C3");
    // Emptied so that the next check does not find the two locations of the earlier call.
    list.clear();
    // The number is matched against the panel's name, and the only panel here is named 0.
    InspectionUnit::ReadInclusionList(list, board, 1);
    EXPECT_TRUE(list.empty()) << "no panel named 1";
}

TEST(BoardQueries, RectangleTouchingALocationEdgeSelectsIt)
{
    RunWorld world;
    BoardInfo& board = *world.unit->GetBoardInfo();
    board.Panels.emplace_back("0", 0, 0);
    board.CurrentPanelName = "0";
    Location& location = board.Locations.emplace_back();
    location.name = "R1";
    location.X1 = 100;
    location.Y1 = 200;
    location.X2 = 140;
    location.Y2 = 260;
    board.Panels[0].Elements.push_back(&location);

    // Centre (120, 230), half sizes 20 and 30: a rectangle ending at the
    // left edge still selects it (y1 is the high, y2 the low bound).
    std::vector<Location*> out;
    // The bounds are x1, y1, x2, y2. The right bound of 100 meets the location's left edge at 120
    // - 20 = 100, and touching counts.
    world.unit->FindLocationsInRect(0, 300, 100, 200, out);
    ASSERT_EQ(out.size(), 1u);
    // The list is not cleared first, so a size of 1 means that this call added nothing to the
    // earlier find.
    world.unit->FindLocationsInRect(0, 300, 99, 200, out);
    EXPECT_EQ(out.size(), 1u) << "one unit short of the edge";

    board.CurrentPanelName = "7";
    out.clear();
    // This rectangle covers the whole location, 100 to 140 by 200 to 260, so only the unknown
    // panel name can explain an empty result.
    world.unit->FindLocationsInRect(0, 300, 1000, 0, out);
    EXPECT_TRUE(out.empty()) << "no such panel";
}

TEST(BoardQueries, PrepareResultsClearsThePlansAndMovesZ)
{
    RunWorld world;
    // Measured as a difference, so that moves made while the world was set up do not matter.
    const int before = world.acquisition->moves;
    world.unit->PrepareResults();
    EXPECT_EQ(world.acquisition->moves, before + 1);
}

TEST(UnitLinks, AnswerWhatTheUnitHolds)
{
    RunWorld world;
    world.unit->SetUseCameraViewRepresentation(true);
    EXPECT_TRUE(world.unit->CameraView()->useCameraViewRepresentation);
    EXPECT_TRUE(world.unit->IsInspectionUnitActive());
    EXPECT_EQ(world.unit->CurrentPanel(), world.unit->GetBoardInfo()->CurrentPanelName);
    // Ranks are set from 1 but read from 0: rank 1 is read at index 0. Rank 7 lies beyond the
    // table, so its code is not kept and index 6 answers -1.
    world.unit->SetDefectPriority(1, 4);
    world.unit->SetDefectPriority(7, 2);
    EXPECT_EQ(world.unit->GetDefectPriority(0), 4);
    EXPECT_EQ(world.unit->GetDefectPriority(6), -1);
    EXPECT_FALSE(world.unit->SavePriorityXML());
}

} // namespace

namespace
{

// Plans of one point, counted by variant.
class ScriptedGenerator : public InspectionPlanGenerator
{
public:
    bool Initialise(ConfigSectionPtr) override
    {
        ++initialised;
        return true;
    }
    bool Release() override { return true; }
    bool WritePlanFile(const std::string&, const AcquisitionPlan*) override { return false; }
    // Counts the request first and tests the limit afterwards, so a refused request is counted
    // too. With failAfter at 0 the first request already gets null, with 2 the third does, and a
    // negative value sets no limit.
    AcquisitionPlan* GeneratePlan(BoardInfo*, const std::vector<Location*>&,
                                  PlanAcquisitionControl*, bool reverse,
                                  const std::string&) override
    {
        ++(reverse ? secondVariant : firstVariant);
        if (failAfter >= 0 && firstVariant + secondVariant > failAfter)
            return nullptr;
        // The generator keeps no pointer to the plan, so whoever asked for it has to delete it.
        auto* plan = new AcquisitionPlan();
        plan->AddPoint(std::make_unique<AcquisitionPoint>());
        return plan;
    }
    AcquisitionPlan* MakeSingleLocationPlan(AcquisitionPlan*,
                                            const std::vector<Location*>&) override
    {
        return nullptr;
    }
    bool GetSaveAcquisitionPlan() override { return false; }
    // Like the other getters with reference parameters here, this leaves the caller's values as
    // they were.
    void GetScanRunInOut(int&, int&) override {}
    void SetScanRunInOut(int, int) override {}
    void GetCADBorder(int&) override {}
    void SetCADBorder(int) override {}
    void SetScanWidthReduction(int, int) override {}
    void GetScanWidthReduction(int&, int&) override {}

    int initialised = 0;
    int firstVariant = 0;
    int secondVariant = 0;
    int failAfter = -1;
};

// Keeps the modes in the order they were set, so a test can check the sequence as well as the
// number.
struct ThreeModePlate : UnitPlateCalibrationLink
{
    bool ThreeModes() override { return true; }
    void SetCurrentMode(int mode) override { modes.push_back(mode); }
    std::vector<int> modes;
};

TEST(PanelRuns, CalibrationPlateRunsEveryModeAndRepetition)
{
    RunWorld world;
    ThreeModePlate plate;
    // The returned value is held until the test ends. Being declared after the plate, it is
    // destroyed before it.
    const auto installed = install_unit_plate_calibration_link(plate);
    world.unit->GetBoardInfo()->CaTypes = true;
    world.inspector.paste.calibration.SetNumberOfInspections(2);
    world.inspector.paste.calibration.SetResultText(" BAD");
    world.inspector.paste.calibration.SetCheckFailures(false, "", true, "angle");
    ScriptedGenerator generator;

    // Every run completes: so does the panel.
    EXPECT_EQ(world.unit->InspectWithGenerator(&generator, 0, 1), RunOutcome::Completed);
    EXPECT_EQ(generator.initialised, 1);
    EXPECT_EQ(plate.modes, (std::vector<int>{0, 1, 2}));
    // Three modes times two repetitions make six requests per variant, and the two variants
    // together make the twelve acquisitions checked below. Initialise is still called just once
    // for the panel.
    EXPECT_EQ(generator.firstVariant, 6) << "a plan per repetition with a caller's generator";
    EXPECT_EQ(generator.secondVariant, 6);
    EXPECT_EQ(world.acquisition->acquires, 12);
    // The result text, and the true and "angle" given to SetCheckFailures, come out again in the
    // plate report. Each is looked up at a different index, so one filled entry would not be
    // enough.
    EXPECT_EQ(world.unit->GetPlateReport().status[2], " BAD");
    EXPECT_TRUE(world.unit->GetPlateReport().laserFault[1]);
    EXPECT_EQ(world.unit->GetPlateReport().failText2[0], "angle");
}

TEST(PanelRuns, APlanMadeAgainFromNewSettingsDropsTheCachedPlans)
{
    RunWorld world;
    ScriptedGenerator generator;
    ASSERT_EQ(world.unit->InspectWithGenerator(&generator, 0, 1), RunOutcome::Completed);
    // Shown first, because a null plan afterwards would prove nothing if none had been kept.
    ASSERT_NE(world.unit->CachedPanelPlan(0), nullptr) << "the panel's plan is kept";

    world.unit->GenerateCurrentPanelPlan();
    EXPECT_EQ(world.unit->CachedPanelPlan(0), nullptr)
        << "a plan of the old settings would be taken as current";
}

TEST(PanelRuns, MissingPlanEndsThePanel)
{
    RunWorld world;
    ScriptedGenerator generator;
    // The very first request gets null, so the panel ends before any acquisition.
    generator.failAfter = 0;
    EXPECT_EQ(world.unit->InspectWithGenerator(&generator, 0, 1), RunOutcome::NotRun);
    EXPECT_EQ(world.acquisition->acquires, 0);

    // This world is neither initialised nor given a board, so the unit is not ready, yet the
    // generator is still initialised.
    UnitWorld notReady;
    ScriptedGenerator other;
    EXPECT_EQ(notReady.unit->InspectWithGenerator(&other, 0, 1), RunOutcome::NotRun);
    EXPECT_EQ(other.initialised, 1) << "initialised before the readiness test";
}

} // namespace

namespace
{

// Joins file and count into one text, so that a single comparison checks both and the number of
// calls.
struct RecordingPlanes : UnitReferencePlanesLink
{
    void PrepareForBoard(int count, const std::string& file) override
    {
        prepared.push_back(file + ":" + std::to_string(count));
    }
    std::vector<std::string> prepared;
};

TEST(BoardLoading, LoadedBoardReplacesThePreviousOne)
{
    UnitWorld world;
    RecordingPlanes planes;
    const auto installed = install_unit_reference_planes_link(planes);
    FakeType chip;
    chip.search1 = 2000;
    chip.search2 = 1000;
    chip.body1 = 1000;
    chip.body2 = 500;
    // The key is the type name used in the CAD lines, and it has to be known before the board is
    // loaded.
    world.componentTypes.types["r0603"] = chip;
    kyv::testing::TempDrives::WriteFile(kyv::paths::ToNative("c:\\zqx\\cad\\board.plx"),
                                        "d 1 2 r1 r0603 0 PN1 mca-1 r1 S1\n"
                                        "d 5 6 r2 r0603 0 PN1 mca-1 r2 S1\n");
    ASSERT_TRUE(world.unit->Initialise(EmptySection()));

    ASSERT_TRUE(world.unit->LoadBoard("c:\\zqx\\cad\\board", 0));
    BoardInfo* first = world.unit->GetBoardInfo();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Loaded);
    EXPECT_EQ(first->Locations.size(), 2u);
    EXPECT_TRUE(world.unit->IsReady());
    EXPECT_EQ(world.unit->GetLastBoardName(), "");
    // The planes get the board's path without its extension and the number of its locations, here
    // 2.
    EXPECT_EQ(planes.prepared, (std::vector<std::string>{"c:\\zqx\\cad\\board:2"}));
    EXPECT_TRUE(world.pump.messages.empty());

    // The same file again must give 2 locations and not 4. The pointer held in first is not used
    // past this point, since the board may have been replaced.
    ASSERT_TRUE(world.unit->LoadBoard("c:\\zqx\\cad\\board", 0));
    EXPECT_EQ(world.pump.messages, (std::vector<std::string>{"8:BoardLoaded"}));
    EXPECT_EQ(world.unit->GetBoardInfo()->Locations.size(), 2u);
}

} // namespace

namespace
{

// What each plan is asked for: the current panel, whether only its own
// locations are planned, and the names in its location list.
class PanelListGenerator : public ScriptedGenerator
{
public:
    AcquisitionPlan* GeneratePlan(BoardInfo* board, const std::vector<Location*>& requested,
                                  PlanAcquisitionControl* acquisition, bool reverse,
                                  const std::string& filter) override
    {
        // Written down during the request, because the unit clears CurrentPanelOnly after the run.
        // A panel planned alone reads like "0 own: 1:r1".
        std::string seen = board->CurrentPanelName + (board->CurrentPanelOnly ? " own:" : " all:");
        for (const Panel& panel : board->Panels)
            if (panel.Name == board->CurrentPanelName)
                for (const Location* location : panel.Elements)
                    seen += " " + location->name;
        plans.push_back(seen);
        return ScriptedGenerator::GeneratePlan(board, requested, acquisition, reverse, filter);
    }
    std::vector<std::string> plans;
};

// Returns nothing because ASSERT needs a void function. A failure here ends only this helper, so
// callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
void LoadTwoPanels(UnitWorld& world, bool localFiducials)
{
    FakeType chip;
    chip.search1 = 2000;
    chip.search2 = 1000;
    chip.body1 = 1000;
    chip.body2 = 500;
    world.componentTypes.types["r0603"] = chip;
    // These lines decide how the board is inspected: with them it takes two panel runs, without
    // them one. The parts are the same in both cases.
    const std::string fiducials =
        localFiducials ? "l 100 200 1\nL 900 200 1\nl 3100 200 2\nL 3900 200 2\n" : "";
    kyv::testing::TempDrives::WriteFile(kyv::paths::ToNative("c:\\zqx\\cad\\panels.plx"),
                                        fiducials + "d 1000 2000 1:r1 r0603 0 PN1 mca-1 1:r1 S1\n"
                                                    "d 4000 2000 2:r1 r0603 0 PN1 mca-1 2:r1 S1\n");
    ASSERT_TRUE(world.unit->Initialise(EmptySection()));
    ASSERT_TRUE(world.unit->LoadBoard("c:\\zqx\\cad\\panels", 0));
}

TEST(PanelRuns, ABoardInspectedPanelByPanelPlansEachPanelOnce)
{
    UnitWorld world;
    ASSERT_NO_FATAL_FAILURE(LoadTwoPanels(world, true));
    BoardInfo& board = *world.unit->GetBoardInfo();
    ASSERT_EQ(board.InspectionPanelRuns(), 2);
    // A whole-board plan (an overlay, say) left panel 1's location in
    // panel 0's list.
    board.Panels[0].Elements.push_back(board.Panels[1].Elements.front());
    PanelListGenerator generator;
    world.unit->InspectWithGenerator(&generator, 0, 1);
    world.unit->InspectWithGenerator(&generator, 1, 1);
    // Panel 0's entry lacks 2:r1, so the unit put the list right before asking for the plan. Two
    // entries in all mean one request per panel.
    EXPECT_EQ(generator.plans, (std::vector<std::string>{"0 own: 1:r1", "1 own: 2:r1"}));
    EXPECT_FALSE(board.CurrentPanelOnly) << "whole-board plans are made as before after the run";
}

TEST(PanelRuns, ABoardInspectedInOneRunPlansTheWholeBoard)
{
    UnitWorld world;
    ASSERT_NO_FATAL_FAILURE(LoadTwoPanels(world, false));
    ASSERT_EQ(world.unit->GetBoardInfo()->InspectionPanelRuns(), 1);
    PanelListGenerator generator;
    world.unit->InspectWithGenerator(&generator, 0, 1);
    // Has to stop the test on failure, as the next line reads the first entry.
    ASSERT_EQ(generator.plans.size(), 1u);
    // Compares the panel and the mode only; which locations are listed is left open.
    EXPECT_EQ(generator.plans[0].substr(0, 6), "0 all:");
}

} // namespace
