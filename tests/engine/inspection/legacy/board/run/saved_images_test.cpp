// Images already in memory through the engine's inspection unit: one image
// at once (slot 13, through the older code's bridge) and a batch (slot 30,
// through the bridge's pending lists). Every image gets its result, the
// previous panel is current again, the containers go back to their pools,
// and the calls are refused (nothing inspected) where they cannot run.

#include "BoardRunWorld.h"

#include "engine/acquisition/ICPool.h"
#include "engine/acquisition/ImageContainer.h"
#include "engine/board/BoardInfo.h"
#include "engine/inspection/unit/oldercode/OlderCodeBridges.h"
#include "engine/results/ResultRecord.h"
#include "engine/results/ResultsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <thread>
#include <tuple>

namespace
{

using namespace boardrun;

// A 100 x 100 image of the nominal deposit inside a wider buffer.
struct SavedImage
{
    static constexpr int kPitch = 160;
    static constexpr int kRows = 120;
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kPitch * kRows, 20);
    SavedImage()
    {
        for (int y = 45; y <= 54; ++y)
            std::fill_n(pixels.begin() + y * kPitch + 40 + 10, 20, 70);
    }
    std::uint8_t* Data() { return pixels.data(); }
};

class SavedImages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        made_ = MakePasteBoardWorld();
        ASSERT_TRUE(made_);
        World().unit->GetBoardInfo()->CurrentPanelName = "2";
        // As the board entry does once a board is loaded.
        World().unit->PrepareResults();
        // Where the saved images' pads stand (the type library keeps it).
        for (const char* location : {"1:r1", "2:r1"})
            World().inspector.types.storedPadSizes[location] = {4950, 4950};
    }
    void TearDown() override
    {
        for (ImageContainer* left : take_pending_images().containers)
            left->Pool->Return(left);
    }
    BoardWorld& World() { return *made_; }
    std::string CurrentPanel() { return World().unit->GetBoardInfo()->CurrentPanelName; }
    // The location of the single-location result.
    std::string CurrentLocation()
    {
        const ResultRecord record = World().inspector.store.CurrentRecord();
        return record.location != nullptr ? record.location->name : "-";
    }

    SavedImage image;

private:
    std::unique_ptr<BoardWorld> made_;
};

TEST_F(SavedImages, OneImageIsInspectedAsTheFirstMatchingLocation)
{
    // "r1" names both panels' locations: the first in board order is taken.
    EXPECT_EQ(inspect_image_in_engine(image.Data(), 10, 0, 110, 100, SavedImage::kPitch,
                                      SavedImage::kRows, "r1", "ignored"),
              1);
    EXPECT_EQ(CurrentLocation(), "1:r1");
    EXPECT_EQ(CurrentPanel(), "2") << "the previous panel is current again";

    // The corners in either order give the same image.
    EXPECT_EQ(inspect_image_in_engine(image.Data(), 110, 100, 10, 0, SavedImage::kPitch,
                                      SavedImage::kRows, "2:r1", nullptr),
              1);
    EXPECT_EQ(CurrentLocation(), "2:r1");
    EXPECT_TRUE(World().CommittedNames().empty()) << "one image is a single-location result";
}

TEST_F(SavedImages, ImagesOutsideTheBoardOrTheirBufferAreNotInspected)
{
    EXPECT_EQ(inspect_image_in_engine(image.Data(), 0, 0, 100, 100, SavedImage::kPitch,
                                      SavedImage::kRows, "r9", nullptr),
              0);
    EXPECT_EQ(inspect_image_in_engine(image.Data(), -5, 0, 100, 100, SavedImage::kPitch,
                                      SavedImage::kRows, "r1", nullptr),
              0);
    // Past the right or the bottom edge by one: refused.
    for (const auto& [x1, y1, x2, y2] :
         {std::tuple{0, 0, 200, 100}, std::tuple{100, 0, 161, 100}, std::tuple{10, 30, 110, 121}})
        EXPECT_EQ(inspect_image_in_engine(image.Data(), x1, y1, x2, y2, SavedImage::kPitch,
                                          SavedImage::kRows, "r1", nullptr),
                  0)
            << x1 << " " << y1 << " " << x2 << " " << y2;
    EXPECT_TRUE(World().CommittedNames().empty());
    EXPECT_EQ(CurrentLocation(), "-");
    // Up to both edges: taken.
    EXPECT_EQ(inspect_image_in_engine(image.Data(), 60, 20, 160, 120, SavedImage::kPitch,
                                      SavedImage::kRows, "r1", nullptr),
              1);
}

