// The road is the one the machine's board-run test drives (its worlds come
// from the road's support library: the inspection unit, the stage and the
// acquisition); the accuracy report and test put the synthesised board and
// its scene through it.

#include "tools/accuracy/road/MachineRoad.h"
#include "tools/accuracy/road/RoadTypes.h"

#include "tools/roadworld/BoardRunWorld.h"
#include "tools/roadworld/MachineDevices.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/inspection/legacy/board/UnitBridges.h"
#include "engine/results/legacy/StoreEntries.h"

#include <algorithm>
#include <sstream>

namespace accuracy
{
namespace
{

using kyv::sim::SimulatedGrabber;

const std::string kPlanGenerator =
    "<InspectionPlanGenerator><ScanSpeed>100</ScanSpeed></InspectionPlanGenerator>";

// The simulated camera sees no laser shadow behind a deposit, so the
// measurement takes none off.
const std::string kInspection = "<Inspection><ImageProcessing><ApplyAreaCorrection>false"
                                "</ApplyAreaCorrection></ImageProcessing></Inspection>";

// The placement file of the board's one panel: its two fiducials, then a line
// per location.
std::string PlacementText(const RoadBoard& board)
{
    // A placement R1 of type P at 12000, 3000 gives "d 12000 3000 R1 P 0 PN1 mca-1 R1 S1". Blanks
    // separate the fields, so a blank in a name or type would shift all that follow.
    std::ostringstream text;
    text << "l " << board.fiducials[0].first << ' ' << board.fiducials[0].second << " 1\n";
    text << "L " << board.fiducials[1].first << ' ' << board.fiducials[1].second << " 1\n";
    for (const Placement& placement : board.placements)
        text << "d " << placement.xUm << ' ' << placement.yUm << ' ' << placement.name << ' '
             << placement.type << " 0 PN1 mca-1 " << placement.name << " S1\n";
    return text.str();
}

// Every library of the road learns the board's types: the component types
// (microns), the inspector's geometry (pixels and scan lines) and the paste
// values.
void AddTypes(boardrun::BoardWorld& world, const RoadBoard& board)
{
    for (const DepositType& type : board.types)
    {
        // Stored under the type's name, the same name the placement lines carry, which is what
        // ties a placement to its sizes.
        FakeType component;
        component.search1 = type.searchXUm;
        component.search2 = type.searchYUm;
        component.body1 = type.widthUm;
        component.body2 = type.lengthUm;
        // Filled by position: paste threshold, bridging mode, bridge threshold, nominal factor.
        // The order has to stay as it is.
        component.camdata = {type.paste.pasteThreshold, type.paste.bridgingMode,
                             type.paste.bridgeThreshold, type.paste.nominalPasteFactor};
        world.componentTypes.types[type.name] = component;
    }
    AddInspectorTypes(world.inspector, board);
}

// The unit's ready queue, what the acquisition hands it shown to a tap on
// the way.
class TappedQueue : public machinerun::ForwardingQueue
{
public:
    TappedQueue(ReadyQueue& target, RoadTap& tap) : ForwardingQueue(target), tap_(tap) {}
    bool EnqueueMany(const std::vector<ImageContainer*>& items) override
    {
        // The tap is shown the batch before it is forwarded, while nothing from it has reached the
        // target queue yet.
        tap_.BlockHandedOn(items);
        return ForwardingQueue::EnqueueMany(items);
    }

private:
    void Seen(const ImageContainer* item) override
    {
        // Location images are left to BlockHandedOn; only a null item or a container of another
        // type is passed on as a marker.
        if (item == nullptr || item->type != LocationImage)
            tap_.Marker(item);
    }

