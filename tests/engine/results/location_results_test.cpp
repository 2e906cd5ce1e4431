// The offsets of a result in whole microns with either scale, and the
// inspect-all lists over the committed records of the engine's store or of
// the board published last while the store still holds it.

#include "engine/board/BoardElements.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/board/BoardResultPublisher.h"
#include "engine/results/legacy/LocationResults.h"
#include "engine/results/legacy/StoreEntries.h"
#include "engine/results/legacy/compressed/SplitOffsets.h"
#include "engine/results/legacy/module/BoardAxisOffsets.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "support/scans/FixedScales.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace pcol = PasteColumn;
using kyv::testing::FixedScales;

namespace
{

struct UnitState : InspectionUnitLink
{
    explicit UnitState(bool active) : active(active) {}
    bool IsInspectionUnitActive() const override { return active; }
    bool active;
    LinkInstallation<InspectionUnitLink> installed = install_inspection_unit_link(*this);
};

class LocationResults : public ::testing::Test
{
protected:
    LocationResults()
    {
        SetResultsStore(MakeDevicePtr(new ResultsStore, DeleteDevice<ResultsStore>));
        init_results_store(Store(), 100);
    }
    ~LocationResults() override { SetResultsStore({}); }

    static ResultsStore& Store() { return *TheResultsStore(); }

    // Adds a record; committed unless asked otherwise.
    static void Add(const Location* location, int height, int area, int volume, int x, int y,
                    int errors = 0, const std::string& failures = "", bool commit = true)
    {
        ResultRecord r;
        r.location = location;
        r.Int(pcol::Height) = height;
        r.Int(pcol::Area) = area;
        r.Int(pcol::Volume) = volume;
        r.Int(pcol::OffsetX) = x;
        r.Int(pcol::OffsetY) = y;
        r.Int(pcol::ErrorBits) = errors;
        r.String(pcol::FailureTexts) = failures;
        Store().AddRecord(r);
        if (commit)
            Store().Commit();
    }
};

Location At(const std::string& name, const std::string& type)
{
    Location location;
    location.name = name;
    location.DeviceType = type;
    return location;
}

TEST_F(LocationResults, OffsetsInMicronsWithThePixelOrTheScanLineScale)
{
    struct Case
    {
        double perPixelX, perPixelY, perLine;
        bool unitActive;
        int rawX, rawY;
        int x, y;
    };
    const Case cases[] = {
        // 3333 hundredths x 1.5 = 4999.5: the half rounds the pixel scales up
        // (the 2-D camera's rows run down the board: its Y changes sign)...
        {1.5, 1.5, 1.5, false, 3333, 3333, 50, -50},
        // ...but the scan-line scale is truncated without it.
        {1.5, 1.5, 1.5, true, 3333, 3333, 50, 49},
        // The unit chooses which Y scale applies.
        {1.0, 2.0, 7.0, false, 1000, 1000, 10, -20},
        {1.0, 2.0, 7.0, true, 1000, 1000, 10, 70},
        // Negative offsets truncate towards zero: -101 + 0.5 gives -100, not -101.
        {1.0, 1.0, 1.0, false, -101, -250, -1, 2},
        {1.0, 1.0, 1.0, true, -101, -199, -1, -1},
        {4.0, 4.0, 20.0, true, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        FixedScales scales(c.perPixelX, c.perPixelY, c.perLine);
        UnitState unit(c.unitActive);
        Store().Clear();
        Add(nullptr, 0, 0, 0, c.rawX, c.rawY);
        int x = 99, y = 99;
        result_offsets_microns(x, y, 0);
        EXPECT_EQ(x, c.x) << c.rawX << " active " << c.unitActive;
        EXPECT_EQ(y, c.y) << c.rawY << " active " << c.unitActive;
    }
}

TEST_F(LocationResults, ATurnedComponentsOffsetsComeOutOnTheBoardsAxes)
{
    // The camera's 20-micron columns and 9.24-micron rows. A component
    // keeps its first end offset (integer 5) and its offset across (integer
    // 7) on its own axes: at a quarter turn the ends run along the rows.
    FixedScales scales(20.0, 9.24, 9.24);
    UnitState unit(false);
    constexpr int kEnds = 1000;   // hundredths: 10 picture units
    constexpr int kAcross = 2000; // 20
    struct Case
    {
        int degrees;
        int x, y;           // as the reports and the bus give them
        int splitX, splitY; // as the statistics and charts take them
    };
    const Case cases[] = {
        // Unturned: the ends are 10 columns along X, the offset across 20
        // rows down the picture (board Y negative).
        {0, 200, -184, 200, 185},
        {180, 200, -184, 200, 185},
        // Turned: the offset across is 20 columns along X, the ends 10 rows.
        {90, 400, -92, 400, 92},
        {270, 400, -92, 400, 92},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        Store().Clear();
        ResultRecord r;
        r.Int(OlderColumn::Orientation) = c.degrees;
        r.Int(OlderColumn::TopOffset) = kEnds;
        r.Int(OlderColumn::BottomOffset) = kEnds;
        r.Int(OlderColumn::EndOffset) = kAcross;
        Store().AddRecord(r);
        Store().Commit();
        int x = 0, y = 0;
        result_offsets_microns(x, y, 0);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.x, c.y));
        InspectAllResults lists;
        get_inspect_all_results(lists);
        EXPECT_EQ(lists.xOffsets, std::vector<std::int32_t>{c.x});
        EXPECT_EQ(lists.yOffsets, std::vector<std::int32_t>{c.y});
        EXPECT_EQ(kyv::results::ResultXMicrons(r), c.splitX);
        EXPECT_EQ(kyv::results::ResultYMicrons(r), c.splitY);
    }
}