TEST_F(SavedImages, ABatchOfTwoPanelsIsInspectedWhole)
{
    add_image_to_container(image.Data(), 10, 0, 110, 100, SavedImage::kPitch, SavedImage::kRows,
                           "2:r1", nullptr);
    add_image_to_container(image.Data(), 10, 0, 110, 100, SavedImage::kPitch, SavedImage::kRows,
                           "1:r1", nullptr);
    EXPECT_EQ(pending_image_count(), 2u);
    ASSERT_TRUE(inspect_pending_images());
    EXPECT_EQ(pending_image_count(), 0u);
    std::vector<std::string> names = World().CommittedNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"1:r1", "2:r1"}));
    EXPECT_EQ(CurrentPanel(), "2");

    // A name no location has: the lists stay for the caller.
    add_image_to_container(image.Data(), 10, 0, 110, 100, SavedImage::kPitch, SavedImage::kRows,
                           "r9", nullptr);
    EXPECT_FALSE(inspect_pending_images());
    EXPECT_EQ(pending_image_count(), 1u);

    // An empty batch ends at once.
    for (ImageContainer* left : take_pending_images().containers)
        left->Pool->Return(left);
    World().unit->InspectLocationList2({}, {});
    EXPECT_EQ(World().CommittedNames().size(), 2u);
}

TEST_F(SavedImages, APanelOutsideTheBoardIsPlannedAsPanelZero)
{
    World().unit->GetBoardInfo()->CurrentPanelName = "-3";
    EXPECT_EQ(inspect_image_in_engine(image.Data(), 10, 0, 110, 100, SavedImage::kPitch,
                                      SavedImage::kRows, "2:r1", nullptr),
              1);
    EXPECT_EQ(CurrentLocation(), "2:r1");
    EXPECT_EQ(CurrentPanel(), "0");
}

TEST_F(SavedImages, ACallDuringARunIsRefusedAndItsImagesGoBack)
{
    auto* acquisition = static_cast<PasteAcquisition*>(World().unit->GetAcquisitionControl());
    acquisition->hold = true;
    std::thread run([&] { World().unit->InspectBoard(1, 1); });
    ASSERT_EQ(acquisition->held.Wait(std::chrono::seconds(10)), kyv::kernel::WaitStatus::Signalled);

    ICPool pool(1, 10, 1);
    ImageContainer* container = pool.Get();
    ASSERT_NE(container->AddImage(image.Data(), 100, 100, SavedImage::kPitch, false), nullptr);
    World().unit->InspectLocationList("1:r1", container);
    EXPECT_EQ(pool.FreeCount(), 1) << "the refused image went back to its pool";

    acquisition->release.Set();
    run.join();
    EXPECT_EQ(World().CommittedNames(), (std::vector<std::string>{"2:r1"}))
        << "the panel run's own result only";
}

// What a client reads of a committed record: its location and measurements.
using Measured = std::tuple<std::string, int, int, int, int>;
std::vector<Measured> CommittedMeasurements(const ResultsStore& store)
{
    std::vector<Measured> measured;
    store.ForEachCommitted(
        [&](const ResultRecord& r)
        {
            measured.emplace_back(r.location != nullptr ? r.location->name : "-",
                                  r.Int(PasteColumn::Height), r.Int(PasteColumn::Area),
                                  r.Int(PasteColumn::Volume), r.Int(PasteColumn::ErrorBits));
        });
    return measured;
}

TEST_F(SavedImages, AnImageInspectedAfterTheBoardLeavesTheBoardsRecordsAsTheyWere)
{
    // The operator's image mode inspects a failure's saved image while the
    // board is held: the board's records are what the panels read.
    World().unit->InspectBoard(1, 1);
    const std::vector<Measured> board = CommittedMeasurements(World().inspector.store);
    ASSERT_EQ(board.size(), 1u);
    ASSERT_EQ(std::get<0>(board[0]), "2:r1");

    for (int again = 0; again < 3; ++again)
        EXPECT_EQ(inspect_image_in_engine(image.Data(), 10, 0, 110, 100, SavedImage::kPitch,
                                          SavedImage::kRows, "2:r1", nullptr),
                  1);
    EXPECT_EQ(CurrentLocation(), "2:r1");
    EXPECT_EQ(CommittedMeasurements(World().inspector.store), board);
    EXPECT_EQ(World().inspector.store.Written(), World().inspector.store.Committed());
}

TEST(OlderCodeHelpers, TextAndMemoryHelpers)
{
    EXPECT_EQ(parse_int_between("type [12] x", "[", "]"), 12);
    EXPECT_EQ(parse_int_between("type [12 x", "[", "]"), 0);
    EXPECT_EQ(parse_int_between("type [ab] x", "[", "]"), 0);
    EXPECT_EQ(parse_int_between("] 5 [", "[", "]"), 0);

    int values[5] = {1, 2, 3, 4, 5};
    move_int_array(values, values + 1, 3);
    EXPECT_EQ(std::vector<int>(values, values + 5), (std::vector<int>{1, 1, 2, 3, 5}));
    fill_int_array(values, 2, 9);
    EXPECT_EQ(values[1], 9);
    char text[] = "abcdef";
    EXPECT_EQ(move_memory(text, text + 2, 3), 3u);
    EXPECT_STREQ(text, "ababcf");
    void* block = malloc_block(16);
    EXPECT_NE(block, nullptr);
    std::free(block);
}

} // namespace