    RoadTap& tap_;
};

// The road's devices and engine objects. The laser geometry matches the
// road's paste calibration of 4 microns a grey level.
struct RoadWorld
{
    // Without a tap the acquisition function stays empty and no observer is set. With one, the tap
    // hears of filled surfaces from the grabber and of queued items from the TappedQueue. Only its
    // pointer is kept, so the tap must outlive this object.
    RoadWorld(double clockScale, RoadTap* tap) : machine(clockScale, {520, 0.0625})
    {
        std::function<std::unique_ptr<AcquisitionControlBase>()> acquisition;
        if (tap != nullptr)
        {
            acquisition = [tap]
            {
                return std::make_unique<machinerun::TappedAcquisitionControl>(
                    [tap](ReadyQueue& queue)
                    { return std::make_unique<TappedQueue>(queue, *tap); });
            };
            // The observer is set before the world is built, so no signal of the world's
            // acquisition can come too early for the tap.
            SimulatedGrabber::Instance().SetSignalObserver(
                [tap](const McSignalInfo& info)
                {
                    if (info.signal == kMcSigSurfaceFilled)
                        tap->BlockDelivered();
                });
        }
        world = std::make_unique<boardrun::BoardWorld>(std::move(acquisition), machine.frameStore);
    }
    ~RoadWorld()
    {
        // The world goes first, so the observer is still in place while it shuts down. The grabber
        // is shared by the whole process and outlives this object; an observer left behind would
        // call the tap of a finished run.
        world.reset();
        SimulatedGrabber::Instance().SetSignalObserver(nullptr);
    }