TEST(BoardAxisOffsets, AComponentIsInspectedOnTheQuarterItLiesOn)
{
    // Within 5 degrees of a quarter the nearest; further off, the picture is
    // turned back to the quarter below.
    const std::pair<int, bool> cases[] = {
        {5, false},
        {6, false},
        {84, false},
        {85, true},
        {92, true},
        {175, false},
        {265, true},
        {300, true},
        {355, false},
        {-90, true},
        {-180, false},
        {450, true},
        {std::numeric_limits<int>::min(), false},
    };
    for (const auto& [degrees, turned] : cases)
        EXPECT_EQ(kyv::results::InspectedOnQuarterTurn(degrees), turned) << degrees;
}

TEST_F(LocationResults, OffsetsOutsideTheCommittedRecordsOrWithoutScalesAreZero)
{
    UnitState unit(true);
    Add(nullptr, 0, 0, 0, 500, 500);
    Add(nullptr, 0, 0, 0, 700, 700, 0, "", false); // written, not committed
    {
        // The scan-line scale missing is as bad as no scales at all.
        FixedScales scales(1.0, 1.0);
        int x = 9, y = 9;
        result_offsets_microns(x, y, 0);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
    }
    FixedScales scales(1.0, 1.0, 1.0);
    for (int index : {-1, 1, 2})
    {
        int x = 9, y = 9;
        result_offsets_microns(x, y, index);
        EXPECT_EQ(x, 0) << index;
        EXPECT_EQ(y, 0) << index;
    }
    SetResultsStore({});
    int x = 9, y = 9;
    result_offsets_microns(x, y, 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(LocationResults, InspectAllListsHoldEveryCommittedRecordInStoreOrderButFailedLTypes)
{
    FixedScales scales(2.0, 3.0, 5.0);
    UnitState unit(true);
    const Location r1 = At("R1", "pa_0603");
    const Location l1 = At("L1", "lead");
    const Location l2 = At("L2", "lead");
    const Location c3 = At("C3", "pa_0805");
    Add(&r1, 100, 900, 950, 1000, 1000);
    Add(&l1, 1, 2, 3, 0, 0, 0x4, "<Area."); // failed "l" type: left out
    Add(&l2, 110, 910, 960, -1000, 200);    // an "l" type that passed stays
    Add(&c3, 120, 800, 700, 0, 0, 0x1, "<Area.<Volume.");
    Add(nullptr, 130, 1000, 1000, 0, 0, 0x4); // no location: no "l" type
    Add(&r1, 5, 5, 5, 0, 0, 0, "", false);    // not committed

    InspectAllResults lists;
    get_inspect_all_results(lists);
    EXPECT_EQ(lists.designators, (std::vector<std::string>{"R1", "L2", "C3", ""}));
    EXPECT_EQ(lists.deviceTypes, (std::vector<std::string>{"pa_0603", "lead", "pa_0805", ""}));
    EXPECT_EQ(lists.heights, (std::vector<std::int32_t>{100, 110, 120, 130}));
    EXPECT_EQ(lists.areas, (std::vector<std::int32_t>{900, 910, 800, 1000}));
    EXPECT_EQ(lists.volumes, (std::vector<std::int32_t>{950, 960, 700, 1000}));
    EXPECT_EQ(lists.xOffsets, (std::vector<std::int32_t>{20, -19, 0, 0})); // -1999.5 -> -19
    EXPECT_EQ(lists.yOffsets, (std::vector<std::int32_t>{50, 10, 0, 0}));
    EXPECT_EQ(lists.errorTexts, (std::vector<std::string>{"", "", "<Area.<Volume.", ""}));

    // Without a store the lists stay as they were.
    SetResultsStore({});
    get_inspect_all_results(lists);
    EXPECT_EQ(lists.heights.size(), 4u);
}

TEST_F(LocationResults, InspectAllListsSeeWholeCommitsWhileAnInspectionAddsRecords)
{
    FixedScales scales(1.0, 1.0, 1.0);
    UnitState unit(true);
    const Location r = At("R", "pa");
    constexpr int kBatch = 10;
    std::atomic<bool> done{false};
    std::thread writer(
        [&]
        {
            for (int batch = 0; batch < 9; ++batch)
            {
                for (int i = 0; i < kBatch; ++i)
                    Add(&r, batch, i, 0, 100, 100, 0, "", false);
                Store().Commit();
            }
            done = true;
        });
    bool finished = false;
    while (!finished)
    {
        finished = done.load();
        InspectAllResults lists;
        get_inspect_all_results(lists);
        const std::size_t n = lists.heights.size();
        ASSERT_EQ(n % kBatch, 0u);
        for (const std::size_t size :
             {lists.areas.size(), lists.volumes.size(), lists.xOffsets.size(),
              lists.yOffsets.size(), lists.designators.size(), lists.deviceTypes.size(),
              lists.errorTexts.size()})
            ASSERT_EQ(size, n);
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_EQ(lists.heights[i], static_cast<int>(i) / kBatch);
    }
    writer.join();
}

// The lists of the board that ended are its published result's while the
// store still holds the records it was copied from: the result handed here
// lists other records than the store, so reading the store shows. Any change
// of the store's records since (an operator's edit, the next board's
// records, a clear), no board yet or a result not copied from a store: the
// store's lists, as before.
TEST_F(LocationResults, TheEndedBoardsListsAreItsPublishedResultWhileTheStoreHoldsIt)
{
    FixedScales scales(1.0, 1.0, 1.0);
    UnitState unit(false);
    const Location r1 = At("R1", "pa_0603");
    const Location c2 = At("C2", "pa_0805");
    Add(&r1, 100, 900, 950, 1000, 1000);
    ResultRecord published;
    published.location = &c2;
    published.Int(pcol::Height) = 7;
    published.Int(pcol::OffsetX) = 500;
    const auto handed = [&](std::uint64_t revision)
    {
        return std::make_shared<const kyv::results::BoardResult>(
            kyv::results::BoardIdentity{1, "board", "BC", 1, revision},
            std::vector<ResultRecord>{published}, kyv::results::BoardSummary{}, nullptr);
    };
    const auto designators = [](const kyv::results::LatestBoardResult& lastBoard)
    {
        InspectAllResults lists;
        get_inspect_all_results(lastBoard, lists);
        return lists.designators;
    };
    kyv::results::LatestBoardResult lastBoard;
    EXPECT_EQ(designators(lastBoard), std::vector<std::string>{"R1"}) << "no board yet";
    lastBoard.OnBoardResult(handed(0));
    EXPECT_EQ(designators(lastBoard), std::vector<std::string>{"R1"}) << "not from a store";

    lastBoard.OnBoardResult(handed(Store().RecordsRevision()));
    InspectAllResults lists;
    get_inspect_all_results(lastBoard, lists);
    EXPECT_EQ(lists.designators, std::vector<std::string>{"C2"});
    EXPECT_EQ(lists.heights, std::vector<std::int32_t>{7});
    EXPECT_EQ(lists.xOffsets, std::vector<std::int32_t>{5});

    const struct
    {
        const char* change;
        std::function<void()> make;
        std::vector<std::string> listed;
    } changes[] = {
        {"reading", [] { Store().ForEachCommitted([](const ResultRecord&) {}); }, {"C2"}},
        {"a record written", [&] { Add(&r1, 1, 1, 1, 0, 0, 0, "", false); }, {"R1"}},
        {"a rollback", [] { Store().Rollback(); }, {"R1"}},
        {"an edit", [] { Store().Edit([](ResultsStore::StoreEdit&) {}); }, {"R1"}},
        {"a record committed", [&] { Add(&c2, 1, 1, 1, 0, 0); }, {"R1", "C2"}},
        {"a clear", [] { Store().Clear(); }, {}},
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE(c.change);
        Store().Clear();
        Add(&r1, 100, 900, 950, 1000, 1000);
        lastBoard.OnBoardResult(handed(Store().RecordsRevision()));
        c.make();
        EXPECT_EQ(designators(lastBoard), c.listed);
    }

    // A board published from the store lists what the store lists.
    kyv::results::BoardResultPublisher publisher;
    const kyv::results::BoardResultSubscription subscribed = publisher.Subscribe(lastBoard);
    Add(&c2, 120, 800, 700, -1000, 200, 0x1, "<Area.");
    publisher.PublishFrom(Store(), CResultsSummary(), nullptr);
    InspectAllResults fromStore;
    get_inspect_all_results(fromStore);
    InspectAllResults fromBoard;
    get_inspect_all_results(lastBoard, fromBoard);
    EXPECT_EQ(fromBoard.designators, fromStore.designators);
    EXPECT_EQ(fromBoard.heights, fromStore.heights);
    EXPECT_EQ(fromBoard.xOffsets, fromStore.xOffsets);
    EXPECT_EQ(fromBoard.yOffsets, fromStore.yOffsets);
    EXPECT_EQ(fromBoard.errorTexts, fromStore.errorTexts);
}

} // namespace
