// A two-panel board with fiducials not needed goes through the board entry
// to the engine's inspection unit: each panel is made current and planned by
// the product generator, acquired (a nominal deposit per planned location)
// and inspected, and the board ends with its finished events.

#include "UnitFixture.h"

#include "engine/inspection/legacy/board/ScanFakes.h"

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/methods/Sensor.h"
#include "engine/inspection/legacy/board/BoardEntry.h"
#include "engine/inspection/legacy/board/ScanEngineLinks.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include "engine/frame/config/ConfigSection.h"
#include "engine/frame/config/ConfigSectionDocuments.h"
#include "engine/frame/log/LogState.h"

#include <gtest/gtest.h>

namespace
{

ConfigSectionPtr UnitSection()
{
    kyv::testing::TempDrives::WriteFile(
        kyv::paths::ToNative("c:\\cfg\\unit.xml"),
        "<Config><InspectionUnit><Active>true</Active><InspectionPlanGenerator>"
        "<ScanSpeed>100</ScanSpeed>"
        "</InspectionPlanGenerator></InspectionUnit></Config>");
    ClearConfigDocumentCache();
    return XMLConfig::Load("c:\\cfg\\unit.xml")->GetSection("/Config/InspectionUnit");
}

// The scripted acquisition with the one method the product plans ask for.
struct PasteAcquisition : unittest::ScriptedAcquisition
{
    PasteAcquisition() { sensor.Width = 2000; }
    Sensor sensor;
    Channel channel{"Laser", nullptr, &sensor, true};
    AcquisitionMethod method{"3DPaste", {&channel}};
    AcquisitionMethod* FindMethod(const std::string& name) override
    {
        return name == "3DPaste" ? &method : nullptr;
    }
    // The run's stream: start, (point start, a nominal deposit image per
    // location, point end) per scan, end, null.
    bool Acquire(AcquisitionPlan* plan, bool) override
    {
        ++acquires;
        std::vector<ImageContainer*> items{world->Marker(AcquisitionStartMarker)};
        for (const auto& point : plan->GetPoints())
        {
            items.push_back(world->Marker(AcquisitionPointStartMarker));
            for (Location* location : point->GetLocations())
            {
                ImageContainer* image = world->Image(location->name);
                image->Location = location;
                items.push_back(image);
            }
            items.push_back(world->Marker(AcquisitionPointEndMarker));
        }
        items.push_back(world->Marker(AcquisitionEndMarker));
        for (ImageContainer* item : items)
            queue->Enqueue(item);
        queue->Enqueue(nullptr);
        return true;
    }
    inspectortest::InspectorWorld* world = nullptr;
};

// Every type is known to the plans, with the same paste values.
struct KnownPlanTypes : PlanTypeLibrary
{
    bool SelectDeviceType(const std::string&, const std::string&) override { return true; }
    std::optional<Paste> PasteValues(const std::string&) override
    {
        return Paste{0, 0, 0, 420, 0, 0, 77, 0};
    }
};

// The unit world of the unit's own tests with that acquisition.
struct BoardWorld
{
    inspectortest::InspectorWorld inspector;
    FakeTypeLibrary componentTypes;
    FakeBoardServices boardServices;
    PlanHeightCalibration planCalibration;
    KnownPlanTypes planTypes;
    PlanBoardSampling sampling;
    PlanReferencePlanes referencePlanes;
    unittest::RecordingPump pump;
    PasteAcquisition* acquisition = nullptr; // owned by the unit
    std::unique_ptr<InspectionUnit> unit;

    BoardWorld()
    {
        InspectionUnitServices services{inspector.paste.calibration,
                                        inspector.paste.area,
                                        inspector.paste.summary,
                                        inspector.paste.types,
                                        older_paste_scales(),
                                        inspector.store,
                                        inspector.types,
                                        inspector.calibrations,
                                        planCalibration,
                                        planTypes,
                                        sampling,
                                        referencePlanes,
                                        componentTypes,
                                        boardServices};
        services.eventPump = &pump;
        services.makeAcquisitionControl = [this]
        {
            auto made = std::make_unique<PasteAcquisition>();
            made->world = &inspector;
            acquisition = made.get();
            return made;
        };
        unit = std::make_unique<InspectionUnit>(std::move(services));
    }
    ~BoardWorld() { unit->Release(); }
};

TEST(BoardRun, ATwoPanelBoardReachesTheUnitPanelByPanel)
{
    BoardWorld world;
    ASSERT_TRUE(world.unit->Initialise(UnitSection()));
    FakeType chip;
    chip.search1 = 2000;
    chip.search2 = 1000;
    chip.body1 = 1000;
    chip.body2 = 500;
    world.componentTypes.types["pa_test"] = chip;
    kyv::testing::TempDrives::WriteFile(kyv::paths::ToNative("c:\\zqx\\cad\\board.plx"),
                                        "l 100 200 1\nL 900 200 1\nl 10100 200 2\nL 10900 200 2\n"
                                        "d 1000 2000 1:r1 pa_test 0 PN1 mca-1 1:r1 S1\n"
                                        "d 11000 2000 2:r1 pa_test 0 PN1 mca-1 2:r1 S1\n");
    ASSERT_TRUE(world.unit->LoadBoard("c:\\zqx\\cad\\board", 0));
    ASSERT_EQ(world.unit->GetBoardInfo()->Panels.size(), 2u);

    scan_context().Reset();
    scan_context().fiducials.settings.fiducialsNeeded = 0;
    set_known_bad_panels_mode(1);
    set_privilege(2);
    scan_test::FakeResults results;
    auto resultsInstalled = install_scan_results_link(results);
    EngineUnitForBoard unitForBoard;
    auto unitInstalled = install_board_unit_link(unitForBoard);
    OlderCodeForUnit olderCode;
    auto olderCodeInstalled = install_unit_older_code_link(olderCode);

    ClearLogHistory();
    EXPECT_EQ(insp_pcb_immediate(), 0);
    // Each panel is made current, planned by the product generator and run.
    const std::string log = inspectortest::LogHistory();
    size_t plans = 0;
    for (size_t at = log.find("Generating InspectionPlan"); at != std::string::npos;
         at = log.find("Generating InspectionPlan", at + 1))
        ++plans;
    EXPECT_EQ(plans, 2u) << log;
    EXPECT_EQ(world.unit->GetBoardInfo()->CurrentPanelName, "1");
    ASSERT_GE(results.events.size(), 2u);
    EXPECT_EQ(std::vector<int>(results.events.end() - 2, results.events.end()),
              (std::vector<int>{16, 32}));
    EXPECT_EQ(results.drawn, 1);
    EXPECT_EQ(get_abort_state(), 0);
    EXPECT_EQ(world.acquisition->acquires, 2) << log;
    // The second panel's run commits a record per planned location, its own
    // panel's first.
    std::vector<std::string> names;
    world.inspector.store.ForEachCommitted(
        [&](const ResultRecord& record)
        { names.push_back(record.location != nullptr ? record.location->name : "-"); });
    ASSERT_GE(names.size(), 2u) << log;
    EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
              (std::vector<std::string>{"2:r1", "1:r1"}));
}

} // namespace
