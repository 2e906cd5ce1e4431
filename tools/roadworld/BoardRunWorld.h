#pragma once
// The engine's inspection unit for a board run through the board entry: the
// unit's own test world (paste, inspectors, fake type library and board
// services), plan types that know every type, and a two-panel board of one
// location per panel, with the older code's links the run goes through.

#include "tools/roadworld/ScanWorld.h"
#include "tools/roadworld/UnitWorld.h"

#include "engine/inspection/legacy/board/BoardEntry.h"
#include "engine/inspection/legacy/board/ScanEngineLinks.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/methods/Sensor.h"
#include "engine/frame/config/ConfigSection.h"
#include "engine/frame/config/ConfigSectionDocuments.h"

#include "platform/kernel/Event.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace boardrun
{

// The "/Config/InspectionUnit" section, active, with `inside` added.
inline ConfigSectionPtr UnitSection(const std::string& inside)
{
    kyv::testing::TempDrives::WriteFile(kyv::paths::ToNative("c:\\cfg\\unit.xml"),
                                        "<Config><InspectionUnit><Active>true</Active>" + inside +
                                            "</InspectionUnit></Config>");
    ClearConfigDocumentCache();
    return XMLConfig::Load("c:\\cfg\\unit.xml")->GetSection("/Config/InspectionUnit");
}

// Every type is known to the plans, with the same paste values.
struct KnownPlanTypes : PlanTypeLibrary
{
    bool SelectDeviceType(const std::string&, const std::string&) override { return true; }
    std::optional<Paste> PasteValues(const std::string&) override
    {
        return Paste{0, 0, 0, 420, 0, 0, 77, 0};
    }
};

// The unit world; `makeAcquisition` makes the unit's acquisition control
// (empty: the machine's), `frameStore` is the unit's frame store.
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
    std::unique_ptr<InspectionUnit> unit;

    explicit BoardWorld(std::function<std::unique_ptr<AcquisitionControlBase>()> makeAcquisition,
                        CBaseFS* frameStore = nullptr)
    {
        InspectionUnitServices services = unittest::MakeUnitServices(*this);
        services.frameStore = frameStore;
        services.makeAcquisitionControl = std::move(makeAcquisition);
        unit = std::make_unique<InspectionUnit>(std::move(services));
    }
    ~BoardWorld() { unit->Release(); }

    // Two panels, one chip location each ("1:r1" and "2:r1").
    // False when the board did not load as two panels.
    bool LoadTwoPanelBoard()
    {
        FakeType chip;
        chip.search1 = 2000;
        chip.search2 = 1000;
        chip.body1 = 1000;
        chip.body2 = 500;
        componentTypes.types["pa_test"] = chip;
        kyv::testing::TempDrives::WriteFile(
            kyv::paths::ToNative("c:\\zqx\\cad\\board.plx"),
            "l 100 200 1\nL 900 200 1\nl 10100 200 2\nL 10900 200 2\n"
            "d 1000 2000 1:r1 pa_test 0 PN1 mca-1 1:r1 S1\n"
            "d 11000 2000 2:r1 pa_test 0 PN1 mca-1 2:r1 S1\n");
        return unit->LoadBoard("c:\\zqx\\cad\\board", 0) &&
               unit->GetBoardInfo()->Panels.size() == 2u;
    }

    // The committed records' location names, in commit order.
    std::vector<std::string> CommittedNames()
    {
        std::vector<std::string> names;
        inspector.store.ForEachCommitted(
            [&](const ResultRecord& record)
            { names.push_back(record.location != nullptr ? record.location->name : "-"); });
        return names;
    }
};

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
        if (hold.exchange(false))
        {
            held.Set();
            release.Wait(kyv::kernel::kInfinite);
        }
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
    // When set, the next run waits in its acquisition (`held` set) until
    // `release`.
    std::atomic<bool> hold{false};
    kyv::kernel::Event held{kyv::kernel::EventReset::Manual};
    kyv::kernel::Event release{kyv::kernel::EventReset::Manual};
};

// The board entry's surroundings: fiducials not needed, the engine unit as
// the board's unit, and the results seam recording the events (or the given
// one).
struct BoardEntryLinks
{
    scan_test::FakeResults results;
    LinkInstallation<ScanResultsLink> resultsInstalled;
    EngineUnitForBoard unitForBoard;
    LinkInstallation<BoardUnitLink> unitInstalled = install_board_unit_link(unitForBoard);
    OlderCodeForUnit olderCode;
    LinkInstallation<UnitOlderCodeLink> olderCodeInstalled =
        install_unit_older_code_link(olderCode);

    explicit BoardEntryLinks(ScanResultsLink* scanResults = nullptr)
        : resultsInstalled(install_scan_results_link(scanResults ? *scanResults : results))
    {
        scan_context().Reset();
        scan_context().fiducials.settings.fiducialsNeeded = 0;
        set_known_bad_panels_mode(1);
        set_privilege(2);
    }
};

// A board world whose acquisition is the paste acquisition over its own
// inspector world, initialised with the product plans' scan speed and the
// two-panel board loaded; null when either fails.
inline std::unique_ptr<BoardWorld> MakePasteBoardWorld()
{
    auto self = std::make_shared<BoardWorld*>(nullptr);
    auto world = std::make_unique<BoardWorld>(
        [self]
        {
            auto control = std::make_unique<PasteAcquisition>();
            control->world = &(*self)->inspector;
            return control;
        });
    *self = world.get();
    if (!world->unit->Initialise(UnitSection(
            "<InspectionPlanGenerator><ScanSpeed>100</ScanSpeed></InspectionPlanGenerator>")) ||
        !world->LoadTwoPanelBoard())
        return nullptr;
    return world;
}

inline int CountInText(const std::string& text, const std::string& needle)
{
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

} // namespace boardrun