    // The order of the members matters: the world is built with the machine's frame store, so the
    // machine has to exist before it and be destroyed after it.
    machinerun::MachineDevices machine;
    CControl control{std::make_unique<CTransmitQueue>(), 4};
    std::unique_ptr<boardrun::BoardWorld> world;
};

// Copies what the report needs out of a store record, location name included, so the result stays
// valid when the road and its store are gone.
Measurement Measured(const ResultRecord& record)
{
    const PasteScales& scales = older_paste_scales();
    Measurement m;
    m.location = record.location != nullptr ? record.location->name : "-";
    m.errorBits = record.Int(PasteColumn::ErrorBits);
    m.heightUm = record.Int(PasteColumn::Height);
    m.areaPct10 = record.Int(PasteColumn::Area);
    m.volumePct10 = record.Int(PasteColumn::Volume);
    // The store keeps offsets in hundredths, of a pixel in X and of a scan line in Y: 250 is 2.5
    // pixels before the scale turns it into microns. The two axes have different scales.
    m.offsetXUm = scales.PixelsToMicronsX(record.Int(PasteColumn::OffsetX) / 100.0);
    m.offsetYUm = scales.ScanLinesToMicrons(record.Int(PasteColumn::OffsetY) / 100.0);
    return m;
}

} // namespace

// Finds the span in X of all search boxes, each centred on its placement: one at 10000 with a
// search width of 3000 reaches from 8500 to 11500. A board without placements gives 0 to 0, which
// is why Inspect tests for that separately.
std::pair<int, int> SearchExtentX(const RoadBoard& board)
{
    std::pair<int, int> extent{0, 0};
    // The first placement sets both ends. Otherwise the initial 0 would count as part of the
    // board, and one that begins at 5000 would seem to begin at 0.
    bool first = true;
    for (const Placement& placement : board.placements)
    {
        const auto type =
            std::find_if(board.types.begin(), board.types.end(),
                         [&](const DepositType& t) { return t.name == placement.type; });
        // A placement whose type is not on the board counts with its centre alone.
        const int half = type != board.types.end() ? type->searchXUm / 2 : 0;
        extent.first = first ? placement.xUm - half : std::min(extent.first, placement.xUm - half);
        extent.second =
            first ? placement.xUm + half : std::max(extent.second, placement.xUm + half);
        first = false;
    }
    return extent;
}

MachineRoad::MachineRoad(double clockScale) : clockScale_(clockScale) {}

// Builds a complete road for one inspection and takes it down again on every way out, so no engine
// objects are carried over to the next call. The steps depend on each other: stage, store and unit
// have to be up and the types known before the board is loaded and run. On failure the result is
// empty and `failure` says which step gave up, for most steps with the log; on success `failure`
// is left alone.
std::optional<std::vector<Measurement>>
MachineRoad::Inspect(const RoadBoard& board, std::shared_ptr<const kyv::sim::HeightProvider> scene,
                     std::string& failure) const
{
    // The travel is checked before any device is built, so a board that does not fit is refused
    // early and with its extent in the message.
    const auto [left, right] = SearchExtentX(board);
    if (board.placements.empty() || left < kTableLeftUm || right > kTableRightUm)
    {
        failure = "the board's search boxes span board X " + std::to_string(left) + " to " +
                  std::to_string(right) + " microns, beyond the table's travel (" +
                  std::to_string(kTableLeftUm) + " to " + std::to_string(kTableRightUm) + ")";
        return std::nullopt;
    }
    RoadWorld road(clockScale_, tap_);
    // The scene is handed to the process-wide grabber and replaces that of an earlier inspection.
    // It must be in place before the scan starts.
    SimulatedGrabber::Instance().SetHeightProvider(std::move(scene));
    if (!stage_test::StartedMeiScanStage())
    {
        failure = "the stage did not start:\n" + inspectortest::LogHistory();
        return std::nullopt;
    }
    set_xy_origin(-kTableOriginXUm, 5000);
    // Room for every location's record (and its panel's run's markers).
    if (!init_results_store(road.world->inspector.store,
                            static_cast<int>(board.placements.size()) + 100))
    {
        failure = "no results store for " + std::to_string(board.placements.size()) + " locations";
        return std::nullopt;
    }
    InspectionUnit& unit = *road.world->unit;
    if (!unit.Initialise(
            boardrun::UnitSection(machinerun::kAcquisition + kPlanGenerator + kInspection)))
    {
        failure = "the inspection unit did not initialise:\n" + inspectortest::LogHistory();
        return std::nullopt;
    }
    AddTypes(*road.world, board);
    // LoadBoard is given the same path without the extension, so this file has to be written
    // first. The name is fixed, and each inspection overwrites the placements of the one before.
    kyv::testing::TempDrives::WriteFile(kyv::paths::ToNative("c:\\zqx\\cad\\board.plx"),
                                        PlacementText(board));
    if (!unit.LoadBoard("c:\\zqx\\cad\\board", 0))
    {
        failure = "the board did not load:\n" + inspectortest::LogHistory();
        return std::nullopt;
    }

    // The layout is optional. When there is one, it is written beside the board before the run
    // starts, and the plan mode below is switched on to match.
    if (pasLayout_)
        kyv::testing::TempDrives::WriteFile(kyv::paths::ToNative("c:\\zqx\\cad\\board.past"),
                                            *pasLayout_);

    boardrun::BoardEntryLinks links;
    // The log is emptied so that the search for "Scan failed" and the text of a failure cover this
    // run only, not the loading of the board.
    ClearLogHistory();
    set_pas_plan_mode(pasLayout_ ? 1 : 0);
    const int entry = insp_pcb_immediate();
    // The mode is global, so it is put back straight after the run and before any return.
    // Otherwise a later inspection could start with it still on.
    set_pas_plan_mode(0);
    // Any one of four signs is enough to reject the run: a non-zero entry code, an abort state, a
    // true run result or a failed scan in the log. A zero entry code alone is not taken as
    // success.
    if (entry != 0 || get_abort_state() != 0 || unit.GetRunResult() ||
        kyv::testing::LogHas("Scan failed"))
    {
        failure = "the inspection did not complete (board entry " + std::to_string(entry) + "):\n" +
                  inspectortest::LogHistory();
        return std::nullopt;
    }
    std::vector<Measurement> measured;
    // Records come in the store's order, and there may be fewer of them than placements. The
    // length of the list is not checked here, so results have to be matched by location name.
    road.world->inspector.store.ForEachCommitted([&](const ResultRecord& record)
                                                 { measured.push_back(Measured(record)); });
    return measured;
}

} // namespace accuracy
