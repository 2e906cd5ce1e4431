// A two-panel board with fiducials not needed goes through the board entry
// to the engine's inspection unit with the machine's acquisition control:
// the MEI stage and strobe on the simulated motion controller, and the
// camera source on the simulated grabber looking at a board with one box of
// paste under each location.

#include "BoardRunWorld.h"
#include "MachineDevices.h"

#include "engine/machineio/StageFixture.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/TransmitQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace
{

using namespace boardrun;
using kyv::sim::SimulatedGrabber;

// Waits run 50 times faster than real time; the grabber makes its lines in
// real time.
constexpr double kScale = 0.02;

// What the run did, in order: the ready queue's entries as they were
// enqueued ("start", "point start", a location image by its location's name,
// "point end", "end", "null") and each summary sent ("summary").
class RunTrace
{
public:
    void Add(std::string entry)
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
    }
    std::vector<std::string> Entries()
    {
        std::lock_guard lock(mutex_);
        return entries_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> entries_;
};

// The unit's ready queue seen by the acquisition control: every entry is
// traced and handed on.
class TracingQueue : public machinerun::ForwardingQueue
{
public:
    TracingQueue(ReadyQueue& target, RunTrace& trace) : ForwardingQueue(target), trace_(trace) {}

private:
    void Seen(const ImageContainer* item) override
    {
        if (item == nullptr)
            return trace_.Add("null");
        switch (item->type)
        {
        case AcquisitionStartMarker:
            return trace_.Add("start");
        case AcquisitionPointStartMarker:
            return trace_.Add("point start");
        case AcquisitionPointEndMarker:
            return trace_.Add("point end");
        case AcquisitionEndMarker:
            return trace_.Add("end");
        default:
            return trace_.Add(item->Location != nullptr ? item->Location->name : "no location");
        }
    }

    RunTrace& trace_;
};

// The control object's event pump: each results summary is traced, and the
// committed records' names are taken at that moment.
class SummaryPump : public CTransmitQueue
{
public:
    explicit SummaryPump(RunTrace& trace) : trace_(trace) {}
    bool PostResultsSummary(int, int, int, int, int, int, int, int, int, int, int, int,
                            int) override
    {
        trace_.Add("summary");
        if (onSummary)
            onSummary();
        return true;
    }
    std::function<void()> onSummary;

private:
    RunTrace& trace_;
};

// The board under the camera: a box of paste 150 microns high and 1000 by
// 500 microns wide under each location (both at board Y 2000, X 1000 and
// 11000, one a panel). Each panel's one scan is centred 130 microns right of
// its panel's location (its CAD extent's centre and 50 more), with 20 microns
// a column, so the box lies under the same columns in both scans; along the
// swath the controller's scan axis reads 11820 microns more than the board's
// Y.
double PasteBoxes(int column, double stageY)
{
    constexpr double kScanCentreRightOfLocation = 130;
    constexpr double kMicronsPerColumn = 20;
    const double boardY = stageY - 11820;
    if (boardY < 2000 - 250 || boardY > 2000 + 250)
        return 0;
    const double fromLocation = kScanCentreRightOfLocation + (column - 640) * kMicronsPerColumn;
    return std::abs(fromLocation) <= 500 ? 150 : 0;
}

class MachineBoardRun : public ::testing::Test
{
protected:
    MachineBoardRun()
    {
        SimulatedGrabber::Instance().SetHeightProvider(
            std::make_shared<kyv::sim::FunctionHeightMap>(PasteBoxes));
        world = std::make_unique<BoardWorld>(
            [this]
            {
                return std::make_unique<machinerun::TappedAcquisitionControl>(
                    [this](ReadyQueue& queue)
                    { return std::make_unique<TracingQueue>(queue, trace); });
            },
            machine.frameStore);
    }
    ~MachineBoardRun() override { world.reset(); }

    machinerun::MachineDevices machine{kScale, {520, 0.05}};
    CBaseFS* const frameStore = machine.frameStore;
    RunTrace trace;
    CControl control{std::make_unique<SummaryPump>(trace), 4};
    std::unique_ptr<BoardWorld> world;
};

TEST_F(MachineBoardRun, ATwoPanelBoardIsAcquiredOnTheMachineAndInspectedPanelByPanel)
{
    ASSERT_NO_FATAL_FAILURE(stage_test::StartMeiScanStage());
    ASSERT_TRUE(world->unit->Initialise(UnitSection(
        machinerun::kAcquisition +
        "<InspectionPlanGenerator><ScanSpeed>100</ScanSpeed></InspectionPlanGenerator>")))
        << inspectortest::LogHistory();
    ASSERT_TRUE(world->LoadTwoPanelBoard());
    BoardEntryLinks links;
    int woiStart = -1;
    int woiHeight = -1;
    frameStore->GetWOI(woiStart, woiHeight);
    // At each summary: the committed records so far, by the number of runs
    // whose stream has ended. A summary after a run's stream also moves the
    // window of interest, as a speed fit does, for the unit to put back.
    std::vector<std::pair<int, std::vector<std::string>>> committed;
    static_cast<SummaryPump*>(control.EventPump())->onSummary = [&]
    {
        const std::vector<std::string> entries = trace.Entries();
        const int ended = static_cast<int>(std::count(entries.begin(), entries.end(), "null"));
        const auto last = std::find_if(entries.rbegin() + 1, entries.rend(),
                                       [](const std::string& entry) { return entry != "summary"; });
        if (last != entries.rend() && *last == "null")
            frameStore->SetWOI(100, 200);
        committed.emplace_back(ended, world->CommittedNames());
    };

    ClearLogHistory();
    EXPECT_EQ(insp_pcb_immediate(), 0);
    const std::string log = inspectortest::LogHistory();
    EXPECT_EQ(get_abort_state(), 0);
    EXPECT_FALSE(world->unit->GetRunResult());
    EXPECT_FALSE(kyv::testing::LogHas("Scan failed")) << log;

    // Each panel's plan holds its own location only; each run streams it as
    // one scan.
    const std::vector<std::vector<std::string>> panelLocations{{"1:r1"}, {"2:r1"}};
    std::vector<std::string> expected;
    std::vector<std::string> records;
    for (const std::vector<std::string>& locations : panelLocations)
    {
        expected.insert(expected.end(), {"summary", "start", "point start"});
        expected.insert(expected.end(), locations.begin(), locations.end());
        expected.insert(expected.end(), {"point end", "end", "null"});
        records.insert(records.end(), locations.begin(), locations.end());
    }
    // The summaries the inspectors send on their way are left out; one
    // follows every run's end before the next run starts.
    std::vector<std::string> stream;
    for (const std::string& entry : trace.Entries())
        if (entry != "summary" || stream.empty() || stream.back() == "null")
            stream.push_back(entry);
    expected.push_back("summary");
    EXPECT_EQ(stream, expected) << log;

    // The records committed by the time a run's summary is sent are those of
    // the panels run so far, each with the box of paste under it.
    for (const int run : {1, 2})
    {
        const auto last = std::find_if(committed.rbegin(), committed.rend(),
                                       [&](const auto& seen) { return seen.first == run; });
        ASSERT_NE(last, committed.rend());
        EXPECT_EQ(last->second, std::vector<std::string>(records.begin(), records.begin() + run));
    }
    EXPECT_EQ(world->CommittedNames(), records);
    // Each image is cut round its location: the box is found at the
    // location's centre, within a pixel and a scan line.
    world->inspector.store.ForEachCommitted(
        [&](const ResultRecord& record)
        {
            SCOPED_TRACE(record.location->name);
            EXPECT_GT(record.Int(PasteColumn::Height), 75);
            EXPECT_GT(record.Int(PasteColumn::Volume), 500);
            EXPECT_LT(std::abs(record.Int(PasteColumn::OffsetX)), 100);
            EXPECT_LT(std::abs(record.Int(PasteColumn::OffsetY)), 100);
        });

    ASSERT_GE(links.results.events.size(), 2u);
    EXPECT_EQ(std::vector<int>(links.results.events.end() - 2, links.results.events.end()),
              (std::vector<int>{16, 32}));
    int start = -2;
    int height = -2;
    frameStore->GetWOI(start, height);
    EXPECT_EQ(start, woiStart);
    EXPECT_EQ(height, woiHeight);
}

} // namespace
